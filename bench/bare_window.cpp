// SPDX-License-Identifier: MIT
// A bare Qt Widgets window with about as many controls as the main window:
// the reference for the program's memory.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

// Stacks plain child controls down one small tool window by a running offset, starts a one-second
// timer and stays in the event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool);
    window.setWindowTitle("bare");
    window.resize(190, 220);
    int y = 0;
    // The step is added before the value is returned, so the first label sits at 8, the twelfth at
    // 96 and the first button at 104.
    auto next = [&y] { return y += 8; };
    for (int i = 0; i < 12; ++i)
        (new QLabel(QString("label %1").arg(i), &window))->move(0, next());
    for (int i = 0; i < 5; ++i)
        (new QPushButton("button", &window))->move(60, next());
    auto* frame = new QGroupBox("frame", &window);
    frame->move(0, next());
    // Child of the group box and never moved, so it takes no step of y.
    new QLineEdit(frame);
    (new QLineEdit(&window))->move(0, next());
    (new QRadioButton("one", &window))->move(0, next());
    (new QRadioButton("two", &window))->move(0, next());
    (new QCheckBox("check", &window))->move(0, next());
    (new QListWidget(&window))->setGeometry(300, 0, 30, 30);
    // Nothing is connected to it: each timeout only wakes the event loop.
    QTimer tick;
    tick.start(1000);
    window.show();
    return app.exec();
}
