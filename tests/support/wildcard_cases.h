// SPDX-License-Identifier: MIT
// The wildcard cases both platforms' wildcardMatches must agree on: `*` and
// `?` over characters (not bytes), without regard to case, in any script.
#pragma once

namespace tapisto::test {

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

inline constexpr WildcardCase kWildcardCases[] = {
    {"*.bmp", "a.BMP", true},      {"*.bmp", "a.bmpx", false},   {"*.bmp", "bmp", false},
    {"a*b*c", "aXXbYc", true},     {"a*b*c", "aXbY", false},     {"a?c", "abc", true},
    {"a?c", "ac", false},          {"ä*.bmp", "Ärger.BMP", true}, {"*.bmp", "壁紙.bmp", true},
    {"??.bmp", "壁紙.bmp", true},  {"*", "anything", true},
};

}  // namespace tapisto::test
