// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tapisto {

// The rows of a directory list and the indexes the program uses for them:
// the open directory's ancestors from the root down, the open directory,
// then its subdirectories. -1 is the open directory (its full path), -2 its
// parent and so on up; 0 .. count - 1 the subdirectories (full paths).
struct DirRows {
    std::string path;                    // the open directory, full; empty: none
    std::vector<std::string> ancestors;  // full paths, the root first
    std::vector<std::string> names;      // the subdirectories' names

    int ancestorCount() const { return int(ancestors.size()); }
    int count() const { return int(names.size()); }

    // The entry of `index`, empty outside the list; `join` gives the full
    // path of a subdirectory from the open directory and its name.
    template <typename Join>
    std::string entry(int index, Join join) const
    {
        if (path.empty())
            return {};
        if (index == -1)
            return path;
        if (index < -1) {
            const int ancestor = ancestorCount() + index + 1;
            return ancestor >= 0 ? ancestors[size_t(ancestor)] : std::string();
        }
        if (index >= count())
            return {};
        return join(path, names[size_t(index)]);
    }

    // The index of a row of the list (-1 for no row), and the row of an index.
    int indexOfRow(int row) const { return row < 0 ? -1 : row - ancestorCount() - 1; }
    int rowOfIndex(int index) const { return index + ancestorCount() + 1; }
};

}  // namespace tapisto
