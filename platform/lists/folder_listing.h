// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tapisto {

// The file system as the list controls read it: each operating system gives
// one, and the program hands it to the toolkit. A failure throws
// NumberedError with the number of its cause: 76 path not found, 68 device
// unavailable, 70 permission denied, 75 any other.
class FolderListing {
public:
    virtual ~FolderListing() = default;

    // The names of the files in `folder` whose names match `pattern` (`*` and
    // `?`, without regard to case, several separated by `;`), sorted by name
    // without regard to case; hidden entries left out.
    virtual std::vector<std::string> matchingFiles(const std::string& folder,
                                                   const std::string& pattern) const = 0;
    // The names of the subdirectories of `folder`, sorted the same way.
    virtual std::vector<std::string> subdirectories(const std::string& folder) const = 0;
    // The roots of the volumes (or drives) there are now.
    virtual std::vector<std::string> drives() const = 0;
    // `path` made full against the current directory and cleaned, as the
    // system resolves it.
    virtual std::string fullPath(const std::string& path) const = 0;
};

}  // namespace tapisto
