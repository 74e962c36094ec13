// SPDX-License-Identifier: MIT
// A toolkit control that reads the file system of one operating system
// itself: the check must refuse it.
#include "platform/linux/listing/dir_listing.h"
#include "platform/win32/win32_listing.h"
// Nor fontconfig, which is the Linux program's, not Qt's.
#include <fontconfig/fontconfig.h>
