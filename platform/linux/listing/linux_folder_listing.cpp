// SPDX-License-Identifier: MIT
#include "platform/linux/listing/linux_folder_listing.h"

#include "platform/linux/listing/dir_listing.h"

namespace tapisto {

// Passes each folder query straight on to the matching free function of dir_listing.h. The class
// holds no state, so calls may come in any order, and a NumberedError thrown below reaches the
// caller unchanged.
std::vector<std::string> LinuxFolderListing::matchingFiles(const std::string& folder,
                                                           const std::string& pattern) const
{
    return listMatchingFiles(folder, pattern);
}

std::vector<std::string> LinuxFolderListing::subdirectories(const std::string& folder) const
{
    return listSubdirectories(folder);
}

std::vector<std::string> LinuxFolderListing::drives() const
{
    return mountedRoots();
}

std::string LinuxFolderListing::fullPath(const std::string& path) const
{
    return absoluteCleanPath(path);
}

}  // namespace tapisto
