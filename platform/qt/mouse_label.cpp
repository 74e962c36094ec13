// SPDX-License-Identifier: MIT
#include "mouse_label.h"

#include <QMouseEvent>

namespace tapisto {

void MouseLabel::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->modifiers());
}

void MouseLabel::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button(), event->modifiers());
}

void MouseLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button double-clicks; the toolkit turns a quick second
    // right or middle press into a double-click too, and that press must
    // still reach the press handler.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    else
        emit mousePressed(event->button(), event->modifiers());
}

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) +
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace tapisto
