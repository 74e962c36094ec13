// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tapisto {

struct Module1;
struct Platform;
class MainWindow;

inline constexpr float kCompactHeightTwips = 940;

// The whole start-up, run by the main window's load event.
void Form_Load(Module1& m, Platform& p, MainWindow& window);
// The Exit button: asks, saves and ends at once on OK.
void ConfirmExit(Module1& m, Platform& p, MainWindow& window);
// The main window is being closed from outside: saves; never cancels.
void Form_QueryUnload(Module1& m, Platform& p, MainWindow& window, int16_t& Cancel,
                      int16_t& UnloadMode);

// WindowWidthPx/WindowHeightPx from the window's outer size.
void MeasureWindow(Module1& m, Platform& p, const MainWindow& window);

}  // namespace tapisto
