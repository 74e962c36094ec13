// SPDX-License-Identifier: MIT
#include "linux_system_info.h"

#include "platform/common/processor_type.h"

#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace tapisto {

uint32_t LinuxSystemInfo::processorTypeOfFamily(unsigned family)
{
    // Without the qualifier the method would call itself without end.
    return tapisto::processorTypeOfFamily(family);
}

uint32_t LinuxSystemInfo::GetSystemInfo()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 386;
    unsigned family = (eax >> 8) & 0xF;
    // The extended family counts only when the base field is full: 0xF with extended 8 gives 23.
    if (family == 0xF)
        family += (eax >> 20) & 0xFF;
    return processorTypeOfFamily(family);
#else
    return 0;  // not a code the caption knows: shown empty
#endif
}

uint64_t LinuxSystemInfo::GlobalMemoryStatus()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which the casts below would make huge.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 1048576 pages of 4096 bytes
    // give 4 GiB.
    return uint64_t(pages) * uint64_t(pageSize);
}

}  // namespace tapisto
