// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

struct xcb_connection_t;

namespace tapisto::testing {

// A small reader of the test's X server: root properties, pixels, windows.
class X11Probe {
public:
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool connected() const { return conn_ != nullptr; }
    // The pixmap id a root property names, or nothing.
    std::optional<uint32_t> rootPixmap(const char* atomName);
    // The root window's pixel at (x, y) as 0xRRGGBB.
    std::optional<uint32_t> rootPixel(int x, int y);
    // The image of a pixmap of the root's size.
    QImage pixmapImage(uint32_t pixmap);
    int rootWidth() const { return width_; }
    // The manager's clients (_NET_CLIENT_LIST) whose _NET_WM_PID is `pid`.
    std::vector<uint32_t> clientsOf(int64_t pid);
    // WM_TRANSIENT_FOR, or 0.
    uint32_t transientFor(uint32_t window);
    // _NET_FRAME_EXTENTS as left, right, top, bottom, or nothing when absent.
    std::optional<std::vector<int>> frameExtents(uint32_t window);
    // The window's inside in root coordinates.
    QRect clientRect(uint32_t window);
    // The client grown by its frame extents: the outer frame's rectangle.
    QRect outerRect(uint32_t window);
    // _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string title(uint32_t window);
    // Whether the window's _NET_WM_STATE holds the named state.
    bool hasState(uint32_t window, const char* stateName);
    // _MOTIF_WM_HINTS: flags, functions, decorations; nothing when absent.
    std::optional<std::vector<uint32_t>> motifHints(uint32_t window);
    // Mapped and visible (map state IsViewable).
    bool viewable(uint32_t window);
    // The root's _NET_ACTIVE_WINDOW, or 0.
    uint32_t activeWindow();
    // The pointer's position on the root.
    QPoint pointer();
    int rootHeight() const { return height_; }

private:
    uint32_t atom(const char* name);
    std::vector<uint32_t> property32(uint32_t window, uint32_t property, uint32_t type);
    xcb_connection_t* conn_ = nullptr;
    uint32_t root_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tapisto::testing
