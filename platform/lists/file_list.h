// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

// A list of the files of one folder that match a pattern.
class FileList {
public:
    virtual ~FileList() = default;

    // Lists `path`. Throws NumberedError (76, 68, 70, 75) and keeps the old
    // listing when the folder cannot be listed.
    virtual void setPath(const std::string& path) = 0;
    virtual std::string path() const = 0;
    // A wildcard such as "*.bmp"; relists the current folder.
    virtual void setPattern(const std::string& pattern) = 0;
    virtual std::string pattern() const = 0;
    virtual int listCount() const = 0;
    // The bare file name of entry i (0-based); empty out of range.
    virtual std::string list(int index) const = 0;
    // -1 when nothing is selected.
    virtual int listIndex() const = 0;
    virtual void setListIndex(int index) = 0;
};

}  // namespace tapisto
