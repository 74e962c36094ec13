// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

class ProgramFolder {
public:
    virtual ~ProgramFolder() = default;

    // The folder that holds the program file, without a trailing separator.
    virtual std::string path() = 0;
};

}  // namespace tapisto
