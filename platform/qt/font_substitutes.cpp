// SPDX-License-Identifier: MIT
#include "font_substitutes.h"

#include <QFont>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace tapisto {

void registerFontSubstitutes()
{
    const QStringList gothic{"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"};
    const QStringList mincho{"Noto Serif CJK JP", "IPAPMincho", "IPAMincho"};
    const QStringList serif{"Liberation Serif", "DejaVu Serif", "Noto Serif CJK JP"};
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ Ｐゴシック"), gothic);
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions("Times New Roman", serif);
}

FontConfigWarmUp::FontConfigWarmUp()
{
    // fontconfig sets its configuration up once for the process, whichever
    // thread asks first; one that asks meanwhile does it again rather than
    // wait, which costs time but no harm.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt does it when it needs it.
    }
}

FontConfigWarmUp::~FontConfigWarmUp() { wait(); }

void FontConfigWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace tapisto
