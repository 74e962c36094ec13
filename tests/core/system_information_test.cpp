// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/system_information.h"

using namespace tapisto;

// Checks two text helpers with tables of inputs and expected captions: cpuTypeCaption, which knows
// exact codes only, so 587 gives an empty text although 586 is known, and memoryCaption, which
// turns a byte count into grouped kilobytes.
TEST(SystemInformation, ProcessorCaptions)
{
    const struct {
        uint32_t code;
        const char* caption;
    } cases[] = {{386, "i386"},   {486, "i486"},   {586, "Pentium"}, {860, "860"},
                 {2000, "R2000"}, {3000, "R3000"}, {4000, "R4000"},  {21064, "ALPHA"},
                 {0, ""},         {8664, ""},      {587, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(cpuTypeCaption(c.code), c.caption) << c.code;
}

TEST(SystemInformation, MemoryCaptions)
{
    // The bytes are divided by 1024 and the digits grouped in threes: 66584576 / 1024 = 65024
    // gives "65,024 KByte". Zero prints no digit at all. The separator may be longer than one
    // byte, as the no-break space is in UTF-8.
    const struct {
        uint64_t bytes;
        const char* separator;
        const char* caption;
    } cases[] = {
        {67108864, ",", "65,536 KByte"},
        {66584576, ",", "65,024 KByte"},
        {1073741824, ",", "1,048,576 KByte"},
        {655360, ",", "640 KByte"},
        {0, ",", " KByte"},
        {2147483648u, ",", "2,097,152 KByte"},    // the top bit of 32 bits set
        {17179869184u, ",", "16,777,216 KByte"},  // 16 GiB: beyond any 32-bit count
        {1024000, ",", "1,000 KByte"},
        {1022976, ",", "999 KByte"},
        {1073741824, ".", "1.048.576 KByte"},
        {1073741824, "\u00a0", "1\u00a0048\u00a0576 KByte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoryCaption(c.bytes, c.separator), c.caption) << c.bytes;
}
