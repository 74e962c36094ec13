// SPDX-License-Identifier: MIT
#pragma once

// What the window tests look at, read straight from the server on a
// connection of the test's own, independent of the layer under test.

#include <QRect>

#include <ostream>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wmtest {

struct MotifHints {
    uint32_t flags = 0, functions = 0, decorations = 0;
};

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Extents&, const Extents&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Extents& e)
    {
        return os << e.left << "," << e.right << "," << e.top << "," << e.bottom;
    }
};

class XReader {
public:
    XReader();  // $DISPLAY
    ~XReader();
    XReader(const XReader&) = delete;
    XReader& operator=(const XReader&) = delete;

    xcb_atom_t atom(const char* name);

    std::optional<MotifHints> motifHints(xcb_window_t w);
    bool hasState(xcb_window_t w, const char* state);  // in _NET_WM_STATE
    std::optional<Extents> frameExtents(xcb_window_t w);
    bool managed(xcb_window_t w);  // WM_STATE is set
    bool viewable(xcb_window_t w);
    xcb_window_t activeWindow();

    // The child of the root that holds `w`: the manager's frame, or `w`
    // itself when nothing has reparented it.
    xcb_window_t topLevelOf(xcb_window_t w);
    // A window's rectangle in root coordinates, its border included.
    QRect rectInRoot(xcb_window_t w);
    QRect frameRect(xcb_window_t w) { return rectInRoot(topLevelOf(w)); }

    // Waits on the server alone, with Qt's events left alone, until `done`.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs);

    // Asks (through the manager, as a user's move would) for the client at `p`.
    void requestMove(xcb_window_t w, QPoint p);

    // Counts the UnmapNotify events of `w` from the moment it is watched.
    void watch(xcb_window_t w);
    int unmapsSeen(xcb_window_t w);

private:
    void drain();
    std::vector<uint32_t> property32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::vector<std::pair<xcb_window_t, int>> unmaps_;
};

}  // namespace wmtest

// Readable failures.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}
