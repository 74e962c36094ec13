// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Delivers the pending window events, waiting at most `maxWaitMs` for one
    // to arrive, so a polling loop does not burn a core.
    virtual void yield(int maxWaitMs) = 0;
};

}  // namespace tapisto
