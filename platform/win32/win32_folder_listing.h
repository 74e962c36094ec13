// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lists/folder_listing.h"

namespace tapisto {

// Folders as Windows lists them (win32_listing.h); the drives are the
// logical drives. The program hands it to the toolkit for its list
// controls.
class Win32FolderListing : public FolderListing {
public:
    std::vector<std::string> matchingFiles(const std::string& folder,
                                           const std::string& pattern) const override;
    std::vector<std::string> subdirectories(const std::string& folder) const override;
    std::vector<std::string> drives() const override;
    std::string fullPath(const std::string& path) const override;
};

}  // namespace tapisto
