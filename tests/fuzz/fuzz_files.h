// SPDX-License-Identifier: MIT
#pragma once

#include "fuzz_check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// A private folder for the whole run of a fuzz target, under $TMPDIR, removed
// at its end (by a handler that must still find the name: it is never freed).
inline const std::string& fuzzFolder()
{
    static const std::string* const path = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "tapisto-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(templ.data()));
        const auto* made = new std::string(templ);
        std::atexit([] { std::filesystem::remove_all(fuzzFolder()); });
        return made;
    }();
    return *path;
}

inline void writeFuzzFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    FUZZ_CHECK(out.good());
}

inline std::string readFuzzFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
