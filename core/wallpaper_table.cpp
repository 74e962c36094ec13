// SPDX-License-Identifier: MIT
#include "core/wallpaper_table.h"

#include <algorithm>
#include <cmath>

#include "core/module1.h"
#include "platform/desktop.h"
#include "platform/file_list.h"
#include "platform/random_source.h"

namespace tapisto {

void LoadWallpaperTable(Module1& m, const FileList& list)
{
    WallpaperState& w = m.wallpapers;
    const int count = std::clamp(list.listCount(), 0, kWallpaperSlots);
    w.WallpaperCount = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i)
        w.WallpaperTable[i] = list.list(i);
}

int16_t PickRandomIndex(Module1& m, Platform& p)
{
    const float r = p.random.next();
    // A float times a count below 2^15 is exact in double precision, so a
    // draw just below 1 still gives less than WallpaperCount.
    const double product = double(r) * double(m.wallpapers.WallpaperCount);
    return static_cast<int16_t>(std::floor(product));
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
