// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/system_info.h"

namespace tapisto {

// GetSystemInfo and GlobalMemoryStatusEx.
class Win32SystemInfo : public SystemInfo {
public:
    // An x86 or x64 processor gives 386, 486 or 586 by its processor level
    // (its family), as a 32-bit program on 32-bit Windows was told; a 64-bit
    // program would be told 8664, a code the caption does not know.
    uint32_t GetSystemInfo() override;
    // The whole physical memory in bytes, 64 bits wide.
    uint64_t GlobalMemoryStatus() override;

    // The code for what GetSystemInfo reported.
    static uint32_t processorType(unsigned architecture, unsigned level, uint32_t reportedType);
};

}  // namespace tapisto
