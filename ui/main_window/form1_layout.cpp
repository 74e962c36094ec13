// SPDX-License-Identifier: MIT
#include "form1_layout.h"

#include <array>

namespace tapisto {

namespace {

constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kDarkBlue = 0x00C00000;
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kPaleCyan = 0x00FFFFC0;
constexpr uint32_t kCyan = 0x00FFFF00;

constexpr FontChoice kTimes9{"Times New Roman", 9, false};
constexpr FontChoice kTimes9Bold{"Times New Roman", 9, true};
constexpr FontChoice kTimesSmall{"Times New Roman", 7.8, false};
constexpr FontChoice kGothic9Bold{"ＭＳ Ｐゴシック", 9, true};
constexpr FontChoice kDefault{};

using K = ControlKind;

// Parents come before their children.
const std::array<ControlRow, 26> kLayout{{
    // the countdown gauge, a 3-D panel
    {"SSPanel1", K::Gauge, "", 36, 36, 2280, 156, {}, {}, kDefault},
    // gauge tick at a quarter
    {"Label6_0", K::Label, "", 540, 0, 48, 228, kTeal, {}, kDefault, "SSPanel1"},
    // gauge tick at a half
    {"Label6_1", K::Label, "", 1116, 0, 48, 228, kTeal, {}, kDefault, "SSPanel1"},
    // gauge tick at three quarters
    {"Label6_2", K::Label, "", 1692, -36, 48, 228, kTeal, {}, kDefault, "SSPanel1"},
    // the title, laid over the gauge in start-up mode
    {"Label7", K::Label, "Tapisto (Ver 2.00)", 108, 2772, 2064, 156, kGreen, kBlack, kTimesSmall, nullptr, true},
    // "設定": opens the settings panel
    {"Command3_0", K::Button, "設定", 2340, 36, 480, 228, {}, {}, kDefault},
    // "終了": exit
    {"Command3_2", K::Button, "終了", 2340, 360, 480, 228, {}, {}, kDefault},
    // heading of the CPU type
    {"Label4_0", K::Label, "CPU", 36, 216, 912, 192, kBlack, kWhite, kTimes9, nullptr, true},
    // heading of the memory size
    {"Label4_1", K::Label, "Memory", 1008, 216, 1308, 192, kBlack, kWhite, kTimes9, nullptr, true},
    // the CPU type
    {"Label5_0", K::Label, "", 36, 396, 912, 192, kDarkBlue, kYellow, kTimes9Bold, nullptr, true},
    // the memory size
    {"Label5_1", K::Label, "", 1008, 396, 1308, 192, kDarkBlue, kYellow, kTimes9Bold, nullptr, true},
    // rule above the settings panel
    {"Line1", K::Line, "", 0, 720, 3168, 0, {}, {}, kDefault},
    // frame of the wallpaper folder
    {"Frame1", K::Frame, "壁紙のフォルダ", 36, 756, 2748, 624, kPaleCyan, {}, kGothic9Bold},
    // the wallpaper folder
    {"Text1", K::TextBox, "", 36, 216, 2100, 336, {}, {}, kDefault, "Frame1"},
    // "参照": opens the folder chooser
    {"Command2", K::Button, "参照", 2160, 216, 516, 300, {}, {}, kDefault, "Frame1"},
    // mode: change at start-up
    {"Option1_0", K::Option, "起動時に変更", 72, 1440, 1524, 192, kTeal, kWhite, kDefault},
    // rounded box around the timed mode
    {"Shape1", K::Shape, "", 36, 1692, 2748, 444, {}, {}, kDefault},
    // mode: change by time
    {"Option1_1", K::Option, "時間で変更", 72, 1836, 1308, 192, kTeal, kWhite, kDefault},
    // caption of the interval
    {"Label1_2", K::Label, "変更時間", 1404, 1836, 732, 192, {}, kWhite, kDefault},
    // the interval in minutes
    {"Text2", K::TextBox, "", 2160, 1764, 444, 300, {}, {}, kTimes9},
    // unit of the interval
    {"Label1_1", K::Label, "分", 2592, 1836, 264, 192, {}, kWhite, kDefault},
    // "OK": accepts the settings
    {"Command3_1", K::Button, "OK", 2088, 2160, 696, 264, kCyan, {}, kDefault},
    // always on top
    {"Check1", K::CheckBox, "常に前面に表示", 108, 2196, 1632, 192, kTeal, kWhite, kDefault},
    // copyright line
    {"Label2", K::Label, "© KWZ  Tapisto", 36, 2448, 2784, 228, kCyan, {}, kTimes9Bold, nullptr, true},
    // the title, in the expanded panel
    {"Label8", K::Label, "Tapisto (Ver 2.00)", 144, 2736, 2064, 228, kGreen, kBlack, kTimesSmall, nullptr, true},
    // hidden list of the folder's bitmaps
    {"File1", K::FileList, "", 3312, 1512, 552, 432, {}, {}, kDefault},
}};

// The fields named after the captions beside them; the gauge after what it
// counts down to.
const std::array<AccessibleNameRow, 3> kNames{{
    {"SSPanel1", "次の壁紙まで"},
    {"Text1", nullptr, {"Frame1"}},
    {"Text2", nullptr, {"Label1_2", "Label1_1"}},
}};

}  // namespace

std::span<const ControlRow> form1Layout() { return kLayout; }
std::span<const AccessibleNameRow> form1AccessibleNames() { return kNames; }

}  // namespace tapisto
