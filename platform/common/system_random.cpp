// SPDX-License-Identifier: MIT
#include "platform/common/system_random.h"

#include <chrono>

namespace tapisto {

// Scales 32-bit draws from an injected function, or else from the engine, to floats; randomize()
// reseeds only the engine.
SystemRandom::SystemRandom(std::function<std::uint32_t()> raw)
    : raw_(std::move(raw))
{
}

void SystemRandom::randomize()
{
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    engine_.seed(seed);
}

float SystemRandom::next()
{
    return fromBits(raw_ ? raw_() : static_cast<std::uint32_t>(engine_()));
}

float SystemRandom::fromBits(std::uint32_t raw)
{
    // 0xFFFFFFFF gives 16777215 / 16777216, the largest result; 0x80000000 gives 0.5.
    return static_cast<float>(raw >> 8) * 0x1p-24f;
}

}  // namespace tapisto
