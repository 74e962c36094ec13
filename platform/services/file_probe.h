// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

// Whether a file is still there: a folder can change under the running
// program after it was listed.
class FileProbe {
public:
    virtual ~FileProbe() = default;

    // True when `path` names a file (not a folder), following links.
    virtual bool isFile(const std::string& path) = 0;
};

}  // namespace tapisto
