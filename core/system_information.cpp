// SPDX-License-Identifier: MIT
#include "core/system_information.h"

#include <cmath>

namespace tapisto {

std::string cpuTypeCaption(uint32_t processorType)
{
    switch (processorType) {
    case 386: return "i386";
    case 486: return "i486";
    case 586: return "Pentium";
    case 860: return "860";
    case 2000: return "R2000";
    case 3000: return "R3000";
    case 4000: return "R4000";
    case 21064: return "ALPHA";
    default: return "";
    }
}

std::string memoryCaption(uint64_t totalBytes, const std::string& groupSeparator)
{
    // The count is 64-bit: a 32-bit one would misreport every machine with
    // 4 GiB or more. A half kilobyte rounds away from zero.
    const auto kilobytes = static_cast<uint64_t>(std::llround(double(totalBytes) / 1024.0));
    std::string digits = kilobytes == 0 ? std::string() : std::to_string(kilobytes);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += groupSeparator;
        grouped += digits[i];
    }
    return grouped + " KByte";
}

}  // namespace tapisto
