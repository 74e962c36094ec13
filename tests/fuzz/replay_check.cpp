// SPDX-License-Identifier: MIT
// A target with faults planted on purpose, for the replay's own tests: an
// input that starts with "hang" never returns, one that starts with "over"
// reads one byte past its end.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.starts_with("hang")) {
        for (volatile bool forever = true; forever;) {
        }
    }
    if (input.starts_with("over")) {
        [[maybe_unused]] const volatile uint8_t past = data[size];
    }
    return 0;
}
