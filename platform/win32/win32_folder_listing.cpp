// SPDX-License-Identifier: MIT
#include "platform/win32/win32_folder_listing.h"

#include "platform/win32/win32_listing.h"

namespace tapisto {

// Forwards the four FolderListing queries unchanged to free functions in win32. The class adds no
// state of its own, and results and exceptions pass straight through to the caller.
std::vector<std::string> Win32FolderListing::matchingFiles(const std::string& folder,
                                                           const std::string& pattern) const
{
    return win32::listMatchingFiles(folder, pattern);
}

std::vector<std::string> Win32FolderListing::subdirectories(const std::string& folder) const
{
    return win32::listSubdirectories(folder);
}

std::vector<std::string> Win32FolderListing::drives() const
{
    return win32::logicalDrives();
}

std::string Win32FolderListing::fullPath(const std::string& path) const
{
    return win32::fullPath(path);
}

}  // namespace tapisto
