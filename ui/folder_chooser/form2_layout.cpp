// SPDX-License-Identifier: MIT
#include "form2_layout.h"

#include <array>

namespace tapisto {

namespace {

constexpr FontChoice kGothic9{"ＭＳ Ｐゴシック", 9, false};
constexpr FontChoice kMincho12{"ＭＳ 明朝", 12, false};
constexpr FontChoice kMincho9{"ＭＳ 明朝", 9, false};
constexpr FontChoice kMincho96{"ＭＳ 明朝", 9.6, false};
constexpr FontChoice kSystem132{"System", 13.2, false};
constexpr FontChoice kTimes132{"Times New Roman", 13.2, false};

using K = ControlKind;

const std::array<ControlRow, 12> kLayout{{
    // the drives
    {"Drive1", K::DriveList, "", 2628, 288, 2172, 276, 0x00FFFF80, {}, kGothic9},
    // the directories: ancestors, the open one, its subdirectories
    {"Dir1", K::DirList, "", 2592, 936, 2172, 1656, 0x00FFFFC0, 0x00400000, kGothic9},
    // the open directory's bitmaps; a press previews one
    {"File1", K::FileList, "", 144, 360, 2172, 2400, 0x00FFFFC0, {}, kSystem132},
    // the chosen directory, read only
    {"Text1", K::TextBox, "", 108, 3096, 3264, 300, 0x00C0FFC0, {}, kGothic9},
    // "了　解": commits the directory
    {"Command1", K::Button, "了　解", 3744, 2700, 912, 300, {}, {}, kGothic9},
    // "取り消し": cancels
    {"Command2", K::Button, "取り消し", 3744, 3096, 912, 300, {}, {}, kGothic9},
    // prints the number of bitmaps
    {"Picture1", K::Picture, "", 1368, 3420, 732, 336, 0x00FF80FF, {}, kTimes132},
    // heading of the file list
    {"Label1", K::Label, " ファイル名", 180, 108, 1692, 252, 0x00C0FFC0, {}, kMincho12},
    // heading of the drive list
    {"Label2", K::Label, " ドライブ名", 2628, 36, 1572, 252, 0x0080FF80, {}, kMincho12},
    // heading of the directory list
    {"Label3", K::Label, " ディレクトリ名", 2628, 684, 1572, 252, 0x00C0FFC0, {}, kMincho9},
    // heading of the chosen directory
    {"Label4", K::Label, "選択ディレクトリ名", 108, 2844, 2292, 252, 0x0000C000, {}, kMincho12},
    // heading of the number of bitmaps
    {"Label5", K::Label, "ファイルの数", 108, 3456, 1212, 252, 0x0080FF80, {}, kMincho96},
}};

// Each field named after the heading beside it.
const std::array<AccessibleNameRow, 5> kNames{{
    {"Drive1", nullptr, {"Label2"}},
    {"Dir1", nullptr, {"Label3"}},
    {"File1", nullptr, {"Label1"}},
    {"Text1", nullptr, {"Label4"}},
    {"Picture1", nullptr, {"Label5"}},
}};

}  // namespace

std::span<const ControlRow> form2Layout() { return kLayout; }
std::span<const AccessibleNameRow> form2AccessibleNames() { return kNames; }

}  // namespace tapisto
