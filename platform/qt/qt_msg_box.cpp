// SPDX-License-Identifier: MIT
#include "platform/qt/qt_msg_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

#include "platform/qt/focus_return.h"
#include "platform/toolkit/window_system.h"

#include <algorithm>

namespace tapisto {

QtMsgBox::QtMsgBox(QWidget* parent)
    : parent_(parent)
{
}

void QtMsgBox::setParent(QWidget* parent)
{
    parent_ = parent;
}

QMessageBox::Icon QtMsgBox::iconOf(int code)
{
    switch (code & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QList<QMessageBox::StandardButton> QtMsgBox::buttonsOf(int code)
{
    using B = QMessageBox;
    switch (code & 0x0F) {
    case 1: return {B::Ok, B::Cancel};
    case 2: return {B::Abort, B::Retry, B::Ignore};
    case 3: return {B::Yes, B::No, B::Cancel};
    case 4: return {B::Yes, B::No};
    case 5: return {B::Retry, B::Cancel};
    default: return {B::Ok};
    }
}

int QtMsgBox::answerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return mb::Ok;
    case QMessageBox::Cancel: return mb::Cancel;
    case QMessageBox::Abort: return 3;
    case QMessageBox::Retry: return 4;
    case QMessageBox::Ignore: return 5;
    case QMessageBox::Yes: return mb::Yes;
    case QMessageBox::No: return mb::No;
    default: return mb::Cancel;
    }
}

int QtMsgBox::show(const std::string& prompt, int code,
                       const std::optional<std::string>& title)
{
    // The window in use before the box, to have the keyboard back after it.
    const QPointer<QWidget> before = QApplication::activeWindow();
    QMessageBox box(parent_.data());
    box.setWindowTitle(title ? QString::fromStdString(*title) : QStringLiteral("Tapisto"));
    // Plain text: a prompt with a '<' in it must not turn into markup.
    box.setTextFormat(Qt::PlainText);
    QString text = QString::fromStdString(prompt);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setIcon(iconOf(code));

    const QList<QMessageBox::StandardButton> buttons = buttonsOf(code);
    for (QMessageBox::StandardButton b : buttons)
        box.addButton(b);
    const int defaultIndex = std::min<int>((code >> 8) & 0x3, int(buttons.size()) - 1);
    box.setDefaultButton(buttons[defaultIndex]);
    if (buttons.contains(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons.front());

    if (title && title->empty() && windows_) {
        // winId() makes the box a native window, and Qt then gives every
        // sibling of a native window one of its own: all of the parent's
        // controls would become X windows for good. Not for this one.
        const bool siblings = !QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
        const WId id = box.winId();
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, !siblings);
        windows_->clearTitle(id);
    }
    box.exec();
    returnFocusAfterModal(before.data());
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    if (clicked != QMessageBox::NoButton)
        return answerOf(clicked);
    // Closed without a button (only possible where there is an escape one).
    return answerOf(buttons.contains(QMessageBox::Cancel) ? QMessageBox::Cancel : buttons.back());
}

}  // namespace tapisto
