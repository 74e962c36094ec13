// SPDX-License-Identifier: MIT
#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/conversions.h"

using namespace tapisto;

// Pins down how text, numbers and pixels convert into each other, mostly through tables of an
// input and its exact result. Reading text comes in two kinds: leadingNumber takes what it can
// from the front and falls back to 0, while textToNumber refuses anything that is not wholly a
// number. The rest covers rounding, clamping and printing, and the printed floats are read back
// through leadingNumber to close the circle.
TEST(LeadingNumber, ReadsTheLeadingNumberOfATable)
{
    // Blanks, tabs and line feeds are skipped even between digits, so "1\t2\n3" is 123. Reading
    // stops at the first character that cannot continue the number, and an exponent without digits
    // is dropped: "2e+" is 2.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"10", 10},        {"10.5", 10.5},    {" 7", 7},          {"15min", 15},
        {"abc", 0},        {"", 0},           {"1 2", 12},        {"1\t2\n3", 123},
        {"- 5", -5},       {"+3", 3},         {".5", 0.5},        {"-.25", -0.25},
        {"1e3", 1000},     {"1E+2", 100},     {"25e-1", 2.5},     {"2e", 2},
        {"2e+", 2},        {"1,5", 1},        {"1.2.3", 1.2},     {"-", 0},
        {".", 0},          {"0x10", 0},       {"１２", 0},        {"12\r", 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LeadingNumber, HugeExponentsGiveInfinityOrZero)
{
    EXPECT_EQ(leadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("1e-400"), 0.0);
}

TEST(LeadingNumber, APointWhateverTheLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The copy is needed because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_DOUBLE_EQ(leadingNumber("10.5"), 10.5);
    EXPECT_DOUBLE_EQ(leadingNumber("10,5"), 10);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Rounding, HalfGoesToEvenAndOutOfRangeSaturates)
{
    // Ties go to the even neighbour: 10.5 gives 10 but 11.5 gives 12. Each width clamps at its own
    // limits, so 99999 survives in 32 bits and becomes 32767 in 16. NaN gives 0.
    const struct {
        double value;
        int32_t expected32;
        int16_t expected16;
    } cases[] = {
        {10.5, 10, 10},
        {11.5, 12, 12},
        {94.5, 94, 94},
        {95.5, 96, 96},
        {0.5, 0, 0},
        {1.5, 2, 2},
        {-0.5, 0, 0},
        {-1.5, -2, -2},
        {10.4999, 10, 10},
        {99999, 99999, 32767},
        {-99999, -99999, -32768},
        {1e12, 2147483647, 32767},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1, -32768},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToInt32(c.value), c.expected32) << c.value;
        EXPECT_EQ(roundToInt16(c.value), c.expected16) << c.value;
    }
}

TEST(Single, SaturatesBeyondTheFloatRange)
{
    EXPECT_EQ(toSingle(1e300), FLT_MAX);
    // Infinity is clamped as well, so the result is always finite here.
    EXPECT_EQ(toSingle(-std::numeric_limits<double>::infinity()), -FLT_MAX);
    EXPECT_EQ(toSingle(100.1), 100.1f);
}

TEST(DecimalText, NoLeadingBlankAndAPoint)
{
    EXPECT_EQ(decimalText(int32_t(10)), "10");
    EXPECT_EQ(decimalText(int32_t(-120)), "-120");
    EXPECT_EQ(decimalText(100.0f), "100");
    EXPECT_EQ(decimalText(-120.0f), "-120");
    EXPECT_EQ(decimalText(100.5f), "100.5");
    EXPECT_EQ(decimalText(0.1f), "0.1");
    EXPECT_EQ(decimalText(-0.0f), "0");
    // Every float reads back unchanged, the largest included.
    for (float v : {1234.567f, -0.001f, 3e-5f, FLT_MAX, 16777217.0f})
        EXPECT_EQ(toSingle(leadingNumber(decimalText(v))), v) << decimalText(v);
}

TEST(Twips, ToPixelsRoundsHalfToEven)
{
    EXPECT_EQ(twipsToPixels(2844, 15), 190);   // 189.6
    EXPECT_EQ(twipsToPixels(22.5f, 15), 2);    // 1.5
    EXPECT_EQ(twipsToPixels(37.5f, 15), 2);    // 2.5
    EXPECT_EQ(twipsToPixels(-120, 15), -8);
    EXPECT_EQ(twipsToPixels(FLT_MAX, 15), 2147483647);
    // Zero twips per pixel yields 0 instead of a division by zero.
    EXPECT_EQ(twipsToPixels(100, 0), 0);
}

TEST(TextToNumber, AcceptsOnlyAWholeNumber)
{
    // An empty optional means refused. Blanks around the number are allowed but not inside it, and
    // "10min" or "1e" fails here although leadingNumber would read a number from either.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1", 1},       {"1200", 1200},   {" 0.5 ", 0.5}, {"1200.5", 1200.5}, {"-3", -3},
        {"1e3", 1000},  {"2.5E-1", 0.25}, {"abc", {}},    {"", {}},           {"  ", {}},
        {"10min", {}},  {"1 0", {}},      {"1,5", {}},    {".", {}},          {"1e", {}},
        {"+", {}},      {"１０", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToNumber(c.text), c.expected) << '"' << c.text << '"';
}
