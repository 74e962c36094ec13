// SPDX-License-Identifier: MIT
#pragma once

// Names made for a desktop that keeps the path it is given: a hard link (or
// a copy) of the checked picture in a folder of the program's own, and the
// tidying of the ones it no longer shows.

#include "platform/linux/image/image_file.h"

#include <optional>
#include <string>
#include <vector>

namespace tapisto::backends {

// A name made for the desktop: `path`, that is `dir`/`folder`/<name>.
struct FreshName {
    std::string path;
    std::string dir;
    std::string folder;
};

// A name for the checked `file` (found at `source`) that the desktop has
// never seen, `dir/<fresh>/name`, in the first of `dirs` that is a folder of
// the user's own (not a link, this user's) where one can be made and whose
// name `fits`: a hard link where the file system allows one, else a copy.
// Desktops that ignore a path equal to the current one (Plasma) then always
// reload, and a desktop that cannot parse the original name gets one it
// can. The fresh folder is the user's alone (0700): a picture kept private
// stays so.
std::optional<FreshName> freshName(const ImageFile& file, const std::string& source,
                                   const std::vector<std::string>& dirs, const std::string& name,
                                   bool (*fits)(const std::string&) = nullptr);

// Removes every fresh name in `dirs` but `keep` (all of them when there is
// none); only the program's own folders go: a folder of the user's, 0700,
// no link, holding at most one file and nothing else.
void pruneFreshNames(const std::vector<std::string>& dirs, const std::optional<FreshName>& keep = std::nullopt);

// Removes `name`, made for a change the desktop did not take.
void dropFreshName(const FreshName& name);

}  // namespace tapisto::backends
