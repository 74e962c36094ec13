// SPDX-License-Identifier: MIT
#include "gauge_panel.h"

#include <QPainter>

#include "platform/qt/accessible.h"
#include "platform/qt/qt_controls.h"
#include "platform/toolkit/gauge_bar.h"

namespace tapisto {

// Paints a sunken panel whose bar shows a percentage. The setters store a value and ask for a
// repaint only when it differs; paintEvent then redraws everything from percent_ and bgr_.
QtGaugePanel::QtGaugePanel(QWidget* parent) : MouseLabel(parent)
{
    // Qt skips clearing the background, so paintEvent has to cover the whole rectangle, which its
    // first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtGaugePanel::setFillPercent(int percent)
{
    // Clamped before the comparison, so repeated values beyond the same limit neither repaint nor
    // announce.
    percent = clampedGaugePercent(percent);
    if (percent == percent_)
        return;
    percent_ = percent;
    update();
    announceValueChange(this, percent_);
}

void QtGaugePanel::setFillColor(uint32_t bgr)
{
    if (bgr == bgr_)
        return;
    bgr_ = bgr;
    update();
}

void QtGaugePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, QColor(192, 192, 192));
    // A one-pixel sunken bevel, as the classic 3-D panel draws it.
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(all.topLeft(), all.topRight());
    painter.drawLine(all.topLeft(), all.bottomLeft());
    // Drawn after the grey edges, so the two shared corners end up white.
    painter.setPen(Qt::white);
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());
    const GaugeBar g = gaugeBar(all.width(), all.height(), percent_, bgr_);
    painter.fillRect(QRect(g.bar.x, g.bar.y, g.bar.width, g.bar.height), colourOf(g.colour));
}

}  // namespace tapisto
