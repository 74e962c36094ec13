// SPDX-License-Identifier: MIT
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/linux/system/linux_system_info.h"

using namespace tapisto;

// Checks LinuxSystemInfo on two points: the processor code it derives from a CPU family, and its
// memory total against /proc/meminfo.
TEST(LinuxSystemInfo, ProcessorTypeFromTheCpuFamily)
{
    // The expected code stops rising at family 5, so 25 still gives 586.
    const struct {
        unsigned family;
        uint32_t code;
    } cases[] = {{3, 386}, {4, 486}, {5, 586}, {6, 586}, {15, 586}, {25, 586}};
    for (const auto& c : cases)
        EXPECT_EQ(LinuxSystemInfo::processorTypeOfFamily(c.family), c.code) << c.family;
}

TEST(LinuxSystemInfo, TotalMemoryIsTheKernelsWholeCount)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    uint64_t kilobytes = 0;
    while (std::getline(meminfo, line))
        if (line.rfind("MemTotal:", 0) == 0)
            std::istringstream(line.substr(9)) >> kilobytes;
    // Zero means no MemTotal line was parsed, leaving nothing to compare with.
    ASSERT_GT(kilobytes, 0u);
    // Whole, even beyond 4 GiB: no 32-bit truncation.
    EXPECT_EQ(LinuxSystemInfo().GlobalMemoryStatus(), kilobytes * 1024);
}
