// SPDX-License-Identifier: MIT
#include "platform/win32/win32_errors.h"

#include "platform/common/numbered_error.h"

#include <windows.h>

namespace tapisto::win32 {

// Sorts a Win32 error code into one of four numbered errors by its value alone; it keeps no state
// and never calls GetLastError, so the caller passes in the code it saved.
int errorNumberOf(unsigned long win32Error)
{
    switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    // A share name that is not found counts as a missing path, but an unreachable network path
    // (ERROR_BAD_NETPATH, below) as an unavailable device.
    case ERROR_BAD_NET_NAME:
        return error::PathNotFound;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_UNRECOGNIZED_MEDIA:
    case ERROR_NOT_DOS_DISK:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_REM_NOT_LIST:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return error::DeviceUnavailable;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANT_ACCESS_FILE:
        return error::PermissionDenied;
    default:
        // ERROR_SUCCESS lands here too: call this only after a failure.
        return error::PathFileAccess;
    }
}

}  // namespace tapisto::win32
