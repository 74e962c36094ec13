// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tapisto {

// The names of the regular files in `folder` (symbolic links to regular files
// count) whose names match `pattern`, sorted by name without regard to case.
// Names beginning with a dot are left out. The pattern uses `*` and `?`,
// matched without regard to case, and may list several patterns separated by
// `;` ("*.bmp;*.dib"). Throws NumberedError when the folder cannot be read.
std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern);

// The error number for an errno value from opening or reading a folder:
// 76 (not found), 68 (device unavailable), 70 (permission denied) or 75.
int listingErrorNumber(int errnoValue);

// Whether `name` matches the wildcard `pattern`, without regard to case.
bool wildcardMatches(const std::string& pattern, const std::string& name);

// The names of the subdirectories of `folder` (symbolic links to directories
// count), sorted by name without regard to case. Names beginning with a dot
// are left out. Throws NumberedError when the folder cannot be read.
std::vector<std::string> listSubdirectories(const std::string& folder);

// `path` made absolute against the current directory and cleaned as
// QDir::cleanPath does ("//", "." and ".." resolved, no trailing "/"), kept
// as bytes so that names that are not valid UTF-8 survive. Throws
// NumberedError when a relative path meets an unreadable current directory.
std::string absoluteCleanPath(const std::string& path);

// The roots of the valid, ready volumes of QStorageInfo::mountedVolumes().
std::vector<std::string> mountedRoots();

}  // namespace tapisto
