// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tapisto {

// The processor and memory facts the window shows.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // The processor-type code: 386, 486 or 586 for the x86 families, or a
    // code outside the known ones elsewhere.
    virtual uint32_t GetSystemInfo() = 0;
    // The machine's total physical memory in bytes.
    virtual uint64_t GlobalMemoryStatus() = 0;
};

}  // namespace tapisto
