// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWindow>

#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_window_system.h"
#include "platform/qt/picture_box.h"
#include "ui/folder_chooser/form2.h"
#include "qt_forms.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// A folder tree: "pics" (3 bitmaps, the start-up folder), "own" (the
// program's folder, 2), "full" (1024), "over" (1025), "empty"; and a second
// "drive" rooted at "drive2" holding "d" (1 bitmap).
struct ChooserWorld {
    QTemporaryDir root;
    FakePlatform fp;
    RecordingWindowSystem windows;
    Module1 m;
    // Members are destroyed in reverse order, so the form goes before the Module1, the doubles and
    // the temp folder. Its constructor is handed references to them, so keep it declared below
    // them.
    std::unique_ptr<QtForm1> form;
    Form2* chooser = nullptr;

    // The argument is relative to the temp folder. Start-up runs on "pics" whatever is asked for,
    // and the tested path goes into PathName afterwards, so a name that was not created, such as
    // "gone", is first met when the test activates the chooser.
    explicit ChooserWorld(const std::string& pathName = "pics")
    {
        for (auto [name, count] : {std::pair{"pics", 3}, {"own", 2}, {"full", 1024}, {"over", 1025},
                                   {"empty", 0}, {"drive2/d", 1}}) {
            // mkpath makes missing parents too, which "drive2/d" needs.
            QDir(root.path()).mkpath(name);
            for (int i = 0; i < count; ++i) {
                // Padding to four digits keeps name order equal to number order: w0999.bmp sorts
                // before w1000.bmp, so index 1023 of "full" is w1023.bmp.
                QFile f(root.filePath(QString("%1/w%2.bmp").arg(name).arg(i, 4, 10, QChar('0'))));
                f.open(QIODevice::WriteOnly);
            }
        }
        fp.programFolder.folder = folder("own");
        fp.store.put("PathName", folder("pics"));
        // The tests below count on index 0, w0000.bmp, being the current wallpaper after start-up.
        fp.random.draws = {0.0f};
        form = std::make_unique<QtForm1>(m, fp.platform, windows);
        form->Form_Load();
        chooser = &form->chooser();
        drive1()->setVolumeRoots({"/", folder("drive2")});
        // The empty name is passed on as it is, because folder("") would give a path built from
        // the root and not an empty text.
        m.settings.PathName = pathName.empty() ? std::string() : folder(pathName.c_str());
        // Start-up's own desktop calls are dropped so that the tests can count from zero.
        fp.desktop.calls.clear();
    }

    std::string folder(const char* name) const { return root.filePath(name).toStdString(); }
    QtDriveListBox* drive1() { return widgetOf(*chooser).findChild<QtDriveListBox*>("Drive1"); }
    QtDirListBox* dir1() { return widgetOf(*chooser).findChild<QtDirListBox*>("Dir1"); }
    QtFileListBox* file1() { return widgetOf(*chooser).findChild<QtFileListBox*>("File1"); }
    std::string text1() { return widgetOf(*chooser).findChild<QLineEdit*>("Text1")->text().toStdString(); }
    // The printed number starts with a space, as in " 3", and the comparisons include it.
    QString count() { return widgetOf(*chooser).findChild<QtPictureBox*>("Picture1")->printed(); }
};

// gtest builds a new fixture for each TEST_F, so no test sees another's folders. A fixture takes
// no arguments, so tests that need another PathName make a ChooserWorld themselves.
struct Chooser : ChooserWorld, ::testing::Test {};

const char* const kMissing = "指定された壁紙のフォルダがありません。\r\nフォルダをカレントに設定します。";

}  // namespace

TEST_F(Chooser, ActivationBringsTheListsToTheFolder)
{
    chooser->Form_Activate();
    EXPECT_EQ(dir1()->path(), folder("pics"));
    EXPECT_EQ(file1()->path(), folder("pics"));
    EXPECT_EQ(file1()->listCount(), 3);
    EXPECT_EQ(text1(), folder("pics"));
    EXPECT_EQ(count(), " 3");
    EXPECT_EQ(m.SavedPathName, folder("pics"));
    EXPECT_EQ(m.SavedCount, 3);
    EXPECT_EQ(m.ChooserSyncing, 0);
    // Offsets are in twips, 15 to the pixel: 1500 is 100 px, but 200 is 13.3 px, so the comparison
    // is made before any rounding to pixels.
    EXPECT_EQ(chooser->leftTwips(), form->leftTwips() + 200);
    EXPECT_EQ(chooser->topTwips(), form->topTwips() + 1500);
    EXPECT_TRUE(windows.positions.empty()) << "not topmost unless ConfFlag is 1";
    EXPECT_TRUE(fp.messageBox.shown.empty());
}

