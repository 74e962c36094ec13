// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QString>

class QFont;
class QPainter;

namespace tapisto {

// The baseline for one line of `text` in `box`: where `vertical` (Qt's
// AlignTop, AlignVCenter or AlignBottom) puts it, unless that cuts the
// glyphs' ink. A face whose line is taller than its glyphs (the Japanese
// faces: half an em more) does so in a box made for a tighter face; the
// baseline then moves the least way that keeps the ink inside, and centres
// ink taller than the box.
qreal fittedBaseline(const QRectF& box, Qt::Alignment vertical, const QString& text, const QFont& font);

// Whether a line of `font` is taller than `box`, where Qt's own placement
// may cut it.
bool lineTallerThan(const QRectF& box, const QFont& font);

// Draws one line of `text` in `box` on that baseline, aligned across by
// `horizontal`, with the painter's pen and `font`.
void drawFittedText(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text,
                    const QFont& font);

}  // namespace tapisto
