// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/system_info.h"

namespace tapisto {

class LinuxSystemInfo : public SystemInfo {
public:
    uint32_t GetSystemInfo() override;
    uint64_t GlobalMemoryStatus() override;

    // 386, 486 or 586 (family 5 and later) from an x86 CPU family.
    static uint32_t processorTypeOfFamily(unsigned family);
};

}  // namespace tapisto
