// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/services/program_folder.h"

namespace tapisto {

// The program's own folder: the folder of the running executable, except
// for an installed copy. An executable in <prefix>/bin/ next to an existing
// <prefix>/share/tapisto/wallpapers/ takes that folder, since bin/ holds no
// bitmaps.
class LinuxProgramFolder : public ProgramFolder {
public:
    std::string path() override;

    // The rule above for an executable in `executableFolder`.
    static std::string forExecutableFolder(const std::string& executableFolder);
};

}  // namespace tapisto
