#include "x11_probe.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace tapisto::testing {

namespace {
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> own(T* p) { return Reply<T>(p, &std::free); }
}  // namespace

X11Probe::X11Probe()
{
    int screenNumber = 0;
    conn_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn_)) {
        xcb_disconnect(conn_);
        conn_ = nullptr;
        return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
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
    auto reply = own(xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 1, std::strlen(name), name), nullptr));
    return reply ? reply->atom : 0;
}

std::optional<uint32_t> X11Probe::rootPixmap(const char* atomName)
{
    const uint32_t a = atom(atomName);
    if (!a)
        return std::nullopt;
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
    return pixel & 0xFFFFFF;
}

QImage X11Probe::pixmapImage(uint32_t pixmap)
{
    QImage image(width_, height_, QImage::Format_RGB32);
    // Row bands keep each reply under the request limit.
    const int band = 64;
    for (int y = 0; y < height_; y += band) {
        const int h = std::min(band, height_ - y);
        auto reply = own(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, y, width_, h, ~0u), nullptr));
        if (!reply)
            return {};
        const uint8_t* data = xcb_get_image_data(reply.get());
        const int stride = xcb_get_image_data_length(reply.get()) / h;
        for (int row = 0; row < h; ++row)
            std::memcpy(image.scanLine(y + row), data + row * stride, width_ * 4);
    }
    return image;
}

}  // namespace tapisto::testing