TEST(ChooserActivation, AnEmptyFolderTextMovesNoList)
{
    ChooserWorld w("");
    const std::string dirBefore = w.dir1()->path();
    w.chooser->Form_Activate();
    EXPECT_EQ(w.dir1()->path(), dirBefore);
    EXPECT_EQ(w.text1(), "");
    // With no folder text the count is still printed; 3 is the number of bitmaps in "pics", where
    // start-up left the file list.
    EXPECT_EQ(w.count(), " 3");
    EXPECT_EQ(w.file1()->pattern(), "*.bmp");
    EXPECT_EQ(w.m.settings.PathName, "");
    // A preview before a directory is opened names the file with one separator.
    w.file1()->setPath(w.folder("pics"));
    w.file1()->setListIndex(0);
    w.chooser->File1_MouseDown();
    ASSERT_EQ(w.fp.desktop.calls.size(), 1u);
    // The path is the empty folder text, a separator and the file name. The file list's own path
    // plays no part, or "pics" would appear in it.
    EXPECT_EQ(w.fp.desktop.calls[0].path, "/w0000.bmp");
}

TEST(ChooserActivation, AMissingFolderOnTheSameDriveFallsBackOnce)
{
    ChooserWorld w("gone");
    w.m.settings.ConfFlag = 1;
    w.chooser->Form_Activate();
    // ASSERT stops the test here if the count is wrong, since the next lines index the first
    // message.
    ASSERT_EQ(w.fp.messageBox.shown.size(), 1u);
    EXPECT_EQ(w.fp.messageBox.shown[0].prompt, kMissing);
    EXPECT_EQ(w.fp.messageBox.shown[0].code, 48);
    // No title was passed at all, which differs from passing an empty one as the settings panel
    // does.
    EXPECT_FALSE(w.fp.messageBox.shown[0].title.has_value());
    EXPECT_EQ(w.m.settings.PathName, w.folder("own"));
    // Only the file list moves to the program's folder on this path. Compare the next test, where
    // the missing folder is on another drive and Dir1, Text1 and the count follow as well.
    EXPECT_EQ(w.file1()->path(), w.folder("own"));
    EXPECT_NE(w.dir1()->path(), w.folder("own")) << "Dir1 stays where it was";
    EXPECT_EQ(w.text1(), "") << "this path refreshes neither Text1 nor the count";
    EXPECT_EQ(w.m.ChooserSyncing, 0);
    ASSERT_EQ(w.windows.positions.size(), 1u) << "the topmost step still runs";
    EXPECT_EQ(w.windows.positions[0].insertAfter, zorder::Topmost);
}

TEST(ChooserActivation, AMissingFolderOnAnotherDriveEndsOnTheProgramsFolder)
{
    // The volume root "drive2" exists but "gone" inside it does not, so activation has to change
    // drives before it meets the missing folder.
    ChooserWorld w("drive2/gone");
    w.chooser->Form_Activate();
    ASSERT_EQ(w.fp.messageBox.shown.size(), 1u);
    EXPECT_EQ(w.fp.messageBox.shown[0].prompt, kMissing);
    EXPECT_EQ(w.dir1()->path(), w.folder("own"));
    EXPECT_EQ(w.file1()->path(), w.folder("own"));
    EXPECT_EQ(w.text1(), w.folder("own"));
    EXPECT_EQ(w.count(), " 2");
    EXPECT_EQ(w.drive1()->drive(), w.folder("drive2")) << "the drive list keeps the missing folder's drive";
}

TEST_F(Chooser, BrowsingADirectoryTakesItsPathAndCount)
{
    chooser->Form_Activate();
    // Setting the path on the list stands for the user's browsing. The list's change notice has to
    // carry it on to PathName, Text1 and the count, as no handler is called here.
    dir1()->setPath(folder("full"));
    EXPECT_EQ(m.settings.PathName, folder("full"));
    EXPECT_EQ(text1(), folder("full"));
    EXPECT_EQ(count(), " 1024");
}

TEST(ChooserOk, AcceptsOneTo1024Bitmaps)
{
    const struct {
        const char* folder;
        bool accepted;
        int count;
    } cases[] = {{"full", true, 1024}, {"over", false, 1025}, {"empty", false, 0}, {"own", true, 2}};
    for (const auto& c : cases) {
        // A new world per case puts the count back to 3 and CurrentIndex to 0, which the refused
        // cases rely on.
        ChooserWorld w;
        w.chooser->Form_Activate();
        w.dir1()->setPath(w.folder(c.folder));
        // Index 1 differs from the start-up index 0, so an accepted case shows that the selection
        // was taken. The empty folder has nothing to select and gets -1.
        w.file1()->setListIndex(c.count > 1 ? 1 : -1);
        w.chooser->Command1_Click();
        // WallpaperCount takes the new number even when the folder is refused, as 1025 and 0 show,
        // while the table and CurrentIndex do not change.
        EXPECT_EQ(w.m.wallpapers.WallpaperCount, c.count) << c.folder;
        if (c.accepted) {
            EXPECT_TRUE(w.fp.messageBox.shown.empty()) << c.folder;
            EXPECT_EQ(w.m.wallpapers.CurrentIndex, 1) << c.folder;
            // The last entry shows that the table was filled to its end: w1023.bmp for "full",
            // w0001.bmp for "own".
            EXPECT_EQ(w.m.wallpapers.WallpaperTable[c.count - 1],
                      QString("w%1.bmp").arg(c.count - 1, 4, 10, QChar('0')).toStdString());
        } else {
            ASSERT_EQ(w.fp.messageBox.shown.size(), 1u) << c.folder;
            EXPECT_EQ(w.fp.messageBox.shown[0].prompt, "表示出来るデータは1以上1024個以下です");
            EXPECT_EQ(w.fp.messageBox.shown[0].code, 48);
            EXPECT_EQ(w.m.wallpapers.WallpaperTable[0], "w0000.bmp") << "the table is untouched";
            EXPECT_EQ(w.m.wallpapers.CurrentIndex, 0);
        }
        EXPECT_TRUE(w.fp.desktop.calls.empty()) << "OK does not touch the desktop";
    }
}

