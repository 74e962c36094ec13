// SPDX-License-Identifier: MIT
#include "picture_box.h"

#include <QPainter>

#include "platform/qt/accessible.h"

namespace tapisto {

// Keeps what was printed as one string: Cls empties it, Print extends it, and both schedule a
// repaint that draws all of it, then announce the old and new text.
void QtPictureBox::Cls()
{
    const QString before = text_;
    text_.clear();
    update();
    announceTextChange(this, before, text_);
}

void QtPictureBox::Print(int number)
{
    const QString before = text_;
    // Nothing separates the numbers: 7 and then -3 give " 7-3".
    text_ += (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number);
    update();
    announceTextChange(this, before, text_);
}

void QtPictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace tapisto
