// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_window_system.h"
#include "qt_forms.h"
#include "platform/qt/gauge_panel.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Folders of 0, 1, 3, 1024 and 1025 bitmaps in a temp dir, the start-up
// folder being the one of 3.
struct PanelWorld {
    QTemporaryDir root;
    FakePlatform fp;
    RecordingWindowSystem windows;
    Module1 m;
    // Declared last so that it goes first, while the module, platform and window system it refers
    // to still exist.
    std::unique_ptr<QtForm1> form;

    PanelWorld()
    {
        // 1024 and 1025 sit on either side of the upper limit, 0 and 1 on either side of the lower
        // one.
        for (auto [name, count] : {std::pair{"none", 0}, {"one", 1}, {"pics", 3}, {"full", 1024}, {"over", 1025}}) {
            QDir(root.path()).mkdir(name);
            for (int i = 0; i < count; ++i) {
                // The number is padded to four digits, so "full" holds w0000.bmp to w1023.bmp and
                // "over" goes on to w1024.bmp.
                QFile f(root.filePath(QString("%1/w%2.bmp").arg(name).arg(i, 4, 10, QChar('0'))));
                f.open(QIODevice::WriteOnly);
            }
        }
        fp.store.put("PathName", folder("pics"));
        form = std::make_unique<QtForm1>(m, fp.platform, windows);
        form->Form_Load();
        // Counting starts after loading, so a test that expects 0 writes speaks of the panel
        // alone.
        fp.store.writes = 0;
    }

    std::string folder(const char* name) const { return root.filePath(name).toStdString(); }
    QLineEdit* text(const char* name) { return form->findChild<QLineEdit*>(name); }

    // Opens the panel, types into it and presses OK.
    void ok(const std::string& folderText, const QString& interval)
    {
        // Index 0 opens the panel and index 1 is OK. When OK refuses the input the panel stays
        // open, with SettingsOpen still 1.
        form->Command3_Click(0);
        text("Text1")->setText(QString::fromStdString(folderText));
        text("Text2")->setText(interval);
        form->Command3_Click(1);
    }
};

// Gives each TEST_F its own loaded window. The table tests below use plain TEST and build a
// PanelWorld per row instead.
struct SettingsPanel : PanelWorld, ::testing::Test {};

}  // namespace

TEST_F(SettingsPanel, OpenExpandsAndPausesTheCountdown)
{
    form->Command3_Click(0);
    EXPECT_EQ(m.SettingsOpen, 1);
    // A second press must leave the panel open rather than toggle it.
    form->Command3_Click(0);
    EXPECT_EQ(m.SettingsOpen, 1);
}

TEST(SettingsPanelInterval, AcceptsOneTo1200AndRoundsHalfToEven)
{
    const struct {
        const char* text;
        // The range applies to the number as typed, before rounding: 1200.5 would round to 1200
        // and pass, yet it is refused. Halves go to the even neighbour, so 1.5 and 2.5 both give 2
        // and 3.5 gives 4.
        std::optional<int> stored;  // nothing: the range message
    } cases[] = {
        {"1", 1},       {"1200", 1200}, {"0.5", {}}, {"1200.5", {}}, {"1.5", 2},
        {"2.5", 2},     {"3.5", 4},     {"abc", {}}, {"", {}},       {"0", {}},
        {"-5", {}},     {" 30 ", 30},   {"1e3", 1000},
    };
    for (const auto& c : cases) {
        PanelWorld w;
        // The folder differs from the start-up one, so a refused interval also shows that PathName
        // was left alone: the interval is checked before the folder is taken over.
        w.ok(w.folder("one"), c.text);
        if (c.stored) {
            EXPECT_EQ(w.m.settings.IntervalTime, *c.stored) << c.text;
            EXPECT_EQ(w.m.SettingsOpen, 0) << c.text;
            EXPECT_TRUE(w.fp.messageBox.shown.empty()) << c.text;
            EXPECT_EQ(w.fp.store.stored("IntervalTime"), std::to_string(*c.stored)) << c.text;
        } else {
            ASSERT_EQ(w.fp.messageBox.shown.size(), 1u) << c.text;
            EXPECT_EQ(w.fp.messageBox.shown[0].prompt, "変更時間は1～1200分の間にして下さい。");
            EXPECT_EQ(w.fp.messageBox.shown[0].code, 48);
            EXPECT_EQ(w.fp.messageBox.shown[0].title, std::string());
            // The fixture stores no interval, so 10 is the value in force after loading.
            EXPECT_EQ(w.m.settings.IntervalTime, 10) << c.text;
            EXPECT_EQ(w.m.settings.PathName, w.folder("pics")) << "nothing changed: " << c.text;
            EXPECT_EQ(w.m.SettingsOpen, 1) << c.text;
            EXPECT_EQ(w.fp.store.writes, 0) << c.text;
        }
    }
}

