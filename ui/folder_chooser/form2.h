#pragma once

#include <QDialog>

#include "core/module1.h"

class QLineEdit;

namespace tapisto {

class QtDirListBox;
class QtDriveListBox;
class QtFileListBox;
class MainWindow;
class QtPictureBox;
class WindowSystem;

// The folder chooser: browses drives and directories, counts the bitmaps of
// one, previews a bitmap on a press, and commits or cancels. Loaded once and
// only hidden afterwards, so its lists keep their state between visits.
class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(Module1& m, Platform& p, WindowSystem& windows, MainWindow& owner, QWidget* ownerWidget);
    ~Form2() override;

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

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

    QtDriveListBox* Drive1_ = nullptr;
    QtDirListBox* Dir1_ = nullptr;
    QtFileListBox* File1_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    QtPictureBox* Picture1_ = nullptr;
};

}  // namespace tapisto
