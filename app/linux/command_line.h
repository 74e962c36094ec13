// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace tapisto {

// Gives the process its name, version and desktop entry id, then reads the
// command line before any window system is touched: --help and --version
// print and give 0, a bad command line prints the usage to stderr and gives 2.
// Nothing means: go on and start the program. Qt's own toolkit options
// (-platform, -display, -session, ...) are let through for QApplication.
std::optional<int> handleCommandLine(int argc, char** argv);

}  // namespace tapisto
