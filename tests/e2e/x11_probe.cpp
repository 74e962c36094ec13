// SPDX-License-Identifier: MIT
#include "x11_probe.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace tapisto::testing {

namespace {
// Reads windows, properties and pixels from an X server over one xcb connection, opened by the
// constructor and closed by the destructor. Queries send a request and wait at once for its reply,
// which a unique_ptr releases with free(), as xcb requires. Most window queries go through atom()
// and property32(). Failed or absent answers come back as empty values, 0 or false. The queries
// use conn_ untested, so connected() must be true first.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> own(T* p) { return Reply<T>(p, &std::free); }
}  // namespace

X11Probe::X11Probe()
{
    int screenNumber = 0;
    conn_ = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that object still has to be
    // disconnected. Clearing conn_ makes connected() false and keeps the destructor from
    // disconnecting twice.
    if (xcb_connection_has_error(conn_)) {
        xcb_disconnect(conn_);
        conn_ = nullptr;
        return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    // The display string picks the screen: ":0.1" gives screenNumber 1, so the iterator steps once
    // past the first root.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    width_ = it.data->width_in_pixels;
    height_ = it.data->height_in_pixels;
}

X11Probe::~X11Probe()
{
    if (conn_)
        xcb_disconnect(conn_);
}

uint32_t X11Probe::atom(const char* name)
{
    // The 1 is only_if_exists: a name nobody has interned gives 0 and is not created on the
    // server.
    auto reply = own(xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 1, std::strlen(name), name), nullptr));
    return reply ? reply->atom : 0;
}

std::optional<uint32_t> X11Probe::rootPixmap(const char* atomName)
{
    const uint32_t a = atom(atomName);
    if (!a)
        return std::nullopt;
    // Lengths in the request count 32-bit units, so 1 asks for four bytes; the reply's value
    // length counts bytes.
    auto reply = own(xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, root_, a, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<uint32_t> X11Probe::rootPixel(int x, int y)
{
    auto reply = own(xcb_get_image_reply(
        conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, x, y, 1, 1, ~0u), nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) < 4)
        return std::nullopt;
    uint32_t pixel;
    std::memcpy(&pixel, xcb_get_image_data(reply.get()), 4);
    // Keeps the low 24 bits, so 0xFF336699 becomes 0x336699.
    return pixel & 0xFFFFFF;
}

QImage X11Probe::pixmapImage(uint32_t pixmap)
{
    QImage image(width_, height_, QImage::Format_RGB32);
    // Row bands keep each reply under the request limit.
    const int band = 64;
    for (int y = 0; y < height_; y += band) {
        // The last band may be shorter: a height of 1080 takes 16 bands of 64 rows, then one of
        // 56.
        const int h = std::min(band, height_ - y);
        auto reply = own(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, y, width_, h, ~0u), nullptr));
        if (!reply)
            return {};
        const uint8_t* data = xcb_get_image_data(reply.get());
        // The server may pad rows, so the row length comes from the reply, divided by this band's
        // own h.
        const int stride = xcb_get_image_data_length(reply.get()) / h;
        for (int row = 0; row < h; ++row)
            std::memcpy(image.scanLine(y + row), data + row * stride, width_ * 4);
    }
    return image;
}

std::vector<uint32_t> X11Probe::property32(uint32_t window, uint32_t property, uint32_t type)
{
    auto reply = own(xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, window, property, type, 0, 1024), nullptr));
    // A missing property has format 0, and one of another type comes back without its value; both
    // give an empty list, as does a failed request.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 12 bytes give three values. The request stops at 1024 values.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<uint32_t> X11Probe::clientsOf(int64_t pid)
{
    std::vector<uint32_t> found;
    const uint32_t pidAtom = atom("_NET_WM_PID");
    for (uint32_t w : property32(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        const auto v = property32(w, pidAtom, XCB_ATOM_CARDINAL);
        if (!v.empty() && int64_t(v[0]) == pid)
            found.push_back(w);
    }
    return found;
}

uint32_t X11Probe::transientFor(uint32_t window)
{
    const auto v = property32(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    return v.empty() ? 0 : v[0];
}

std::optional<std::vector<int>> X11Probe::frameExtents(uint32_t window)
{
    const auto v = property32(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (v.size() < 4)
        return std::nullopt;
    return std::vector<int>{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

QRect X11Probe::clientRect(uint32_t window)
{
    auto geometry = own(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr));
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to the root instead.
    auto origin = own(xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, window, root_, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QRect X11Probe::outerRect(uint32_t window)
{
    const QRect client = clientRect(window);
    const auto e = frameExtents(window).value_or(std::vector<int>{0, 0, 0, 0});
    // Extents run left, right, top, bottom, but adjusted() takes left, top, right, bottom. A
    // client at (100, 100) sized 800x600 with extents 4, 4, 30, 4 becomes (96, 70) sized 808x634.
    return client.isNull() ? client : client.adjusted(-e[0], -e[2], e[1], e[3]);
}

std::string X11Probe::title(uint32_t window)
{
    for (uint32_t property : {atom("_NET_WM_NAME"), uint32_t(XCB_ATOM_WM_NAME)}) {
        auto reply = own(xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, window, property, XCB_ATOM_ANY, 0, 1024), nullptr));
        // Type None means the property is absent, so the loop goes on to WM_NAME; a present but
        // empty name is returned as it is.
        if (reply && reply->type != XCB_ATOM_NONE)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               size_t(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

bool X11Probe::viewable(uint32_t window)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr), &std::free);
    // Viewable also needs every ancestor mapped, so a mapped window inside an unmapped parent
    // gives false.
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

uint32_t X11Probe::activeWindow()
{
    const auto v = property32(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return v.empty() ? 0 : v[0];
}

QPoint X11Probe::pointer()
{
    auto reply = own(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}

bool X11Probe::hasState(uint32_t window, const char* stateName)
{
    const uint32_t wanted = atom(stateName);
    for (uint32_t a : property32(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
        if (a == wanted)
            return true;
    return false;
}

std::optional<std::vector<uint32_t>> X11Probe::motifHints(uint32_t window)
{
    // This property uses its own name as its type, hence the same atom twice.
    const uint32_t hints = atom("_MOTIF_WM_HINTS");
    std::vector<uint32_t> v = property32(window, hints, hints);
    if (v.size() < 3)
        return std::nullopt;
    v.resize(3);
    return v;
}

}  // namespace tapisto::testing
