// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "core/module1.h"
#include "platform/toolkit/toolkit.h"
#include "ui/common/controls_builder.h"

namespace tapisto {

class MainWindow;

// The folder chooser: browses drives and directories, counts the bitmaps of
// one, previews a bitmap on a press, and commits or cancels. Loaded once and
// only hidden afterwards, so its lists keep their state between visits.
class Form2 {
public:
    Form2(Module1& m, Platform& p, UiPlatform& ui, MainWindow& owner, Window& ownerWindow);
    ~Form2();

    Window& window() { return *window_; }

    // Shows the chooser modally; returns once it has hidden itself.
    void showModal();

    void Form_Activate();
    void Drive1_Change();
    void Dir1_Change();
    void File1_MouseDown();
    void Command1_Click();
    void Command2_Click();

    float leftTwips() const { return leftTwips_; }
    float topTwips() const { return topTwips_; }

private:
    // Points File1 at PathName; a missing folder falls back to the program's
    // own with a message, any other failure ends the program.
    void pointFile1AtPathName();
    void fallBackToProgramFolder();
    [[noreturn]] void fail(int number);

    Module1& m_;
    Platform& p_;
    WindowSystem& windows_;
    MainWindow& owner_;
    float leftTwips_ = 0;
    float topTwips_ = 0;
    bool madeTopmost_ = false;

    std::unique_ptr<Window> window_;
    Controls controls_;
    DriveListBox* Drive1_ = nullptr;   // the drives
    DirListBox* Dir1_ = nullptr;       // the open directory, its ancestors and subdirectories
    FileListBox* File1_ = nullptr;     // the open directory's bitmaps
    TextBox* Text1_ = nullptr;         // the chosen directory, read only
    PictureBox* Picture1_ = nullptr;   // the number of bitmaps
};

}  // namespace tapisto
