// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lists/folder_listing.h"
#include "platform/toolkit/toolkit.h"

namespace tapisto {

// The Win32 toolkit: tool windows with native and program-drawn controls,
// thread timers and the thread's message loop. The list controls read
// folders through `listing`, as the Qt toolkit's do.
class Win32Toolkit : public Toolkit {
public:
    explicit Win32Toolkit(const FolderListing& listing);

    std::unique_ptr<Window> makeWindow(const WindowTraits& traits) override;
    std::unique_ptr<Timer> makeTimer() override;
    // GetMessage / dispatch until quit().
    int run() override;
    void quit() override;

private:
    const FolderListing& listing_;
};

}  // namespace tapisto
