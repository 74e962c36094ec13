// SPDX-License-Identifier: MIT
#include "mouse_label.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <QPainter>
#include <QTextDocument>

#include "platform/qt/fitted_text.h"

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

namespace {

// The part of the label's box that shows: a control laid over its top or
// bottom edge, across the whole text, hides those rows.
QRectF shownBox(const QLabel& label)
{
    QRect box = label.contentsRect();
    const QWidget* parent = label.parentWidget();
    if (!parent)
        return box;
    const QObjectList& siblings = parent->children();
    const qsizetype self = siblings.indexOf(const_cast<QLabel*>(&label));
    for (qsizetype i = self + 1; i < siblings.size(); ++i) {  // stacked above this one
        const auto* other = qobject_cast<const QWidget*>(siblings[i]);
        if (!other || !other->isVisibleTo(parent) || other->isWindow())
            continue;
        const QRect over = other->geometry().translated(-label.pos());
        if (over.left() > box.left() || over.right() < box.right() || !over.intersects(box))
            continue;
        if (over.top() > box.top())
            box.setBottom(std::min(box.bottom(), over.top() - 1));
        else if (over.bottom() < box.bottom())
            box.setTop(std::max(box.top(), over.bottom() + 1));
    }
    return box;
}

}  // namespace

void MouseLabel::paintEvent(QPaintEvent* event)
{
    const QRectF box = shownBox(*this);
    const QString caption = text();
    if (caption.isEmpty() || wordWrap() || caption.contains(QLatin1Char('\n')) || textFormat() == Qt::RichText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(caption)) ||
        !lineTallerThan(box, font())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    drawFittedText(painter, box, alignment(), caption, font());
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
