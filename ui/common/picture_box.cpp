/*
 * Keeps printed numbers as one running text, which Print extends, Cls empties and paintEvent
 * draws.
 */
#include "picture_box.h"

#include <QPainter>

namespace tapisto {

void PictureBox::Cls()
{
    text_.clear();
    update();
}

void PictureBox::Print(int number)
{
    // Printing 5 and then -3 gives " 5-3".
    text_ += (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace tapisto