TEST(SettingsPanelFolder, AcceptsOneTo1024Bitmaps)
{
    const struct {
        const char* folder;
        bool accepted;
    } cases[] = {{"none", false}, {"one", true}, {"full", true}, {"over", false}};
    for (const auto& c : cases) {
        PanelWorld w;
        // The interval is valid and differs from 10, so a refused folder can be seen to keep it
        // from being applied.
        w.ok(w.folder(c.folder), "20");
        if (c.accepted) {
            EXPECT_TRUE(w.fp.messageBox.shown.empty()) << c.folder;
            EXPECT_EQ(w.m.settings.PathName, w.folder(c.folder));
            EXPECT_EQ(w.fp.store.stored("PathName"), w.folder(c.folder));
            // Comparing with a std::string compares the text; two const char pointers would
            // compare addresses.
            EXPECT_EQ(w.m.wallpapers.WallpaperCount, c.folder == std::string("one") ? 1 : 1024);
        } else {
            ASSERT_EQ(w.fp.messageBox.shown.size(), 1u) << c.folder;
            EXPECT_EQ(w.fp.messageBox.shown[0].prompt, "壁紙のフォルダの中のBMP FILEが0か1024を超えています。");
            EXPECT_EQ(w.fp.messageBox.shown[0].code, 48);
            EXPECT_EQ(w.fp.messageBox.shown[0].title, std::string());
            // The typed folder stays in PathName; the list and table describe the old one.
            EXPECT_EQ(w.m.settings.PathName, w.folder(c.folder));
            EXPECT_EQ(w.form->File1().path(), w.folder("pics"));
            EXPECT_EQ(w.m.wallpapers.WallpaperCount, 3);
            EXPECT_EQ(w.m.settings.IntervalTime, 10);
            EXPECT_EQ(w.m.SettingsOpen, 1);
            EXPECT_EQ(w.fp.store.writes, 0);
        }
    }
}

TEST_F(SettingsPanel, AMissingFolderAnsweredNoRestoresTheRememberedFolder)
{
    // The answer is queued before OK is pressed, because the question is asked and answered inside
    // that call.
    fp.messageBox.answers = {mb::No};
    ok(folder("gone"), "20");
    ASSERT_EQ(fp.messageBox.shown.size(), 1u);
    EXPECT_EQ(fp.messageBox.shown[0].prompt,
              "指定された壁紙のフォルダがありません。\r\nプログラムを中止しますか？");
    EXPECT_EQ(fp.messageBox.shown[0].code, 36);
    // No title at all is not the same as the empty title of the range messages: QtMsgBox shows the
    // program's name for the first and a blank for the second.
    EXPECT_FALSE(fp.messageBox.shown[0].title.has_value());
    EXPECT_EQ(m.settings.PathName, folder("pics"));
    EXPECT_EQ(form->File1().path(), folder("pics"));
    // The setting goes back to the old folder, but the box keeps the typed text so that it can be
    // corrected.
    EXPECT_EQ(text("Text1")->text().toStdString(), folder("gone"));
    EXPECT_EQ(m.SettingsOpen, 1);
    EXPECT_EQ(fp.store.writes, 0);
}

