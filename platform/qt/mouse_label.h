// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace tapisto {

// A label that reports presses, releases and double-clicks with their button
// and modifiers, as the window's handlers take them.
class MouseLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // One line of text in a box lower than its face's line: on a baseline
    // that keeps the glyphs whole.
    void paintEvent(QPaintEvent* event) override;
};

// The handlers' codes: Button 1 left, 2 right, 4 middle; Shift 1 Shift,
// 2 Ctrl, 4 Alt, added together.
int buttonCode(Qt::MouseButton button);
int shiftCode(Qt::KeyboardModifiers modifiers);

}  // namespace tapisto
