// SPDX-License-Identifier: MIT
#include "font_substitutes.h"

#include <QFont>
#include <QStringList>

namespace tapisto {

// Gives Qt an ordered list of fallback faces for each of four family names, used when the named
// family is not installed.
void registerFontSubstitutes()
{
    const QStringList gothic{"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"};
    const QStringList mincho{"Noto Serif CJK JP", "IPAPMincho", "IPAMincho"};
    // The CJK face stands last, behind the two Latin serif faces.
    const QStringList serif{"Liberation Serif", "DejaVu Serif", "Noto Serif CJK JP"};
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ Ｐゴシック"), gothic);
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions("Times New Roman", serif);
}

}  // namespace tapisto
