// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tapisto {

// What the command line asks for, when it asks for anything but a start:
// the text for the standard output or the standard error (UTF-8, Windows'
// line ends) and the exit code.
struct CommandLineAnswer {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// The options as on Linux: -h/--help and -v/--version print and give 0;
// anything else prints the usage to the standard error and gives 2, even
// beside --help. Nothing means: go on and start the program. `arguments`
// are those after the program's name.
std::optional<CommandLineAnswer> parseCommandLine(const std::vector<std::string>& arguments);

// Reads the process's own command line and answers it where the program
// was started from (see command_line.cpp); gives the exit code, or nothing
// to go on and start the program.
std::optional<int> handleCommandLine();

}  // namespace tapisto
