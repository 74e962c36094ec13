// SPDX-License-Identifier: MIT
// Sets the wallpaper once, the way the program does, and exits: 0 when the
// desktop shows the file, 1 otherwise. What wallpaper_bench.sh times.

#include "platform/linux/desktops/linux_desktop.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    tapisto::LinuxDesktop desktop;
    return desktop.SystemParametersInfoA(tapisto::spi::SetDeskWallpaper, 0, argv[1], 0) ? 0 : 1;
}
