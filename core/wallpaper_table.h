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
    // Whether standard error has been told that no file of the table is left.
    bool NoneLeftSaid = false;
};

// Copies the list's names, in list order, into the table. A list longer than
// the table (only start-up applies no limit) gives its first 1026 names.
void LoadWallpaperTable(Module1& m, const FileList& list);
// 0 .. WallpaperCount - 1, or 0 for an empty table. Consumes one draw.
int16_t PickRandomIndex(Module1& m, Platform& p);
// A random entry whose file is still there. The folder may have changed
// since it was listed: when the first draw's file has gone, a second draw
// chooses among those that are left. A file added since is not taken: the
// table is filled again only at start-up and by the settings panel's OK and
// the folder chooser. -1 when none is left, said once on standard error.
// An empty table gives 0, as PickRandomIndex does.
int16_t PickExistingIndex(Module1& m, Platform& p);
// Puts table entry `index` of the folder PathName on the desktop.
void ApplyWallpaper(Module1& m, Platform& p, int16_t index);

// The full path of a file of `folder`: the folder text as it stands, one
// separator, the name.
std::string wallpaperPath(const std::string& folder, const std::string& name);

}  // namespace tapisto
