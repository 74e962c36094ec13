// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <vector>

#include "fake_controls.h"
#include "platform/toolkit/window_system.h"

namespace tapisto::testing {

// A window manager in memory: each window's outer corner, frame and stacking,
// the outer size taken from the fake window's client area and the frame.
class FakeWindowSystem : public WindowSystem {
public:
    // The toolkit is held by reference and must outlive this object. A null log turns note() into
    // a no-op, while positions, decorations and moves are still recorded.
    explicit FakeWindowSystem(FakeToolkit& toolkit, CallLog* log = nullptr) : toolkit_(toolkit), log_(log) {}

    struct Pos {
        int insertAfter, x, y, cx, cy;
        unsigned flags;
    };
    struct State {
        int x = 0, y = 0;
        bool tool = false, decorated = true, above = false, titleCleared = false;
    };

    bool hasWindowManager() override { return managed; }
    void makeToolWindow(WindowHandle w) override
    {
        state(w).tool = true;
        note("makeToolWindow");
    }
    void setDecorated(WindowHandle w, bool d) override
    {
        state(w).decorated = d;
        decorations.push_back(d);
        note(std::string("setDecorated ") + (d ? "1" : "0"));
    }
    void requestFrameExtents(WindowHandle) override {}
    bool waitForFrameExtents(WindowHandle, int) override { return managed; }
    FrameExtents frameExtents(WindowHandle w) override
    {
        // An unmanaged window gets undecoratedFrame even while its state says decorated, so
        // clearing managed changes the outer size without touching the state.
        return managed && state(w).decorated ? frame : undecoratedFrame;
    }
    PixelRect outerRect(WindowHandle w) override
    {
        const State& s = state(w);
        const FrameExtents f = frameExtents(w);
        const FakeWindow* win = window(w);
        // A handle with no fake window counts as a 0 by 0 client area, so the result is then the
        // frame's size alone.
        const int cw = win ? win->clientWidth() : 0, ch = win ? win->clientHeight() : 0;
        return {s.x, s.y, cw + f.left + f.right, ch + f.top + f.bottom};
    }
    void moveOuter(WindowHandle w, int x, int y) override
    {
        State& s = state(w);
        s.x = x;
        s.y = y;
        // Kept apart from positions: SetWindowPos changes the corner too but adds nothing here,
        // and moveFromOutside is recorded in neither list.
        moves.push_back({x, y});
    }
    void SetWindowPos(WindowHandle w, int after, int x, int y, int cx, int cy, unsigned flags) override
    {
        positions.push_back({after, x, y, cx, cy, flags});
        // cx, cy and flags are only recorded; the size outerRect gives still follows the client
        // area. An after value other than Topmost or NoTopmost leaves above as it was.
        State& s = state(w);
        if (after == zorder::Topmost)
            s.above = true;
        else if (after == zorder::NoTopmost)
            s.above = false;
        s.x = x;
        s.y = y;
        note("SetWindowPos");
    }
    bool startSystemMove(WindowHandle) override
    {
        ++systemMoves;
        return movesItself;
    }
    bool isAbove(WindowHandle w) override { return state(w).above; }
    void clearTitle(WindowHandle w) override { state(w).titleCleared = true; }

    // Another program (the user through the manager) moves the window.
    void moveFromOutside(WindowHandle w, int x, int y)
    {
        State& s = state(w);
        s.x = x;
        s.y = y;
        // The corner is stored first, so code run from moved() that asks for outerRect gets the
        // new position.
        if (FakeWindow* win = window(w))
            win->moved();
    }

    // The first use of a handle inserts a State with the defaults. Map references survive later
    // insertions, so outerRect can hold one while frameExtents looks up the same handle.
    State& state(WindowHandle w) { return states[w]; }

    bool managed = true;
    // A manager that moves a dragged window itself (a Wayland compositor).
    bool movesItself = false;
    int systemMoves = 0;
    // What the manager puts around a decorated and an undecorated window.
    FrameExtents frame{1, 1, 20, 1};
    FrameExtents undecoratedFrame{};
    std::map<WindowHandle, State> states;
    std::vector<Pos> positions;
    std::vector<bool> decorations;
    std::vector<std::pair<int, int>> moves;

private:
    FakeWindow* window(WindowHandle w) const
    {
        for (FakeWindow* win : toolkit_.windows)
            if (win->handle() == w)
                return win;
        return nullptr;
    }
    void note(const std::string& what)
    {
        if (log_)
            log_->push_back("windows." + what);
    }

    FakeToolkit& toolkit_;
    CallLog* log_;
};

}  // namespace tapisto::testing
