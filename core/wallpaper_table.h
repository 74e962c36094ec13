// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tapisto {

struct Module1;
struct Platform;
class FileList;

inline constexpr int kWallpaperSlots = 1026;

struct WallpaperState {
    // Bare file names; slots at or above WallpaperCount keep what an earlier,
    // longer listing left there.
    std::array<std::string, kWallpaperSlots> WallpaperTable;
    int16_t WallpaperCount = 0;
    int16_t CurrentIndex = 0;
};

// Copies the list's names, in list order, into the table. A list longer than
// the table (only start-up applies no limit) gives its first 1026 names.
void LoadWallpaperTable(Module1& m, const FileList& list);
// 0 .. WallpaperCount - 1, or 0 for an empty table. Consumes one draw.
int16_t PickRandomIndex(Module1& m, Platform& p);
// Puts table entry `index` of the folder PathName on the desktop.
void ApplyWallpaper(Module1& m, Platform& p, int16_t index);

// The full path of a file of `folder`: the folder text as it stands, one
// separator, the name.
std::string wallpaperPath(const std::string& folder, const std::string& name);

}  // namespace tapisto
