// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "core/countdown.h"
#include "core/settings.h"
#include "core/wallpaper_table.h"
#include "platform/toolkit/cursor.h"

namespace tapisto {

class SettingsStore;
class Clock;
class ElapsedClock;
class FileProbe;
class RandomSource;
class MsgBox;
class ProgramEnd;
class ProgramFolder;
class ScreenMetrics;
class Desktop;
class SystemInfo;
class Cursor;
class EventLoop;

// The platform services the core uses; the app wires the Linux ones, the
// tests their doubles.
struct Platform {
    SettingsStore& store;
    Clock& clock;
    RandomSource& random;
    MsgBox& messageBox;
    ProgramEnd& end;
    ProgramFolder& programFolder;
    ScreenMetrics& screen;
    Desktop& desktop;
    SystemInfo& systemInfo;
    Cursor& cursor;
    EventLoop& events;
    ElapsedClock& elapsed;  // the countdown's time; `clock` is the caption's
    FileProbe& files;
};

// The program's shared state, one instance for the whole run. Every value
// starts at zero, false or the empty text.
struct Module1 {
    Settings settings;
    WallpaperState wallpapers;
    CountdownState countdown;

    int16_t SettingsOpen = 0;
    int32_t WindowWidthPx = 0;
    int32_t WindowHeightPx = 0;
    int16_t Dragging = 0;
    POINT CursorPos;
    int32_t DragOffsetX = 0;
    int32_t DragOffsetY = 0;

    std::string SavedPathName;
    int16_t SavedCount = 0;
    int16_t ChooserSyncing = 0;
};

}  // namespace tapisto
