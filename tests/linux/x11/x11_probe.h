// SPDX-License-Identifier: MIT
#pragma once

// What the X11 tests look at: the root window and its pixmap properties, read
// on a connection of the test's own, and the pictures they should show.

#include <QImage>
#include <QSize>

#include <xcb/xcb.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace x11test {

std::filesystem::path bmpsuite();  // empty when the test data is not there
std::vector<std::filesystem::path> bmpFiles(const std::string& folder);  // sorted

class Connection {
public:
    Connection();  // $DISPLAY
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return screen_->root; }
    uint8_t rootDepth() const { return screen_->root_depth; }
    QSize rootSize() const;
    bool alive();  // after a round trip: false once the server killed us

    xcb_atom_t atom(const char* name);
    // 0 when the property is absent.
    uint32_t pixmapProperty(const char* name);
    void setPixmapProperty(const char* name, uint32_t pixmap);
    bool pixmapExists(uint32_t pixmap);
    // A pixmap of the root's depth filled with one colour.
    uint32_t createFilledPixmap(QSize size, uint32_t pixel);

    // The ZPixmap bytes of a drawable, whatever its depth.
    std::vector<uint8_t> grabBytes(uint32_t drawable, QSize size);
    // The pixels of a drawable of depth 16 or 24, as Format_RGB32.
    QImage grab(uint32_t drawable, QSize size);
    QImage grabRootPixmap() { return grab(pixmapProperty("_XROOTPMAP_ID"), rootSize()); }
    QImage grabRootWindow() { return grab(root(), rootSize()); }

    // The server's process, found through the peer of our socket.
    int serverPid() const;

private:
    xcb_connection_t* c_;
    const xcb_screen_t* screen_;
};

// One connection for the whole test program. The server resets when its last
// client goes (retained resources do not count), which would wipe the root and
// refuse whoever connects during the reset; this connection keeps it up.
Connection& probe();

// The picture a monitor of `screen` size should show for `decoded`: covered,
// aspect kept, centred, in the root's depth, returned as Format_RGB32.
QImage expectedCover(const QImage& decoded, QSize screen, uint8_t rootDepth);

QImage decode(const std::filesystem::path& file);

// How far two pictures of equal size are apart: the mean difference per
// channel (0..255) after both are averaged over 8 x 8 blocks, so that a sub-pixel
// shift at a hard edge counts little and a wrong crop, flip, stretch or
// channel order counts a lot.
double blockDifference(const QImage& a, const QImage& b);

long residentKiB(int pid);  // VmRSS of a process
long peakResidentKiB();     // of this process

}  // namespace x11test
