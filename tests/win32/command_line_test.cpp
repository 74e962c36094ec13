// SPDX-License-Identifier: MIT
#include "app/win32/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tapisto {
namespace {

// Only the first line of the usage is fixed here. The option list after it is looked at in
// UsageNamesBothOptions.
const std::string usageStart = "Usage: tapisto [options]\r\n";

struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string outStart;  // what the standard output starts with ("" = nothing)
    std::string errStart;  // the same for the standard error
};

// As the Linux program answers: help and version on the standard output,
// every fault with the usage on the standard error and 2, a fault beside
// --help or --version included.
const Case cases[] = {
    {{"--help"}, 0, usageStart, ""},
    {{"-h"}, 0, usageStart, ""},
    {{"--version"}, 0, "tapisto " TAPISTO_VERSION "\r\n", ""},
    {{"-v"}, 0, "tapisto " TAPISTO_VERSION "\r\n", ""},
    {{"--help", "--version"}, 0, usageStart, ""},
    {{"--bogus"}, 2, "", "tapisto: unknown option '--bogus'\r\n" + usageStart},
    {{"--bogus=1"}, 2, "", "tapisto: unknown option '--bogus=1'\r\n" + usageStart},
    {{"-x"}, 2, "", "tapisto: unknown option '-x'\r\n" + usageStart},
    {{"-hv"}, 2, "", "tapisto: unknown option '-hv'\r\n" + usageStart},
    {{"--help-all"}, 2, "", "tapisto: unknown option '--help-all'\r\n" + usageStart},
    {{"---"}, 2, "", "tapisto: unknown option '---'\r\n" + usageStart},
    {{"--version", "--bogus"}, 2, "", "tapisto: unknown option '--bogus'\r\n"},
    {{"stray"}, 2, "", "tapisto: unexpected argument 'stray'\r\n" + usageStart},
    {{"-"}, 2, "", "tapisto: unexpected argument '-'\r\n"},
    {{"--", "--help"}, 2, "", "tapisto: unexpected argument '--help'\r\n"},
    {{"日本語"}, 2, "", "tapisto: unexpected argument '日本語'\r\n"},
};

// Short options are not combined, so "-hv" is one unknown option, and after "--" even "--help" is
// a plain argument.
TEST(CommandLine, AnswersAsOnLinux)
{
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += " " + a;
        SCOPED_TRACE("tapisto" + shown);
        const auto answer = parseCommandLine(c.arguments);
        // An answer means the program prints it and ends instead of starting. This must stop the
        // test on failure, as the lines below dereference it.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->exitCode, c.exitCode);
        EXPECT_EQ(answer->out.substr(0, c.outStart.size()), c.outStart);
        // An empty expected start matches any output, so the prefix check alone would prove
        // nothing for it. Comparing emptiness as well makes "" mean that the stream stays silent.
        EXPECT_EQ(answer->out.empty(), c.outStart.empty());
        EXPECT_EQ(answer->err.substr(0, c.errStart.size()), c.errStart);
        EXPECT_EQ(answer->err.empty(), c.errStart.empty());
    }
}

TEST(CommandLine, StartsTheProgramWithoutOptions)
{
    EXPECT_FALSE(parseCommandLine({}).has_value());
    // A lone "--" ends the options and leaves no argument after it, so the program starts as if
    // called with nothing.
    EXPECT_FALSE(parseCommandLine({"--"}).has_value());
}

TEST(CommandLine, UsageNamesBothOptions)
{
    const std::string usage = parseCommandLine({"--help"})->out;
    EXPECT_NE(usage.find("-h, --help"), std::string::npos);
    EXPECT_NE(usage.find("-v, --version"), std::string::npos);
    // Windows' line ends only.
    for (size_t i = 0; i < usage.size(); ++i) {
        // Each line feed must follow a carriage return. Testing i > 0 first keeps i - 1 from
        // wrapping round when the text begins with a line feed.
        if (usage[i] == '\n')
            EXPECT_TRUE(i > 0 && usage[i - 1] == '\r') << "at " << i;
    }
}

}  // namespace
}  // namespace tapisto
