// SPDX-License-Identifier: MIT
#include "gauge_panel.h"

#include <algorithm>

#include <QPainter>

#include "platform/qt/qt_controls.h"

namespace tapisto {

QtGaugePanel::QtGaugePanel(QWidget* parent) : MouseLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtGaugePanel::setFillPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_)
        return;
    percent_ = percent;
    update();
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
    painter.setPen(Qt::white);
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());
    const QRect inner = all.adjusted(1, 1, -1, -1);
    const int filled = inner.width() * percent_ / 100;
    painter.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), colourOf(bgr_));
}

}  // namespace tapisto
