// SPDX-License-Identifier: MIT
#pragma once

// The folders the Qt list controls read in the tests: the Linux listing, as
// the Linux program hands it to the toolkit.

#include "platform/linux/listing/linux_folder_listing.h"

namespace tapisto::test {

inline const FolderListing& listing()
{
    static const LinuxFolderListing instance;
    return instance;
}

}  // namespace tapisto::test
