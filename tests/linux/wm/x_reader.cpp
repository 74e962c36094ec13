// SPDX-License-Identifier: MIT
#include "x_reader.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace wmtest {
namespace {

// XCB allocates its replies with malloc, so they must go back through std::free, not delete.
struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

XReader::XReader() : c_(xcb_connect(nullptr, nullptr))
{
    // xcb_connect returns a connection object even when it fails, never null, so the error has to
    // be asked for. That object still needs a disconnect, and it has to happen here because the
    // destructor does not run when the constructor throws.
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        throw std::runtime_error("cannot reach $DISPLAY");
    }
    // Takes the first screen of the display, whatever screen number $DISPLAY names.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
}

XReader::~XReader() { xcb_disconnect(c_); }

xcb_atom_t XReader::atom(const char* name)
{
    // The 0 means the atom is created if nobody has used the name yet, so XCB_ATOM_NONE comes back
    // only when the request itself fails.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> XReader::property32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    // The length counts 32-bit units, so at most 64 values are read and a longer property is cut
    // off without notice.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 64), nullptr));
    // An absent property gives a reply of format 0, so absent, wrongly typed and failed reads all
    // come out as an empty vector. The callers tell success by the size alone.
    if (!reply || reply->format != 32 || (type != XCB_ATOM_ANY && reply->type != type))
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // For format 32 the length is in bytes: 16 bytes of frame extents make 4 values.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<MotifHints> XReader::motifHints(xcb_window_t w)
{
    const auto v = property32(w, atom("_MOTIF_WM_HINTS"), XCB_ATOM_ANY);
    if (v.size() < 3)
        return std::nullopt;
    return MotifHints{v[0], v[1], v[2]};
}

bool XReader::hasState(xcb_window_t w, const char* state)
{
    const auto v = property32(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    return std::find(v.begin(), v.end(), atom(state)) != v.end();
}

std::optional<Extents> XReader::frameExtents(xcb_window_t w)
{
    const auto v = property32(w, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (v.size() < 4)
        return std::nullopt;
    // The property holds left, right, top, bottom, the same order as the members of Extents.
    return Extents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

// Only the presence of the property counts; its value, which also tells normal from iconic, is not
// looked at.
bool XReader::managed(xcb_window_t w) { return !property32(w, atom("WM_STATE"), XCB_ATOM_ANY).empty(); }

bool XReader::viewable(xcb_window_t w)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    // Viewable is stricter than mapped: every ancestor must be mapped too, so a client inside an
    // unmapped frame gives false.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t XReader::activeWindow()
{
    const auto v = property32(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return v.empty() ? xcb_window_t(XCB_WINDOW_NONE) : v[0];
}

xcb_window_t XReader::topLevelOf(xcb_window_t w)
{
    // Climbs one parent at a time, as a manager may nest the client several windows deep. If a
    // query fails on the way, the last window reached is returned.
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
            return w;
        w = tree->parent;
    }
}

QRect XReader::rectInRoot(xcb_window_t w)
{
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    // The origin is inside the border; the rectangle includes it.
    const int b = geometry->border_width;
    // With a border of 1 and the inside of a 240 x 120 window at (301, 201), this gives (300, 200)
    // and 242 x 122.
    return QRect(origin->dst_x - b, origin->dst_y - b, geometry->width + 2 * b, geometry->height + 2 * b);
}

void XReader::requestMove(xcb_window_t w, QPoint p)
{
    const int32_t values[] = {p.x(), p.y()};
    // The values must follow the order of the mask bits, x before y. No reply is awaited, so on
    // return the window may not have moved yet; callers wait for the result.
    xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c_);
}

void XReader::watch(xcb_window_t w)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Event masks are kept per client, so this selection leaves the one Qt made on its own
    // connection alone.
    xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
    // The focus reply is thrown away; waiting for it proves that the server has processed the
    // selection, so no later unmap is missed.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    unmaps_.emplace_back(w, 0);
}

bool XReader::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Replies read by done() may have pulled events into XCB's own queue, where poll() on the
        // socket cannot see them. Draining first counts those and frees them.
        drain();
        // Woken by the events of watched windows, else soon to look again.
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return true;
}

void XReader::drain()
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        // The top bit only marks events sent by another client with SendEvent; masking it counts
        // those too.
        if ((e->response_type & 0x7f) == XCB_UNMAP_NOTIFY) {
            const xcb_window_t gone = reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window;
            for (auto& [window, count] : unmaps_)
                if (window == gone)
                    ++count;
        }
        std::free(e);
    }
}

int XReader::unmapsSeen(xcb_window_t w)
{
    // After a round trip every event sent before it is in our queue.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    drain();
    // A window that was never watched gives 0, the same as one that was never unmapped.
    for (const auto& [window, count] : unmaps_)
        if (window == w)
            return count;
    return 0;
}

}  // namespace wmtest