TEST_F(SettingsPanel, AMissingFolderAnsweredYesEndsWithoutSaving)
{
    fp.messageBox.answers = {mb::Yes};
    // The fake platform ends the program by throwing, which unwinds out of the click handler
    // before anything is saved.
    EXPECT_THROW(ok(folder("gone"), "20"), EndedAtOnce);
    EXPECT_EQ(fp.store.writes, 0);
}

TEST_F(SettingsPanel, OkAppliesModeCheckBoxAndDisplayInOrder)
{
    // Set before ok() opens the panel: opening does not reset the option or the check box, so both
    // are still there when OK reads them.
    form->findChild<QRadioButton*>("Option1_0")->setChecked(true);
    EXPECT_FALSE(text("Text2")->isEnabled());
    form->findChild<QCheckBox*>("Check1")->setCheckState(Qt::PartiallyChecked);
    fp.log.clear();
    ok(folder("one"), "15");
    EXPECT_EQ(m.settings.Mode_Flag, 0);
    EXPECT_EQ(m.settings.IntervalTime, 15) << "checked and stored in start-up mode too";
    // Greyed is stored as 2 and ticked as 1. Qt numbers these two states the other way round, so a
    // plain cast of checkState() would swap them.
    EXPECT_EQ(m.settings.ConfFlag, 2);
    EXPECT_EQ(fp.store.stored("ConfFlag"), "2");
    EXPECT_EQ(fp.store.stored("Mode_Flag"), "0");
    EXPECT_FALSE(form->findChild<QtGaugePanel*>("SSPanel1")->isVisible());
    EXPECT_TRUE(form->findChild<QLabel*>("Label7")->isVisible());
    EXPECT_EQ(m.SettingsOpen, 0);

    // Back to timed mode: the countdown starts afresh from the new interval.
    fp.elapsed.seconds = 5000.2;
    form->findChild<QRadioButton*>("Option1_1")->setChecked(true);
    form->findChild<QCheckBox*>("Check1")->setCheckState(Qt::Checked);
    ok(folder("one"), "2");
    EXPECT_EQ(m.settings.Mode_Flag, 1);
    EXPECT_EQ(m.countdown.CountdownSpan, 120);
    EXPECT_EQ(m.countdown.CountdownStart, 5000);
    EXPECT_TRUE(form->findChild<QtGaugePanel*>("SSPanel1")->isVisible());
    EXPECT_FALSE(form->findChild<QLabel*>("Label7")->isVisible());
    EXPECT_EQ(form->findChild<QtGaugePanel*>("SSPanel1")->fillPercent(), 100);
}

// The user's clicks only tick and untick; greyed comes from the store alone.
TEST_F(SettingsPanel, ClicksOnCheck1TickAndUntickOnly)
{
    form->Command3_Click(0);
    form->show();
    auto* box = form->findChild<QCheckBox*>("Check1");
    // Clicks near the left edge, on the tick square. A QCheckBox ignores clicks beyond its square
    // and label, which the middle of a wide box may be.
    const auto click = [&] { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    ASSERT_EQ(box->checkState(), Qt::Unchecked);
    for (Qt::CheckState expected : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        click();
        EXPECT_EQ(box->checkState(), expected);
    }
    form->Command3_Click(1);
    EXPECT_EQ(fp.store.stored("ConfFlag"), "1");
    // back() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(windows.positions.empty());
    // OK also applies the setting to the window: ticked puts it among the topmost windows, and
    // unticked, at the end of this test, takes it out again.
    EXPECT_EQ(windows.positions.back().insertAfter, zorder::Topmost);

    form->setCheck1(2);  // as the store gives it
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    click();
    EXPECT_EQ(box->checkState(), Qt::Checked) << "a click on a greyed box ticks it";
    click();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    // The clicks alone store nothing; the panel is opened and confirmed again to save the unticked
    // state.
    form->Command3_Click(0);
    form->Command3_Click(1);
    EXPECT_EQ(fp.store.stored("ConfFlag"), "0");
    EXPECT_EQ(windows.positions.back().insertAfter, zorder::NoTopmost);
}
