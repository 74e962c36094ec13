// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

namespace tapisto {

// Whether `name` matches the wildcard `pattern` (`*` any run of characters,
// `?` one), both folded alike by the caller. Iterative, backtracking to the
// last `*` only: linear in practice, never exponential.
template <typename Char>
bool globMatch(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name)
{
    using View = std::basic_string_view<Char>;
    size_t p = 0, n = 0;
    size_t starP = View::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP != View::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*'))
        ++p;
    return p == pattern.size();
}

// The patterns of a list separated by `;` ("*.bmp;*.dib"), each without its
// surrounding blanks; empty ones are left out.
inline std::vector<std::string_view> splitPatterns(std::string_view patterns)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t end = patterns.find(';', start);
        std::string_view part = patterns.substr(start, end == std::string_view::npos ? end : end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            out.push_back(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return out;
}

}  // namespace tapisto
