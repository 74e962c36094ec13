// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/services/msg_box.h"

namespace tapisto {

class WindowSystem;

// A modal QMessageBox. The code adds a button set (0 OK, 1 OK/Cancel,
// 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), an icon
// (16 critical, 32 question, 48 exclamation, 64 information) and the default
// button (0 first, 256 second, 512 third). The answer is 1 OK, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes or 7 No.
class QtMsgBox : public MsgBox {
public:
    explicit QtMsgBox(QWidget* parent = nullptr);

    // The window the box is modal over and centred on.
    void setParent(QWidget* parent);
    // Where an empty title is made truly blank: the toolkit puts the
    // program's name in place of an empty title.
    void setWindowSystem(WindowSystem* windows) { windows_ = windows; }

    int show(const std::string& prompt, int code,
             const std::optional<std::string>& title = std::nullopt) override;

    static QMessageBox::Icon iconOf(int code);
    // The buttons of the code, in the order the code names them.
    static QList<QMessageBox::StandardButton> buttonsOf(int code);
    static int answerOf(QMessageBox::StandardButton button);

private:
    QPointer<QWidget> parent_;
    WindowSystem* windows_ = nullptr;
};

}  // namespace tapisto
