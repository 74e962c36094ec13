// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace tapisto {

// Gives the process its name, version and desktop entry id, then looks for
// --help and --version before any window system is touched: they print and
// give 0 (1 when the text cannot be written). Nothing means: go on. Which
// other options are Qt's is known only once QApplication (and its window
// system plugin) has taken them, so the rest waits for checkArguments().
std::optional<int> handleCommandLine(int argc, char** argv);

// What QApplication left of the command line: anything at all is an unknown
// option or a stray argument, reported with the usage on stderr, giving 2.
std::optional<int> checkArguments(int argc, char** argv);

}  // namespace tapisto
