// SPDX-License-Identifier: MIT
#include "platform/qt/fitted_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPair>

#include <algorithm>
#include <cmath>

namespace tapisto {

namespace {

// The rows the glyphs of `text` ink, about the baseline (top negative),
// found by drawing them: the faces' own boxes say more than they ink, and a
// fallback face's are not the font's.
QPair<int, int> inkRows(const QString& text, const QFont& font)
{
    static QHash<QString, QPair<int, int>> known;
    const QString key = font.key() + QLatin1Char('\n') + text;
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QFontMetricsF fm(font);
    const int line = int(std::ceil(fm.height()));
    QImage image(int(std::ceil(fm.horizontalAdvance(text))) + line, 3 * line, QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(line / 2, 2 * line), text);
    painter.end();
    int first = 0, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        if (std::any_of(row, row + image.width(), [](uchar a) { return a > 25; })) {
            if (last < 0)
                first = y;
            last = y;
        }
    }
    const QPair<int, int> rows = last < 0 ? QPair<int, int>(0, -1) : QPair<int, int>(first - 2 * line, last - 2 * line);
    if (known.size() > 256)
        known.clear();
    known.insert(key, rows);
    return rows;
}

}  // namespace

qreal fittedBaseline(const QRectF& box, Qt::Alignment vertical, const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    qreal baseline = box.top() + fm.ascent();
    if (vertical & Qt::AlignBottom)
        baseline = box.bottom() - fm.descent();
    else if (vertical & Qt::AlignVCenter)
        baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    // On whole pixels: the glyphs as crisp as Qt's own placement draws them.
    baseline = std::round(baseline);
    const auto [inkTop, inkBottom] = inkRows(text, font);  // rows about the baseline
    if (inkBottom < inkTop)
        return baseline;
    const int top = int(std::ceil(box.top())), bottom = int(std::floor(box.bottom())) - 1;  // whole rows
    const int height = inkBottom - inkTop + 1;
    if (height > bottom - top + 1)
        return top + (bottom - top + 1 - height) / 2 - inkTop;
    if (baseline + inkBottom > bottom)
        return bottom - inkBottom;
    if (baseline + inkTop < top)
        return top - inkTop;
    return baseline;
}

bool lineTallerThan(const QRectF& box, const QFont& font) { return QFontMetricsF(font).height() > box.height(); }

void drawFittedText(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text,
                    const QFont& font)
{
    const QFontMetricsF fm(font);
    const qreal baseline = fittedBaseline(box, alignment & Qt::AlignVertical_Mask, text, font);
    // Drawn at a point: a line laid out in a rectangle would take its
    // ascent from the tallest fallback face instead.
    const qreal advance = fm.horizontalAdvance(text);
    qreal x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - advance) / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - advance;
    painter.setFont(font);
    painter.drawText(QPointF(std::round(x), baseline), text);
}

}  // namespace tapisto
