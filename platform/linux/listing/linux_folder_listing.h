// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lists/folder_listing.h"

namespace tapisto {

// Folders as Linux lists them (dir_listing.h); the drives are the roots of
// the mounted volumes.
class LinuxFolderListing : public FolderListing {
public:
    std::vector<std::string> matchingFiles(const std::string& folder,
                                           const std::string& pattern) const override;
    std::vector<std::string> subdirectories(const std::string& folder) const override;
    std::vector<std::string> drives() const override;
    std::string fullPath(const std::string& path) const override;
};

}  // namespace tapisto
