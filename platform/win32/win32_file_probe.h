// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/file_probe.h"

namespace tapisto {

// Through the wide call, so a name outside the code page is found too.
class Win32FileProbe : public FileProbe {
public:
    bool isFile(const std::string& path) override;
};

}  // namespace tapisto
