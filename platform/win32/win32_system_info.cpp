// SPDX-License-Identifier: MIT
#include "platform/win32/win32_system_info.h"

#include "platform/common/processor_type.h"

#include <windows.h>

namespace tapisto {

// Answers the processor and memory questions from Windows on each call, keeping nothing between
// calls; the processor's code passes through a static mapping that works on its arguments alone.
uint32_t Win32SystemInfo::processorType(unsigned architecture, unsigned level,
                                        uint32_t reportedType)
{
    if (architecture == PROCESSOR_ARCHITECTURE_INTEL || architecture == PROCESSOR_ARCHITECTURE_AMD64)
        return processorTypeOfFamily(level);
    // Other processors keep the code Windows gives.
    return reportedType;
}

uint32_t Win32SystemInfo::GetSystemInfo()
{
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return processorType(info.wProcessorArchitecture, info.wProcessorLevel, info.dwProcessorType);
}

uint64_t Win32SystemInfo::GlobalMemoryStatus()
{
    MEMORYSTATUSEX status{};
    // Windows rejects the call unless dwLength already holds the structure's size, and a failed
    // call is reported as 0 bytes.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys;
}

}  // namespace tapisto
