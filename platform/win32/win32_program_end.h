// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/program_end.h"

namespace tapisto {

// Ends the process at once (ExitProcess): no window message, no handler,
// no save runs. The registry store has flushed what it wrote.
class Win32ProgramEnd : public ProgramEnd {
public:
    [[noreturn]] void endNow() override;
};

}  // namespace tapisto
