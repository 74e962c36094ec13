// SPDX-License-Identifier: MIT
// The settings panel of the main window: open, OK and the mode choice.

#include "core/conversions.h"
#include "core/countdown.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/wallpaper_table.h"
#include "form1.h"
#include "platform/lists/file_list.h"
#include "platform/services/msg_box.h"
#include "platform/common/numbered_error.h"
#include "platform/services/program_end.h"
#include "ui/folder_chooser/form2.h"

namespace tapisto {

namespace {

// Outer height, frame included: at 15 twips per pixel it is 220 px, of which at most 25 px are
// taken off for the frame, leaving a client area of at least 195 px.
constexpr float kExpandedHeightTwips = 3300;

const char* const kIntervalMessage = "変更時間は1～1200分の間にして下さい。";
const char* const kCountMessage = "壁紙のフォルダの中のBMP FILEが0か1024を超えています。";
const char* const kMissingFolderQuestion =
    "指定された壁紙のフォルダがありません。\r\nプログラムを中止しますか？";

}  // namespace

void Form1::openSettingsPanel()
{
    // The height alone brings the panel up: setHeightTwips shows its controls for anything taller
    // than kCompactHeightTwips.
    setHeightTwips(kExpandedHeightTwips);
    m_.SettingsOpen = 1;
}

void Form1::pointFile1Back(const std::string& folder)
{
    try {
        File1_->setPath(folder);
    } catch (const NumberedError&) {
        // The folder listed a moment ago has gone too: File1 keeps the
        // listing it has, which is what the table still describes.
    }
}

// The wallpaper table, interval, mode and topmost flag change only after the interval, folder and
// bitmap count have all passed, so a refused OK leaves them as they were and the panel open.
void Form1::acceptSettings()
{
    // 1. The interval must be a number from 1 to 1200; other text (the empty
    // text included) gets the same message.
    const std::optional<double> interval = textToNumber(Text2_->text());
    // The empty result is tested first because it must not be dereferenced. The limits apply
    // before rounding, so 0.9 is refused although it would round to 1.
    if (!interval || *interval < 1 || *interval > 1200) {
        p_.messageBox.show(kIntervalMessage, mb::Exclamation, std::string());
        return;
    }
    // 2-4. List the typed folder, remembering the one listed before.
    m_.settings.PathName = Text1_->text();
    // Taken before setPath replaces it, for pointFile1Back to restore.
    const std::string remembered = File1_->path();
    try {
        File1_->setPath(m_.settings.PathName);
    } catch (const NumberedError& e) {
        // Only these two errors let the user carry on, by answering No; any other number is
        // reported and ends the program.
        if (e.number() == error::DeviceUnavailable || e.number() == error::PathNotFound) {
            if (p_.messageBox.show(kMissingFolderQuestion, mb::Question + mb::YesNo) == mb::Yes)
                p_.end.endNow();
            pointFile1Back(remembered);
            m_.settings.PathName = remembered;
            return;
        }
        p_.messageBox.show(standardErrorText(e.number()), mb::OkOnly);
        p_.end.endNow();
    }
    // 5. 1 to 1024 bitmaps.
    const int count = File1_->listCount();
    if (count == 0 || count > 1024) {
        p_.messageBox.show(kCountMessage, mb::Exclamation, std::string());
        pointFile1Back(remembered);
        return;
    }
    LoadWallpaperTable(m_, *File1_);                                   // 6
    m_.settings.IntervalTime = roundToInt32(*interval);                // 7
    setHeightTwips(kCompactHeightTwips);                               // 8
    m_.SettingsOpen = 0;                                               // 9
    // With neither option selected, Mode_Flag keeps its earlier value.
    if (Option1_[0]->value())                                      // 10
        m_.settings.Mode_Flag = 0;
    else if (Option1_[1]->value())
        m_.settings.Mode_Flag = 1;
    m_.settings.ConfFlag = Check1_->value();                              // 11
    SaveSettings(m_, p_, *this);                                       // 12
    // ApplyTopmost passes WindowWidthPx and WindowHeightPx to SetWindowPos, so measuring comes
    // after the panel is folded away and before the stacking call.
    MeasureWindow(m_, p_, *this);                                      // 13
    if (m_.settings.ConfFlag == 1)
        ApplyTopmost(true);
    else if (m_.settings.ConfFlag == 0)
        ApplyTopmost(false);
    switch (m_.settings.Mode_Flag) {                                   // 14
    case 1:
        setSSPanel1Visible(true);
        setLabel7Visible(false);
        StartCountdown(m_, p_, *this);
        break;
    case 0:
        setSSPanel1Visible(false);
        setLabel7Visible(true);
        break;
    default:
        break;
    }
}

// Built once and then reused, so later calls return the same form.
Form2& Form1::chooser()
{
    if (!Form2_)
        Form2_ = std::make_unique<Form2>(m_, p_, ui_, *this, *window_);
    return *Form2_;
}

void Form1::Command2_Click()
{
    chooser().showModal();
    // The field is refilled from PathName however the chooser was closed, replacing a path typed
    // but not yet accepted.
    Text1_->setText(m_.settings.PathName);
}

void Form1::Option1_Click(int Index)
{
    // Disabling the field keeps its text, and acceptSettings checks that text in either mode.
    if (Index == 0)
        Text2_->setEnabled(false);
    else if (Index == 1)
        Text2_->setEnabled(true);
}

}  // namespace tapisto
