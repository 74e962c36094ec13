// SPDX-License-Identifier: MIT
#include "form2.h"

#include <algorithm>
#include <cstdlib>

#include "core/conversions.h"
#include "core/main_window.h"
#include "core/startup.h"
#include "core/wallpaper_table.h"
#include "form2_layout.h"
#include "platform/services/desktop.h"
#include "platform/services/msg_box.h"
#include "platform/common/numbered_error.h"
#include "platform/services/program_end.h"
#include "platform/services/program_folder.h"
#include "platform/services/screen_metrics.h"
#include "platform/toolkit/window_system.h"
#include "ui/common/window_pixels.h"

namespace tapisto {

namespace {

// Runs the modal folder chooser, whose state lives mostly in the shared Module1. Form_Activate
// saves the current folder and count and brings the lists to that folder. Browsing then flows from
// Drive1_Change to Dir1 and, through Dir1_Change, to File1, the path text and the count.
// Command1_Click commits by loading the wallpaper table, while Command2_Click puts the saved
// values back and reapplies the wallpaper; both end by hiding the window, which lets showModal
// return.
const char* const kMissingFolderMessage =
    "指定された壁紙のフォルダがありません。\r\nフォルダをカレントに設定します。";
const char* const kDriveNotReady = "ドライブの準備が出来ていません。";
const char* const kCountMessage = "表示出来るデータは1以上1024個以下です";

}  // namespace

// The controls must exist before the typed lookups, which throw if the layout table and this code
// disagree. Handlers are attached last, so nothing done while building can run them on a
// half-initialised form. The control pointers are borrowed from window_.
Form2::Form2(Module1& m, Platform& p, UiPlatform& ui, MainWindow& owner, Window& ownerWindow)
    : m_(m),
      p_(p),
      windows_(ui.windows),
      owner_(owner),
      window_(ui.toolkit.makeWindow({"Form2", "Tapisto", WindowKind::Modal, &ownerWindow, false}))
{
    window_->setBackColour(kChooserBack);
    controls_ = buildControls(*window_, form2Layout(), p_.screen, form2AccessibleNames());
    const float tx = p_.screen.twipsPerPixelX(), ty = p_.screen.twipsPerPixelY();
    window_->setClientSize(twipsToPixels(kChooserClientWidthTwips, tx), twipsToPixels(kChooserClientHeightTwips, ty));

    Drive1_ = &controls_.get<DriveListBox>("Drive1");
    Dir1_ = &controls_.get<DirListBox>("Dir1");
    File1_ = &controls_.get<FileListBox>("File1");
    Text1_ = &controls_.get<TextBox>("Text1");
    Text1_->setReadOnly(true);
    Picture1_ = &controls_.get<PictureBox>("Picture1");
    std::vector<Control*> order;
    // Looked up as plain Control, so different kinds fit in one list and only a missing name
    // throws.
    for (const char* name : {"Drive1", "Dir1", "File1", "Text1", "Command1", "Command2", "Picture1"})
        order.push_back(&controls_.get<Control>(name));
    window_->setTabOrder(order);
    Drive1_->setChangeHandler([this] { Drive1_Change(); });
    Dir1_->setChangeHandler([this] { Dir1_Change(); });
    File1_->onMouseDown([this](int, int) { File1_MouseDown(); });
    controls_.get<CommandButton>("Command1").onClick([this] { Command1_Click(); });
    controls_.get<CommandButton>("Command2").onClick([this] { Command2_Click(); });
    window_->onActivate([this] { Form_Activate(); });
    // The chooser has no close box; a close from outside leaves it as
    // "取り消し" does, so nothing half-chosen stays behind.
    window_->onCloseRequest([this] { Command2_Click(); });
}

Form2::~Form2() = default;

void Form2::showModal() { window_->showModal(); }

// For errors the chooser cannot recover from: the user sees the standard text for the number, then
// the program ends.
[[noreturn]] void Form2::fail(int number)
{
    p_.messageBox.show(standardErrorText(number), mb::OkOnly);
    p_.end.endNow();
    std::abort();  // endNow() does not return
}

void Form2::fallBackToProgramFolder()
{
    p_.messageBox.show(kMissingFolderMessage, mb::Exclamation);
    const std::string own = p_.programFolder.path();
    try {
        File1_->setPath(own);
    } catch (const NumberedError&) {
        // The program's folder cannot be listed either; File1 keeps its list.
    }
    // Set even when the listing failed, so PathName no longer names the missing folder in either
    // case.
    m_.settings.PathName = own;
}

void Form2::pointFile1AtPathName()
{
    try {
        File1_->setPath(m_.settings.PathName);
    } catch (const NumberedError& e) {
        // Only a missing folder is recoverable. The fallback replaces PathName, so callers must
        // read it again afterwards, as Dir1_Change does for Text1.
        if (e.number() != error::PathNotFound)
            fail(e.number());
        fallBackToProgramFolder();
    }
}

void Form2::Form_Activate()
{
    // 1. Below and right of the main window's corner.
    topTwips_ = owner_.topTwips() + 1500;
    leftTwips_ = owner_.leftTwips() + 200;
    const WindowHandle handle = window_->handle();
    // The same corner goes to SetWindowPos further down, so making the window topmost does not
    // shift it. With 15 twips per pixel and ratio 1, the 1500 twip offset is 100 pixels.
    const DevicePoint corner = outerCornerPixels(window_->devicePixelRatio(), leftTwips_, topTwips_, p_.screen);
    windows_.moveOuter(handle, corner.x, corner.y);
    // 2-5.
    m_.SavedPathName = m_.settings.PathName;
    // Together with SavedPathName this is what Command2_Click restores, so both must be taken
    // before browsing changes them.
    m_.SavedCount = m_.wallpapers.WallpaperCount;
    // Keeps Dir1_Change from writing PathName while the lists are being set. Otherwise setDrive
    // below, through Drive1_Change, would replace the stored folder with the drive's entry before
    // Dir1 is pointed at it.
    m_.ChooserSyncing = 1;
    Picture1_->Cls();
    Picture1_->Print(m_.wallpapers.WallpaperCount);
    File1_->setPattern("*.bmp");
    // 6. Bring the three lists to PathName; their change handlers run nested.
    if (!m_.settings.PathName.empty()) {
        Drive1_->setDrive(m_.settings.PathName);
        try {
            Dir1_->setPath(m_.settings.PathName);
        } catch (const NumberedError& e) {
            // Same rule as in pointFile1AtPathName. After the fallback, the File1 call below
            // already uses the program's folder.
            if (e.number() != error::PathNotFound)
                fail(e.number());
            fallBackToProgramFolder();
        }
        try {
            File1_->setPath(m_.settings.PathName);
        } catch (const NumberedError&) {
            // Listed a moment ago and gone now: File1 keeps its list.
        }
    }
    m_.ChooserSyncing = 0;                                        // 7
    // Measured after the move, so that the topmost call can hand the size back unchanged.
    const PixelRect outer = windows_.outerRect(handle);          // 8: outer size in pixels
    m_.WindowWidthPx = outer.width;
    m_.WindowHeightPx = outer.height;
    // 9. Once made topmost the chooser stays so on later visits: it is only
    // hidden in between, but a hidden X window is withdrawn and the window
    // manager forgets its state, so it is given again.
    if (m_.settings.ConfFlag == 1)
        madeTopmost_ = true;
    if (madeTopmost_)
        windows_.SetWindowPos(handle, zorder::Topmost, corner.x, corner.y, m_.WindowWidthPx, m_.WindowHeightPx, 0);
}

void Form2::Dir1_Change()
{
    // When the user browses, the selected entry becomes PathName; while Form_Activate is syncing,
    // PathName is the source and must stay as it is.
    if (m_.ChooserSyncing == 0)
        m_.settings.PathName = Dir1_->list(Dir1_->listIndex());
    // Must come before the text and the count, since it may replace PathName and it refills the
    // list being counted.
    pointFile1AtPathName();
    Text1_->setText(m_.settings.PathName);
    Picture1_->Cls();
    Picture1_->Print(File1_->listCount());
}

void Form2::Drive1_Change()
{
    const std::string drive = Drive1_->list(Drive1_->listIndex());
    try {
        // On success the rest follows from Dir1's change handler; nothing else is updated here.
        Dir1_->setPath(drive);
    } catch (const NumberedError&) {
        // Drive1 keeps showing the drive chosen; everything else stays.
        p_.messageBox.show(kDriveNotReady, mb::OkOnly);
    }
}

void Form2::File1_MouseDown()
{
    // A press on an empty list has no file to preview.
    if (File1_->listCount() == 0)
        return;
    // Previewing leaves CurrentIndex alone, so Command2_Click can still return to the earlier
    // wallpaper.
    const std::string path = wallpaperPath(m_.settings.PathName, File1_->list(File1_->listIndex()));
    (void)p_.desktop.SystemParametersInfoA(spi::SetDeskWallpaper, 0, path, 0);
}

void Form2::Command1_Click()
{
    // Capped before narrowing: 65537 files cast straight to int16_t would become 1 and pass the
    // check below.
    m_.wallpapers.WallpaperCount = static_cast<int16_t>(std::min(File1_->listCount(), 32767));
    // 1 to 1024 pass; 0 and 1025 are refused and the chooser stays open. The refused count remains
    // stored until a later accept overwrites it or Command2_Click restores SavedCount.
    if (m_.wallpapers.WallpaperCount > 1024 || m_.wallpapers.WallpaperCount == 0) {
        p_.messageBox.show(kCountMessage, mb::Exclamation);
        return;
    }
    // Fits in int16_t, as the list holds at most 1024 entries here.
    m_.wallpapers.CurrentIndex = static_cast<int16_t>(File1_->listIndex());
    LoadWallpaperTable(m_, *File1_);
    window_->hide();
}

void Form2::Command2_Click()
{
    // Path and count go back first, so that ApplyWallpaper works on the state from before the
    // visit. CurrentIndex needs no saved copy because only an accepted choice changes it in this
    // form.
    m_.settings.PathName = m_.SavedPathName;
    m_.wallpapers.WallpaperCount = m_.SavedCount;
    ApplyWallpaper(m_, p_, m_.wallpapers.CurrentIndex);
    window_->hide();
}

}  // namespace tapisto
