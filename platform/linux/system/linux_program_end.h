// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/program_end.h"

namespace tapisto {

// Ends the process on the spot: the standard streams are flushed, nothing
// else runs (no atexit handlers, destructors, window close or save).
class LinuxProgramEnd : public ProgramEnd {
public:
    [[noreturn]] void endNow() override;
};

}  // namespace tapisto
