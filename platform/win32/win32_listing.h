// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tapisto::win32 {

// `path` made full the way Windows resolves it: against the current
// directory, "C:" as drive C's current directory, "." and ".." resolved,
// either slash accepted, no trailing backslash but a root's ("C:\"). Throws
// NumberedError 76 for the empty text.
std::string fullPath(const std::string& path);

// Throws the NumberedError of `folder` when it cannot be listed: 76 for a
// folder that is not there (or is a file), 68 for a drive that does not
// exist or is not ready, 70 for no access, 75 otherwise.
void checkFolder(const std::string& folder);

// The names of the files in `folder` whose names match `pattern`, sorted by
// name without regard to case. Folders, and hidden and system files, are
// left out, as Windows' own file lists leave them out. The pattern uses `*`
// and `?`, matched without regard to case against the long name only (so
// "*.bmp" does not take "a.bmpx" through its short name), and may list
// several patterns separated by `;`.
std::vector<std::string> listMatchingFiles(const std::string& folder, const std::string& pattern);

// The names of the subdirectories of `folder` (not "." or "..", nor hidden
// or system ones), sorted by name without regard to case.
std::vector<std::string> listSubdirectories(const std::string& folder);

// Whether `name` matches the wildcard `pattern`, without regard to case.
bool wildcardMatches(const std::string& pattern, const std::string& name);

// The drives Windows has, as GetLogicalDriveStrings names them: "C:\", ...
std::vector<std::string> logicalDrives();

// The root of a full path: "C:\" for "C:\x\y", "\\server\share\" for a UNC
// path; empty when it has none.
std::string rootOf(const std::string& fullPath);

// `folder` and `name` joined by one backslash ("C:\" + "x" gives "C:\x").
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace tapisto::win32
