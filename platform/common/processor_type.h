// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tapisto {

// The processor-type code of an x86 or x86-64 processor by its family (the
// processor level): 386, 486, or 586 for family 5 and later, which is what a
// 32-bit program on 32-bit Windows was told. Both platforms' system
// information map a processor this way.
constexpr uint32_t processorTypeOfFamily(unsigned family)
{
    if (family <= 3)
        return 386;
    if (family == 4)
        return 486;
    return 586;
}

}  // namespace tapisto
