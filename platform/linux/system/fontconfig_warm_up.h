// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

namespace tapisto {

// Has fontconfig read its configuration and caches on a thread of its own,
// started before the application object: about 80 files here, which Qt would
// otherwise read on the window's thread at the first font it measures, while
// the window is being built. wait() before the first control is made; Qt then
// finds fontconfig ready.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void wait();

private:
    std::thread thread_;
};

}  // namespace tapisto
