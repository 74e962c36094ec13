// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto::win32 {

// The error number for a Win32 error code from opening or listing a folder
// or a drive: 76 (not found), 68 (device unavailable), 70 (permission
// denied), or 75 for anything else.
int errorNumberOf(unsigned long win32Error);

}  // namespace tapisto::win32
