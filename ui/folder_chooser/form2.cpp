#include "form2.h"

#include <cstdlib>

#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/conversions.h"
#include "core/main_window.h"
#include "core/startup.h"
#include "core/wallpaper_table.h"
#include "form2_layout.h"
#include "platform/desktop.h"
#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
#include "platform/message_box.h"
#include "platform/numbered_error.h"
#include "platform/program_end.h"
#include "platform/program_folder.h"
#include "platform/screen_metrics.h"
#include "platform/window_system.h"
#include "ui/common/picture_box.h"
#include "ui/common/window_pixels.h"

namespace tapisto {

namespace {

const char* const kMissingFolderMessage =
    "指定された壁紙のフォルダがありません。\r\nフォルダをカレントに設定します。";
const char* const kDriveNotReady = "ドライブの準備が出来ていません。";
const char* const kCountMessage = "表示出来るデータは1以上1024個以下です";

}  // namespace

Form2::Form2(Module1& m, Platform& p, WindowSystem& windows, MainWindow& owner, QWidget* ownerWidget)
    : QDialog(ownerWidget, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_(m),
      p_(p),
      windows_(windows),
      owner_(owner)
{
    setObjectName("Form2");
    setWindowTitle("Tapisto");
    setWindowIcon(QIcon());  // none of its own, and not the main window's
    setModal(true);
    applyColours(this, kChooserBack, std::nullopt);
    buildControls(this, form2Layout(), p_.screen, [this](const ControlRow& row, QWidget* parent) -> QWidget* {
        switch (row.kind) {
        case ControlKind::DriveList: return Drive1_ = new QtDriveListBox(parent);
        case ControlKind::DirList: return Dir1_ = new QtDirListBox(parent);
        default: return File1_ = new QtFileListBox(parent);
        }
    });
    const float tx = p_.screen.twipsPerPixelX(), ty = p_.screen.twipsPerPixelY();
    setFixedSize(twipsToPixels(kChooserClientWidthTwips, tx), twipsToPixels(kChooserClientHeightTwips, ty));

    Text1_ = findChild<QLineEdit*>("Text1");
    Text1_->setReadOnly(true);
    Picture1_ = findChild<QtPictureBox*>("Picture1");
    const char* order[] = {"Drive1", "Dir1", "File1", "Text1", "Command1", "Command2", "Picture1"};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(findChild<QWidget*>(order[i]), findChild<QWidget*>(order[i + 1]));
    Picture1_->setFocusPolicy(Qt::TabFocus);
    Drive1_->setChangeHandler([this] { Drive1_Change(); });
    Dir1_->setChangeHandler([this] { Dir1_Change(); });
    connect(File1_, &QtFileListBox::mousePressed, this, &Form2::File1_MouseDown);
    connect(findChild<QPushButton*>("Command1"), &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(findChild<QPushButton*>("Command2"), &QPushButton::clicked, this, &Form2::Command2_Click);
}

Form2::~Form2() = default;

void Form2::showModal()
{
    // The activation runs once the chooser is up, as an activation event would.
    QTimer::singleShot(0, this, &Form2::Form_Activate);
    exec();
}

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
    m_.settings.PathName = own;
}

void Form2::pointFile1AtPathName()
{
    try {
        File1_->setPath(m_.settings.PathName);
    } catch (const NumberedError& e) {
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
    const QPoint corner = outerCornerPixels(*this, leftTwips_, topTwips_, p_.screen);
    windows_.moveOuter(winId(), corner.x(), corner.y());
    // 2-5.
    m_.SavedPathName = m_.settings.PathName;
    m_.SavedCount = m_.wallpapers.WallpaperCount;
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
    const PixelRect outer = windows_.outerRect(winId());          // 8: outer size in pixels
    m_.WindowWidthPx = outer.width;
    m_.WindowHeightPx = outer.height;
    // 9. Once made topmost the chooser stays so on later visits: it is only
    // hidden in between, but a hidden X window is withdrawn and the window
    // manager forgets its state, so it is given again.
    if (m_.settings.ConfFlag == 1)
        madeTopmost_ = true;
    if (madeTopmost_)
        windows_.SetWindowPos(winId(), zorder::Topmost, corner.x(), corner.y(), m_.WindowWidthPx, m_.WindowHeightPx, 0);
}

void Form2::Dir1_Change()
{
    if (m_.ChooserSyncing == 0)
        m_.settings.PathName = Dir1_->list(Dir1_->listIndex());
    pointFile1AtPathName();
    Text1_->setText(QString::fromStdString(m_.settings.PathName));
    Picture1_->Cls();
    Picture1_->Print(File1_->listCount());
}

void Form2::Drive1_Change()
{
    const std::string drive = Drive1_->list(Drive1_->listIndex());
    try {
        Dir1_->setPath(drive);
    } catch (const NumberedError&) {
        // Drive1 keeps showing the drive chosen; everything else stays.
        p_.messageBox.show(kDriveNotReady, mb::OkOnly);
    }
}

void Form2::File1_MouseDown()
{
    if (File1_->listCount() == 0)
        return;
    const std::string path = wallpaperPath(m_.settings.PathName, File1_->list(File1_->listIndex()));
    (void)p_.desktop.SystemParametersInfoA(spi::SetDeskWallpaper, 0, path, 0);
}

void Form2::Command1_Click()
{
    m_.wallpapers.WallpaperCount = static_cast<int16_t>(std::min(File1_->listCount(), 32767));
    if (m_.wallpapers.WallpaperCount > 1024 || m_.wallpapers.WallpaperCount == 0) {
        p_.messageBox.show(kCountMessage, mb::Exclamation);
        return;
    }
    m_.wallpapers.CurrentIndex = static_cast<int16_t>(File1_->listIndex());
    LoadWallpaperTable(m_, *File1_);
    hide();
}

void Form2::Command2_Click()
{
    m_.settings.PathName = m_.SavedPathName;
    m_.wallpapers.WallpaperCount = m_.SavedCount;
    ApplyWallpaper(m_, p_, m_.wallpapers.CurrentIndex);
    hide();
}

void Form2::closeEvent(QCloseEvent* event)
{
    // The chooser has no close box; a close from outside leaves it as
    // "取り消し" does, so nothing half-chosen stays behind.
    event->ignore();
    Command2_Click();
}

void Form2::reject()
{
    // Esc is not a cancel button here.
}

}  // namespace tapisto
