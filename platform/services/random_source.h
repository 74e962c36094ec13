// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Seeds the generator from the clock; done once at start-up.
    virtual void randomize() = 0;
    // The next draw, single precision, 0 <= r < 1 strictly.
    virtual float next() = 0;
};

}  // namespace tapisto
