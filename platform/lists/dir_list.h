// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace tapisto {

// The directory list: the open directory's ancestors, the open directory,
// then its subdirectories.
class DirList {
public:
    virtual ~DirList() = default;

    // Opens `path` (a directory, or a drive's text, which opens that drive's
    // root). Throws NumberedError (76 missing, 68 unavailable, 70, 75) and
    // keeps the open directory on failure. When the open directory really
    // changes, the change handler runs before this returns.
    virtual void setPath(const std::string& path) = 0;
    virtual std::string path() const = 0;
    // Subdirectories of the open directory, 0-based.
    virtual int listCount() const = 0;
    // -1 the open directory (its full path); -2 its parent, -3 the parent's
    // parent and so on; 0 .. listCount-1 the subdirectories (full paths).
    // Empty for an index outside these.
    virtual std::string list(int index) const = 0;
    // -1 right after a directory has been opened.
    virtual int listIndex() const = 0;
    // Runs when the list opens another directory, by code or by the user's
    // double-click.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace tapisto
