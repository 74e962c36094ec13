// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/program_folder.h"

namespace tapisto {

// The folder of the running .exe (GetModuleFileNameW), UTF-8.
class Win32ProgramFolder : public ProgramFolder {
public:
    // Without a trailing backslash, except a drive's root ("C:\").
    std::string path() override;
};

}  // namespace tapisto
