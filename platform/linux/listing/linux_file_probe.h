// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/file_probe.h"

namespace tapisto {

// The path's bytes as the file system takes them, links followed.
class LinuxFileProbe : public FileProbe {
public:
    bool isFile(const std::string& path) override;
};

}  // namespace tapisto
