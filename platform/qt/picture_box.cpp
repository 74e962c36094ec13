// SPDX-License-Identifier: MIT
#include "picture_box.h"

#include <QPainter>

namespace tapisto {

// Gathers printed numbers in one string that each repaint draws whole: Print(3) and then Print(-4)
// show " 3-4" until Cls() empties it.
void QtPictureBox::Cls()
{
    text_.clear();
    update();
}

void QtPictureBox::Print(int number)
{
    text_ += (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number);
    update();
}

void QtPictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace tapisto
