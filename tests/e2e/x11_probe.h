#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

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
    int rootHeight() const { return height_; }

private:
    uint32_t atom(const char* name);
    xcb_connection_t* conn_ = nullptr;
    uint32_t root_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tapisto::testing
