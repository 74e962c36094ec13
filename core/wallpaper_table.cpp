// SPDX-License-Identifier: MIT
#include "core/wallpaper_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/module1.h"
#include "platform/services/desktop.h"
#include "platform/lists/file_list.h"
#include "platform/services/file_probe.h"
#include "platform/services/random_source.h"

namespace tapisto {

void LoadWallpaperTable(Module1& m, const FileList& list)
{
    WallpaperState& w = m.wallpapers;
    const int count = std::clamp(list.listCount(), 0, kWallpaperSlots);
    w.WallpaperCount = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i)
        w.WallpaperTable[i] = list.list(i);
    w.NoneLeftSaid = false;
}

int16_t PickRandomIndex(Module1& m, Platform& p)
{
    const float r = p.random.next();
    // A float times a count below 2^15 is exact in double precision, so a
    // draw just below 1 still gives less than WallpaperCount.
    const double product = double(r) * double(m.wallpapers.WallpaperCount);
    return static_cast<int16_t>(std::floor(product));
}

int16_t PickExistingIndex(Module1& m, Platform& p)
{
    WallpaperState& w = m.wallpapers;
    const int16_t first = PickRandomIndex(m, p);
    if (w.WallpaperCount <= 0)
        return first;
    // A count beyond the table's slots (a chooser's OK that was refused sets
    // it) draws indices no slot holds.
    const int count = std::min<int>(w.WallpaperCount, kWallpaperSlots);
    const auto there = [&](int i) {
        return i < count && p.files.isFile(wallpaperPath(m.settings.PathName, w.WallpaperTable[i]));
    };
    if (there(first)) {
        w.NoneLeftSaid = false;
        return first;
    }
    std::vector<int16_t> left;
    for (int i = 0; i < count; ++i)
        if (i != first && there(i))
            left.push_back(static_cast<int16_t>(i));
    if (left.empty()) {
        if (!w.NoneLeftSaid) {
            // Without this the countdown would go on refilling the gauge and
            // the desktop would never change, with no word why.
            std::fprintf(stderr,
                         "tapisto: none of the %d wallpapers listed in %s is there any more; "
                         "the desktop stays as it is until the folder is chosen again\n",
                         count, m.settings.PathName.c_str());
            std::fflush(stderr);
            w.NoneLeftSaid = true;
        }
        return -1;
    }
    w.NoneLeftSaid = false;
    const double product = double(p.random.next()) * double(left.size());
    return left[std::min<size_t>(size_t(product), left.size() - 1)];
}

std::string wallpaperPath(const std::string& folder, const std::string& name)
{
    return folder + '/' + name;
}

void ApplyWallpaper(Module1& m, Platform& p, int16_t index)
{
    const WallpaperState& w = m.wallpapers;
    if (w.WallpaperCount == 0)
        return;
    if (index < 0)
        return;
    if (index >= kWallpaperSlots)  // no caller gets here; keeps the read in bounds
        return;
    const std::string path = wallpaperPath(m.settings.PathName, w.WallpaperTable[index]);
    // The path goes on as the file's real name; the result is of no use here.
    (void)p.desktop.SystemParametersInfoA(spi::SetDeskWallpaper, 0, path, 0);
}

}  // namespace tapisto
