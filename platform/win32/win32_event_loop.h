// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/event_loop.h"

struct tagMSG;  // MSG of <windows.h>

namespace tapisto {

// The thread's message queue: waits for a message (or the deadline), then
// dispatches everything pending.
class Win32EventLoop : public EventLoop {
public:
    void yield(int maxWaitMs) override;

    // Dispatches one message, as the program's message loop does: dialog
    // navigation for the window it belongs to, then the window procedure.
    static void dispatch(::tagMSG& message);
};

}  // namespace tapisto