TEST_F(Chooser, PreviewThenCancelRestoresTheFolderAndTheWallpaper)
{
    chooser->Form_Activate();
    dir1()->setPath(folder("own"));
    file1()->setListIndex(1);
    chooser->File1_MouseDown();
    ASSERT_EQ(fp.desktop.calls.size(), 1u);
    EXPECT_EQ(fp.desktop.calls[0].path, folder("own") + "/w0001.bmp");
    EXPECT_EQ(m.wallpapers.CurrentIndex, 0) << "a preview leaves CurrentIndex";

    chooser->Command2_Click();
    EXPECT_EQ(m.settings.PathName, folder("pics"));
    EXPECT_EQ(m.wallpapers.WallpaperCount, 3);
    ASSERT_EQ(fp.desktop.calls.size(), 2u);
    // Cancel sets the wallpaper from CurrentIndex, which the preview left at 0, and the restored
    // folder.
    EXPECT_EQ(fp.desktop.calls[1].path, folder("pics") + "/w0000.bmp");
}

TEST_F(Chooser, OkWithoutASelectionThenALaterCancelRestoresNoWallpaper)
{
    chooser->Form_Activate();
    dir1()->setPath(folder("own"));
    file1()->setListIndex(-1);
    chooser->Command1_Click();
    // OK stores the list's -1 as it is. The later Cancel must take it as no wallpaper and not
    // index the table with it.
    EXPECT_EQ(m.wallpapers.CurrentIndex, -1);
    chooser->Form_Activate();
    chooser->Command2_Click();
    EXPECT_TRUE(fp.desktop.calls.empty());
}

TEST_F(Chooser, APressOnAnEmptyListDoesNothing)
{
    chooser->Form_Activate();
    dir1()->setPath(folder("empty"));
    chooser->File1_MouseDown();
    EXPECT_TRUE(fp.desktop.calls.empty());
}

TEST_F(Chooser, ADriveThatCannotBeOpenedChangesNothingElse)
{
    chooser->Form_Activate();
    // "vanished" is listed as a drive but was never created. The call replaces the whole list, so
    // the earlier roots are given again.
    drive1()->setVolumeRoots({"/", folder("drive2"), folder("vanished")});
    drive1()->setDrive(folder("vanished"));
    ASSERT_EQ(fp.messageBox.shown.size(), 1u);
    EXPECT_EQ(fp.messageBox.shown[0].prompt, "ドライブの準備が出来ていません。");
    EXPECT_EQ(fp.messageBox.shown[0].code, 0);
    // The drive list keeps the failed choice; it is not moved back to the drive that the other
    // lists still show.
    EXPECT_EQ(drive1()->drive(), folder("vanished"));
    EXPECT_EQ(dir1()->path(), folder("pics"));
    EXPECT_EQ(file1()->path(), folder("pics"));
    EXPECT_EQ(text1(), folder("pics"));
    EXPECT_EQ(m.settings.PathName, folder("pics"));
}

TEST_F(Chooser, BrowseFromThePanelCopiesTheFolderBack)
{
    // Through the panel's button: the chooser hides at once here via Cancel.
    QTimer::singleShot(0, &widgetOf(*chooser), [this] {
        // The second timer puts Cancel one turn of the event loop later, and both are tied to the
        // chooser's widget, so they lapse if it is destroyed.
        QTimer::singleShot(0, &widgetOf(*chooser), [this] { chooser->Command2_Click(); });
    });
    // The timers fire only while events are processed, so this call has to run an event loop until
    // Cancel hides the chooser. They must be queued before it.
    form->Command2_Click();
    EXPECT_EQ(form->findChild<QLineEdit*>("Text1")->text().toStdString(), folder("pics"));
    EXPECT_FALSE(widgetOf(*chooser).isVisible());
}

TEST_F(Chooser, HasNoIconOfItsOwnNorTheMainWindows)
{
    // Without an icon on the main window, the null checks below would not show that the chooser
    // takes none over from it.
    ASSERT_FALSE(form->widget().windowIcon().isNull());
    EXPECT_TRUE(widgetOf(*chooser).windowIcon().isNull());
    // winId() forces the native window into being; until then windowHandle() may be null.
    widgetOf(*chooser).winId();
    ASSERT_NE(widgetOf(*chooser).windowHandle(), nullptr);
    EXPECT_TRUE(widgetOf(*chooser).windowHandle()->icon().isNull());
}
