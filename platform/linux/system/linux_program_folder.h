#pragma once

#include "platform/program_folder.h"

namespace tapisto {

// The folder of the running executable.
class LinuxProgramFolder : public ProgramFolder {
public:
    std::string path() override;
};

}  // namespace tapisto
