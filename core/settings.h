// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tapisto {

struct Module1;
struct Platform;
class MainWindow;

// The persisted settings; the window's position lives in the window itself.
struct Settings {
    std::string PathName;
    int32_t IntervalTime = 0;  // minutes
    int16_t Mode_Flag = 0;     // 1 timed, 0 start-up only
    int16_t ConfFlag = 0;      // check box: 0 unticked, 1 ticked, 2 greyed
    int16_t IconFlag = 0;      // 1 mini mode
};

inline constexpr const char* kStoreApplication = "KWZ";
inline constexpr const char* kStoreSection = "Tapisto";

// Reads the seven keys in their order, placing the window at PosX/PosY.
void LoadSettings(Module1& m, Platform& p, MainWindow& window);
// Writes the seven keys in their order and puts them on disk before it
// returns, because the program may end at once afterwards. Returns whether
// the store took them; no caller needs to look.
bool SaveSettings(Module1& m, Platform& p, MainWindow& window);

}  // namespace tapisto
