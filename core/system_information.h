// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tapisto {

// The caption of a processor-type code: "Pentium" for 586, empty for a code
// not in the table.
std::string cpuTypeCaption(uint32_t processorType);

// The total memory in kilobytes as "###,###" + " KByte": whole kilobytes
// grouped by three with the locale's separator, no digits at all for 0.
std::string memoryCaption(uint64_t totalBytes, const std::string& groupSeparator);

}  // namespace tapisto
