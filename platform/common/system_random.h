// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "platform/services/random_source.h"

namespace tapisto {

// Mersenne Twister draws. Until randomize() runs the sequence is the same on
// every start.
class SystemRandom : public RandomSource {
public:
    SystemRandom() = default;
    // Takes its 32-bit raw draws from `raw` instead of the generator.
    explicit SystemRandom(std::function<std::uint32_t()> raw);

    void randomize() override;
    float next() override;

    // The top 24 of 32 random bits as a float in [0, 1): exact in single
    // precision, so it can never round up to 1.
    static float fromBits(std::uint32_t raw);

private:
    std::mt19937 engine_;
    std::function<std::uint32_t()> raw_;
};

}  // namespace tapisto
