// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/event_loop.h"

namespace tapisto {

class QtEventLoop : public EventLoop {
public:
    void yield(int maxWaitMs) override;
};

}  // namespace tapisto
