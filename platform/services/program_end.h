// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;

    // Ends the program at once: no event handler, window close or save runs.
    [[noreturn]] virtual void endNow() = 0;
};

}  // namespace tapisto
