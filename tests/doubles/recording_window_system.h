// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "platform/linux/x11/x11_window_system.h"

namespace tapisto::testing {

// The real window system (offscreen it places windows through Qt), with the
// stacking and frame calls recorded.
class RecordingWindowSystem : public X11WindowSystem {
public:
    struct Pos {
        int insertAfter, x, y, cx, cy;
        unsigned flags;
    };
    void SetWindowPos(WindowHandle h, int after, int x, int y, int cx, int cy, unsigned flags) override
    {
        positions.push_back({after, x, y, cx, cy, flags});
        X11WindowSystem::SetWindowPos(h, after, x, y, cx, cy, flags);
    }
    void setDecorated(WindowHandle h, bool decorated) override
    {
        decorations.push_back(decorated);
        X11WindowSystem::setDecorated(h, decorated);
    }
    std::vector<Pos> positions;
    std::vector<bool> decorations;
};

}  // namespace tapisto::testing
