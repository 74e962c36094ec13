// SPDX-License-Identifier: MIT
#include "platform/linux/x11/x11_window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tapisto {
namespace {

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const noexcept { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// _MOTIF_WM_HINTS is five CARD32: flags, functions, decorations, input mode, status.
constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmHintsDecorations = 1u << 1;
constexpr uint32_t kMwmFuncMove = 1u << 2;
constexpr uint32_t kMwmFuncClose = 1u << 5;
// Moved, not resized; and closed from outside: KWin drops _NET_CLOSE_WINDOW
// (the task manager's close, Alt+F4, a logout) for a window that does not
// allow it.
constexpr uint32_t kToolFunctions = kMwmFuncMove | kMwmFuncClose;
constexpr uint32_t kMwmDecorBorder = 1u << 1;
constexpr uint32_t kMwmDecorTitle = 1u << 3;

constexpr uint32_t kStateRemove = 0;
constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;

// WM_NORMAL_HINTS: flags first, win_gravity at index 17 when PWinGravity is set.
constexpr uint32_t kPWinGravity = 1u << 9;
constexpr size_t kWinGravityIndex = 17;

// How long to wait for the window manager before going on without it; it
// answers in a round trip or two, so only a hung one costs this much.
constexpr int kWindowManagerTimeoutMs = 500;
// How long a frame that is to come or go is waited for.
constexpr int kFrameChangeTimeoutMs = 2000;
// Wakes the wait now and then, for changes that bring us no event.
constexpr int kRecheckMs = 20;
// A manager that answers a move with the window somewhere else has refused
// it; this long it may still be answering an earlier request of ours.
constexpr int kRefusedMoveSettleMs = 50;

enum AtomId {
    MotifWmHints,
    NetWmState,
    NetWmStateAbove,
    NetWmStateSkipTaskbar,
    NetWmStateSkipPager,
    NetFrameExtents,
    NetRequestFrameExtents,
    NetActiveWindow,
    NetSupportingWmCheck,
    NetSupported,
    WmState,
    AtomCount
};

constexpr std::array<const char*, AtomCount> kAtomNames = {
    "_MOTIF_WM_HINTS",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_SUPPORTED",
    "WM_STATE",
};

QWindow* qtWindow(WindowHandle handle)
{
    if (!qGuiApp)
        return nullptr;
    // Only windows that already have a native window: winId() would create one.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == handle)
            return w;
    return nullptr;
}

QPoint toLogical(QWindow* w, QPoint native)
{
    const qreal ratio = w->devicePixelRatio();
    return QPoint(qRound(native.x() / ratio), qRound(native.y() / ratio));
}

QSize toLogical(QWindow* w, QSize native)
{
    const qreal ratio = w->devicePixelRatio();
    return QSize(qRound(native.width() / ratio), qRound(native.height() / ratio));
}

}  // namespace

// Our own connection to the server Qt uses, its atoms, and what it has heard.
class X11WindowSystem::Server {
public:
    // Null when Qt is not on X11, or this process cannot reach Qt's server.
    static std::unique_ptr<Server> open()
    {
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return nullptr;
        int screen = 0;
        Connection c(xcb_connect(nullptr, &screen));
        if (xcb_connection_has_error(c.get()))
            return nullptr;
        // $DISPLAY need not be the display Qt was given: an atom that Qt's
        // connection creates must already exist on ours. (One atom per process
        // stays on the server; atoms are never freed.)
        const std::string probe = "_TAPISTO_WINDOW_SYSTEM_" + std::to_string(getpid());
        xcb_connection_t* qt = x11->connection();
        Reply<xcb_intern_atom_reply_t> theirs(xcb_intern_atom_reply(
            qt, xcb_intern_atom(qt, 0, probe.size(), probe.c_str()), nullptr));
        Reply<xcb_intern_atom_reply_t> ours(xcb_intern_atom_reply(
            c.get(), xcb_intern_atom(c.get(), 1, probe.size(), probe.c_str()), nullptr));
        if (!theirs || !ours || ours->atom == XCB_ATOM_NONE || ours->atom != theirs->atom)
            return nullptr;
        return std::unique_ptr<Server>(new Server(std::move(c), screen));
    }

    xcb_connection_t* c() const { return c_.get(); }
    xcb_atom_t atom(AtomId id) const { return atoms_[id]; }
    xcb_window_t root() const { return root_; }

    std::vector<uint32_t> property32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c(), xcb_get_property(c(), 0, w, property, type, 0, 64), nullptr));
        if (!reply || reply->format != 32 || reply->type != type)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    void replace32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::vector<uint32_t>& values)
    {
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, w, property, type, 32, values.size(), values.data());
    }

    // An EWMH request: a client message about `w` sent to the root.
    void tellWindowManager(xcb_window_t w, xcb_atom_t type, std::array<uint32_t, 5> data)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(c(), 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c());
    }

    bool hasWindowManager()
    {
        // ICCCM: the manager owns WM_S<screen>. EWMH managers also keep a
        // check window that names itself.
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c(), xcb_get_selection_owner(c(), wmSelection_), nullptr));
        if (owner && owner->owner != XCB_WINDOW_NONE)
            return true;
        const auto check = property32(root_, atom(NetSupportingWmCheck), XCB_ATOM_WINDOW);
        if (check.empty() || check[0] == XCB_WINDOW_NONE)
            return false;
        const auto self = property32(check[0], atom(NetSupportingWmCheck), XCB_ATOM_WINDOW);
        return !self.empty() && self[0] == check[0];
    }

    // Whether the running manager lists `a` in _NET_SUPPORTED: what it does
    // not list it will not answer, so nothing is waited for there.
    bool supported(xcb_atom_t a)
    {
        const auto list = property32(root_, atom(NetSupported), XCB_ATOM_ATOM);
        return std::find(list.begin(), list.end(), a) != list.end();
    }

    // The window manager has taken the window in (it sets WM_STATE then).
    bool managed(xcb_window_t w)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c(), xcb_get_property(c(), 0, w, atom(WmState), XCB_ATOM_ANY, 0, 1), nullptr));
        return reply && reply->type != XCB_ATOM_NONE;
    }

    // A managed window asked to have no decorations and sitting straight on
    // the root has no frame, whatever its _NET_FRAME_EXTENTS still say:
    // mutter leaves the old extents when it takes the frame away.
    bool frameGone(xcb_window_t w)
    {
        const auto hints = property32(w, atom(MotifWmHints), atom(MotifWmHints));
        if (hints.size() < 3 || !(hints[0] & kMwmHintsDecorations) || hints[2] != 0 || !managed(w))
            return false;
        return onRoot(w);
    }

    bool onRoot(xcb_window_t w)
    {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c(), xcb_query_tree(c(), w), nullptr));
        return tree && tree->parent == tree->root;
    }

    // The window's own X border: managers that draw no frame (dwm) give the
    // client one, and it is part of the outer rectangle.
    int borderWidth(xcb_window_t w)
    {
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c(), xcb_get_geometry(c(), w), nullptr));
        return geometry ? geometry->border_width : 0;
    }

    // The client area in root coordinates. Both questions go out together,
    // the origin asked against our screen's root; a window on another
    // screen is asked again against its own.
    std::optional<PixelRect> clientRect(xcb_window_t w)
    {
        const auto geometryCookie = xcb_get_geometry(c(), w);
        const auto originCookie = xcb_translate_coordinates(c(), w, root_, 0, 0);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c(), geometryCookie, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c(), originCookie, nullptr));
        if (!geometry)
            return std::nullopt;
        if (geometry->root != root_)
            origin.reset(xcb_translate_coordinates_reply(
                c(), xcb_translate_coordinates(c(), w, geometry->root, 0, 0), nullptr));
        if (!origin)
            return std::nullopt;
        return PixelRect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    // The window's own border and the frame the manager says it drew around
    // it (left, right, top, bottom; none yet: empty), in one round trip.
    std::pair<int, std::vector<uint32_t>> borderAndExtents(xcb_window_t w)
    {
        const auto geometryCookie = xcb_get_geometry(c(), w);
        const auto extentsCookie = xcb_get_property(c(), 0, w, atom(NetFrameExtents), XCB_ATOM_CARDINAL, 0, 64);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c(), geometryCookie, nullptr));
        Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(c(), extentsCookie, nullptr));
        const int border = geometry ? geometry->border_width : 0;
        if (!extents || extents->format != 32 || extents->type != XCB_ATOM_CARDINAL)
            return {border, {}};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        return {border, std::vector<uint32_t>(data, data + xcb_get_property_value_length(extents.get()) / 4)};
    }

    // Asks for the events the waits below need, once per window.
    void watch(xcb_window_t w)
    {
        if (!watched_.insert(w).second)
            return;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c(), w, XCB_CW_EVENT_MASK, &mask);
    }

    // How many times `property` of `w` has changed since we watched it,
    // counting everything the server has sent up to now.
    uint64_t changesSoFar(xcb_window_t w, xcb_atom_t property)
    {
        catchUp();
        return changes(w, property);
    }

    // Takes in every event the server has sent up to now.
    void catchUp()
    {
        roundTrip();
        drain(false);
    }

    uint64_t changes(xcb_window_t w, xcb_atom_t property) const
    {
        const auto it = changes_.find({w, property});
        return it == changes_.end() ? 0 : it->second;
    }

    void roundTrip() { std::free(xcb_get_input_focus_reply(c(), xcb_get_input_focus(c()), nullptr)); }

    // Waits, handling our events, until `done()` holds or the time is up.
    template <class Done>
    bool waitUntil(int timeoutMs, Done done)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            drain(false);
            if (done())
                return true;
            if (xcb_connection_has_error(c()))
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            // done() may have read events off the socket along with its replies.
            if (drain(true) > 0)
                continue;
            pollfd fd{xcb_get_file_descriptor(c()), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), kRecheckMs)));
        }
    }

    // Whether state changes must go through the window manager: once it has taken
    // the window in. A window Qt has asked to map but the manager has not taken yet
    // is waited for, as a property written then could be read too late.
    bool managedNow(xcb_window_t w)
    {
        if (managed(w))
            return true;
        if (!hasWindowManager())
            return false;
        QWindow* q = qtWindow(w);
        if (!q || !q->isVisible())
            return false;
        return waitUntil(kWindowManagerTimeoutMs, [&] { return managed(w); });
    }

    // Adds or removes up to two _NET_WM_STATE atoms: in the property while the
    // window is not managed, else by asking the window manager and waiting for
    // it to rewrite the property accordingly and for `alsoDone`. Managers
    // handle requests in order, so whatever was asked of them before is done.
    void changeStates(xcb_window_t w, uint32_t action, xcb_atom_t first, xcb_atom_t second = XCB_ATOM_NONE)
    {
        changeStates(w, action, first, second, [] { return true; });
    }

    template <class AlsoDone>
    void changeStates(xcb_window_t w, uint32_t action, xcb_atom_t first, xcb_atom_t second, AlsoDone alsoDone)
    {
        const auto reflected = [&] {
            for (xcb_atom_t a : {first, second})
                if (a != XCB_ATOM_NONE && hasState(w, a) != (action == kStateAdd))
                    return false;
            return true;
        };
        if (managedNow(w)) {
            const uint64_t before = changesSoFar(w, atom(NetWmState));
            tellWindowManager(w, atom(NetWmState), {action, first, second, kSourceApplication, 0});
            // A manager that does not know a state leaves the property alone.
            const bool answers = supported(atom(NetWmState)) && supported(first) &&
                                 (second == XCB_ATOM_NONE || supported(second));
            if (answers)
                waitUntil(kWindowManagerTimeoutMs,
                          [&] { return changes(w, atom(NetWmState)) > before && reflected() && alsoDone(); });
            return;
        }
        std::vector<uint32_t> states = property32(w, atom(NetWmState), XCB_ATOM_ATOM);
        for (xcb_atom_t a : {first, second}) {
            if (a == XCB_ATOM_NONE)
                continue;
            std::erase(states, a);
            if (action == kStateAdd)
                states.push_back(a);
        }
        replace32(w, atom(NetWmState), XCB_ATOM_ATOM, states);
        roundTrip();  // in place before Qt, on its own connection, maps the window
    }

    bool hasState(xcb_window_t w, xcb_atom_t state)
    {
        const auto states = property32(w, atom(NetWmState), XCB_ATOM_ATOM);
        return std::find(states.begin(), states.end(), state) != states.end();
    }

    std::map<xcb_window_t, uint64_t> extentsRequested;  // change count when asked
    // Synthetic ConfigureNotify events seen per window, and the last one's
    // count and client corner.
    std::map<xcb_window_t, uint64_t> configuresTold;
    std::map<xcb_window_t, std::pair<uint64_t, QPoint>> lastToldCorner;
    // Windows whose last move the manager refused (it keeps the window where
    // it wants it, as sway does with a floating window).
    std::set<xcb_window_t> movesRefused;
    // Windows whose frame the manager has just taken away or given back: the
    // corner seen then is not yet the manager's last word on it.
    std::set<xcb_window_t> frameJustChanged;

private:
    Server(Connection connection, int screen) : c_(std::move(connection))
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_.get()));
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;

        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
        for (size_t i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(c(), 0, std::strlen(kAtomNames[i]), kAtomNames[i]);
        const std::string selection = "WM_S" + std::to_string(screen);
        const auto selectionCookie = xcb_intern_atom(c(), 0, selection.size(), selection.c_str());
        for (size_t i = 0; i < AtomCount; ++i) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c(), cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c(), selectionCookie, nullptr));
        wmSelection_ = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    int drain(bool queuedOnly)
    {
        int count = 0;
        while (xcb_generic_event_t* event = queuedOnly ? xcb_poll_for_queued_event(c()) : xcb_poll_for_event(c())) {
            take(event);
            std::free(event);
            ++count;
        }
        return count;
    }

    void take(const xcb_generic_event_t* event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            ++changes_[{e->window, e->atom}];
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            // The manager's word on where the window is: synthetic, in root
            // coordinates (ICCCM).
            if (event->response_type & 0x80)
                lastToldCorner[e->window] = {++configuresTold[e->window], QPoint(e->x, e->y)};
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t w = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
            watched_.erase(w);
            extentsRequested.erase(w);
            configuresTold.erase(w);
            lastToldCorner.erase(w);
            movesRefused.erase(w);
            frameJustChanged.erase(w);
            std::erase_if(changes_, [w](const auto& entry) { return entry.first.first == w; });
            break;
        }
        default:  // errors (a window gone meanwhile) and the rest: the waits re-read the server
            break;
        }
    }

    Connection c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, AtomCount> atoms_{};
    xcb_atom_t wmSelection_ = XCB_ATOM_NONE;
    std::set<xcb_window_t> watched_;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, uint64_t> changes_;
};

X11WindowSystem::X11WindowSystem() : x_(Server::open()) {}

X11WindowSystem::~X11WindowSystem() = default;

std::vector<PixelRect> X11WindowSystem::monitors()
{
    if (!x_)
        return {};
    xcb_connection_t* c = x_->c();
    // RandR 1.5 monitors are what the user sees, split screens and all;
    // without them the root is one monitor.
    const auto* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            Reply<xcb_randr_get_monitors_reply_t> reply(
                xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, x_->root(), 1), nullptr));
            std::vector<PixelRect> found;
            if (reply)
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                     xcb_randr_monitor_info_next(&it))
                    found.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
            if (!found.empty())
                return found;
        }
    }
    Reply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, x_->root()), nullptr));
    if (!root)
        return {};
    return {{0, 0, root->width, root->height}};
}

void X11WindowSystem::onMonitorsChanged(std::function<void()> changed)
{
    // Qt follows RandR on its own connection; its screens change with it.
    monitorWatch_.reset();
    if (!changed || !x_)
        return;
    monitorWatch_ = std::make_unique<QObject>();
    QObject* context = monitorWatch_.get();
    const auto watch = [context, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [watch, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, changed);
}

bool X11WindowSystem::hasWindowManager() { return x_ && x_->hasWindowManager(); }

void X11WindowSystem::makeToolWindow(WindowHandle window)
{
    if (!x_)
        return;
    const auto w = static_cast<xcb_window_t>(window);
    x_->watch(w);
    x_->replace32(w, x_->atom(MotifWmHints), x_->atom(MotifWmHints),
                  {kMwmHintsFunctions | kMwmHintsDecorations, kToolFunctions, kMwmDecorBorder | kMwmDecorTitle, 0, 0});
    x_->changeStates(w, kStateAdd, x_->atom(NetWmStateSkipTaskbar), x_->atom(NetWmStateSkipPager));
}

void X11WindowSystem::setDecorated(WindowHandle window, bool decorated)
{
    if (!x_)
        return;
    const auto w = static_cast<xcb_window_t>(window);
    x_->watch(w);
    // A manager that took the frame away and left the old extents (mutter)
    // is waited for until it has framed the window again; one that never
    // frames windows (sway) leaves no extents.
    const auto extentsNow = x_->property32(w, x_->atom(NetFrameExtents), XCB_ATOM_CARDINAL);
    const bool frameWasGone = decorated && x_->frameGone(w) && extentsNow.size() >= 4 &&
                              std::any_of(extentsNow.begin(), extentsNow.begin() + 4, [](uint32_t e) { return e != 0; });
    std::vector<uint32_t> hints = x_->property32(w, x_->atom(MotifWmHints), x_->atom(MotifWmHints));
    if (hints.size() < 5)
        hints = {kMwmHintsFunctions, kToolFunctions, 0, 0, 0};
    hints[0] |= kMwmHintsDecorations;
    hints[2] = decorated ? kMwmDecorBorder | kMwmDecorTitle : 0;
    x_->replace32(w, x_->atom(MotifWmHints), x_->atom(MotifWmHints), hints);
    // Asking for the task-bar state again keeps it, and the manager's answer
    // comes after it has read the new hints. A manager that tells its frame
    // is also waited for until the frame fits them.
    const auto frameFits = [&] {
        const auto v = x_->property32(w, x_->atom(NetFrameExtents), XCB_ATOM_CARDINAL);
        if (frameWasGone && x_->onRoot(w))
            return false;
        if (v.size() < 4 || (!decorated && x_->frameGone(w)))
            return true;
        const bool bare = std::all_of(v.begin(), v.begin() + 4, [](uint32_t e) { return e == 0; });
        return bare != decorated;
    };
    x_->changeStates(w, kStateAdd, x_->atom(NetWmStateSkipTaskbar), x_->atom(NetWmStateSkipPager), frameFits);
    // A manager that does not answer for the task-bar states (mutter) is
    // still waited for until the frame fits: placed before, the window would
    // land a title bar's height off once the frame goes. A busy mutter
    // (software drawing, a loaded machine) can take longer than its answers
    // to requests take.
    if (x_->managed(w)) {
        x_->waitUntil(kFrameChangeTimeoutMs, frameFits);
        x_->frameJustChanged.insert(w);
    }
}

void X11WindowSystem::requestFrameExtents(WindowHandle window)
{
    if (!x_)
        return;
    const auto w = static_cast<xcb_window_t>(window);
    x_->watch(w);
    // Many tiling managers draw no frame and say nothing: nothing to wait for.
    if (!x_->supported(x_->atom(NetRequestFrameExtents)))
        return;
    x_->extentsRequested[w] = x_->changesSoFar(w, x_->atom(NetFrameExtents));
    x_->tellWindowManager(w, x_->atom(NetRequestFrameExtents), {0, 0, 0, 0, 0});
}

bool X11WindowSystem::waitForFrameExtents(WindowHandle window, int timeoutMs)
{
    if (!x_ || !x_->hasWindowManager())
        return false;
    const auto w = static_cast<xcb_window_t>(window);
    x_->watch(w);
    const auto asked = x_->extentsRequested.find(w);
    if (asked != x_->extentsRequested.end()) {
        const uint64_t before = asked->second;
        const bool answered = x_->waitUntil(timeoutMs, [&] {
            return x_->changes(w, x_->atom(NetFrameExtents)) > before;
        });
        if (answered)
            x_->extentsRequested.erase(w);
        return answered;
    }
    // Unasked, the extents come only with the frame: none before the show.
    if (!x_->supported(x_->atom(NetRequestFrameExtents)) || !x_->supported(x_->atom(NetFrameExtents)))
        return false;
    return x_->waitUntil(timeoutMs, [&] {
        return x_->property32(w, x_->atom(NetFrameExtents), XCB_ATOM_CARDINAL).size() >= 4;
    });
}

FrameExtents X11WindowSystem::frameExtents(WindowHandle window)
{
    if (!x_) {
        // Off X the platform's own margins are all there is; they agree with
        // outerRect() there.
        QWindow* q = qtWindow(window);
        if (!q)
            return {};
        const qreal r = q->devicePixelRatio();  // Qt's margins are logical
        const QMargins m = q->frameMargins();
        return {qRound(m.left() * r), qRound(m.right() * r), qRound(m.top() * r), qRound(m.bottom() * r)};
    }
    const auto w = static_cast<xcb_window_t>(window);
    const auto [border, v] = x_->borderAndExtents(w);
    if (v.size() < 4 || x_->frameGone(w))
        return {border, border, border, border};
    // The property's order is left, right, top, bottom.
    return {static_cast<int>(v[0]) + border, static_cast<int>(v[1]) + border, static_cast<int>(v[2]) + border,
            static_cast<int>(v[3]) + border};
}

PixelRect X11WindowSystem::outerRect(WindowHandle window)
{
    if (!x_) {
        QWindow* q = qtWindow(window);
        if (!q)
            return {};
        const qreal ratio = q->devicePixelRatio();
        const QRect r = q->frameGeometry();
        return {qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio), qRound(r.height() * ratio)};
    }
    const auto client = x_->clientRect(static_cast<xcb_window_t>(window));
    if (!client)
        return {};
    const FrameExtents e = frameExtents(window);
    return {client->x - e.left, client->y - e.top, client->width + e.left + e.right,
            client->height + e.top + e.bottom};
}

void X11WindowSystem::moveOuter(WindowHandle window, int x, int y)
{
    QWindow* q = qtWindow(window);
    if (!x_) {
        // On Wayland only the compositor places a window (Qt keeps a
        // toplevel at the screen's corner whatever it is asked), yet each
        // ask is a request on the connection: a drag's passes repeat it every
        // few ms, and while a loaded compositor reads nothing they fill the
        // connection's buffer, on which the plugin ends the program. So
        // nothing is asked there. Elsewhere off X Qt knows the frame itself.
        if (q && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            q->setFramePosition(toLogical(q, QPoint(x, y)));
        return;
    }
    const auto w = static_cast<xcb_window_t>(window);
    x_->watch(w);
    const bool managed = x_->managedNow(w);
    const FrameExtents e = frameExtents(window);
    const QPoint target(x + e.left, y + e.top);  // the client's corner
    // A configure request places the corner of the window's own border.
    const int border = x_->borderWidth(w);
    const QPoint borderCorner = target - QPoint(border, border);
    const auto isThere = [&] {
        const auto client = x_->clientRect(w);
        return client && QPoint(client->x, client->y) == target;
    };
    // Right after a frame change the window can sit at the corner only for
    // the moment between the manager's reparenting and its own placing of
    // it (mutter puts an unframed client back where it was inside the
    // frame, a title bar lower): the move is asked for even so, and the
    // manager then places it there.
    const bool frameJustChanged = x_->frameJustChanged.erase(w) != 0;
    if (isThere() && !frameJustChanged)
        return;
    x_->catchUp();
    const uint64_t toldBefore = x_->configuresTold[w];
    // Through Qt, so that its idea of the position stays right; Qt asks for
    // the client's corner (static gravity). Qt skips a move to where it
    // believes the window already is, which can be stale (a move it has not
    // heard of yet): then move it ourselves, in the terms its gravity gives.
    bool settlesNow = true;
    if (q && q->position() != toLogical(q, borderCorner)) {
        q->setPosition(toLogical(q, borderCorner));
    } else {
        const auto hints = x_->property32(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
        const bool staticGravity = hints.size() > kWinGravityIndex && (hints[0] & kPWinGravity) &&
                                   hints[kWinGravityIndex] == XCB_GRAVITY_STATIC;
        // Any other gravity is taken as north-west: the request names the frame's corner.
        const QPoint request = staticGravity ? borderCorner : QPoint(x, y);
        const int32_t values[] = {request.x(), request.y()};
        xcb_configure_window(x_->c(), w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(x_->c());
        // Unframed, a north-west window gets to the target only when mapped.
        settlesNow = managed || staticGravity;
    }
    if (!settlesNow)
        return;
    // A manager answers a move request with where the window is; when that
    // is elsewhere (a tiling manager keeps its tile) it has refused the move.
    // It may still have been the answer to an earlier request of ours, so the
    // refusal stands only after a short settle.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> refusedAt;
    // Once refused, a further move of that window is not waited for long.
    const int timeoutMs = x_->movesRefused.count(w) ? 2 * kRefusedMoveSettleMs : kWindowManagerTimeoutMs;
    const bool there = x_->waitUntil(timeoutMs, [&] {
        if (isThere())
            return true;
        const auto told = x_->lastToldCorner.find(w);
        if (!managed || told == x_->lastToldCorner.end() || told->second.first <= toldBefore)
            return false;
        if (!refusedAt)
            refusedAt = Clock::now();
        return Clock::now() - *refusedAt >= std::chrono::milliseconds(kRefusedMoveSettleMs);
    }) && isThere();
    // A manager that keeps the window elsewhere without a word (sway's
    // XWayland) has refused it as plainly as one that answers.
    if (there)
        x_->movesRefused.erase(w);
    else if (managed)
        x_->movesRefused.insert(w);
}

void X11WindowSystem::resizeOuter(WindowHandle window, int cx, int cy)
{
    QWindow* q = qtWindow(window);
    if (!q)
        return;
    const FrameExtents e = frameExtents(window);
    const QSize client(std::max(1, cx - e.left - e.right), std::max(1, cy - e.top - e.bottom));
    const PixelRect now = outerRect(window);
    if (now.width != cx || now.height != cy)
        q->resize(toLogical(q, client));
}

void X11WindowSystem::setAbove(WindowHandle window, bool above)
{
    if (x_ && x_->hasWindowManager()) {
        const auto w = static_cast<xcb_window_t>(window);
        x_->watch(w);
        x_->changeStates(w, above ? kStateAdd : kStateRemove, x_->atom(NetWmStateAbove));
        return;
    }
    // No manager to keep it on top: Qt's flag is what a later one would read
    // at map time, and a raise is what there is now.
    QWindow* q = qtWindow(window);
    if (!q)
        return;
    std::vector<uint32_t> hints;
    if (x_)
        hints = x_->property32(static_cast<xcb_window_t>(window), x_->atom(MotifWmHints), x_->atom(MotifWmHints));
    q->setFlag(Qt::WindowStaysOnTopHint, above);
    // Qt rewrites the Motif hints from its flags; ours are the ones that hold.
    if (x_ && !hints.empty()) {
        x_->replace32(static_cast<xcb_window_t>(window), x_->atom(MotifWmHints), x_->atom(MotifWmHints), hints);
        x_->roundTrip();
    }
    if (above)
        q->raise();
}

void X11WindowSystem::SetWindowPos(WindowHandle hWnd, int hWndInsertAfter, int X, int Y, int cx, int cy,
                                   unsigned uFlags)
{
    if (!(uFlags & swp::NoZOrder) && (hWndInsertAfter == zorder::Topmost || hWndInsertAfter == zorder::NoTopmost))
        setAbove(hWnd, hWndInsertAfter == zorder::Topmost);
    if (!(uFlags & swp::NoSize))
        resizeOuter(hWnd, cx, cy);
    if (!(uFlags & swp::NoMove))
        moveOuter(hWnd, X, Y);
    if (uFlags & swp::NoActivate)
        return;
    if (QWindow* q = qtWindow(hWnd))
        q->requestActivate();
    else if (x_)
        x_->tellWindowManager(static_cast<xcb_window_t>(hWnd), x_->atom(NetActiveWindow),
                              {kSourceApplication, XCB_CURRENT_TIME, 0, 0, 0});
}

bool X11WindowSystem::startSystemMove(WindowHandle window)
{
    QWindow* q = qtWindow(window);
    if (!q)
        return false;
    // On Wayland only the compositor moves a window. On X11 the program
    // moves it itself, unless the manager refuses such moves: then its own
    // interactive move (_NET_WM_MOVERESIZE), where it has one, is the drag.
    if (!x_)
        return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && q->startSystemMove();
    return x_->movesRefused.count(static_cast<xcb_window_t>(window)) != 0 && q->startSystemMove();
}

bool X11WindowSystem::isAbove(WindowHandle window)
{
    if (x_ && x_->hasWindowManager())
        return x_->hasState(static_cast<xcb_window_t>(window), x_->atom(NetWmStateAbove));
    QWindow* q = qtWindow(window);
    return q && q->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void X11WindowSystem::clearTitle(WindowHandle window)
{
    // Qt writes the program's name for an empty title. Overwritten on Qt's
    // own connection, so the order with Qt's write is certain.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!x_ || !c || !qtWindow(window))
        return;
    const auto intern = [c](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    };
    const xcb_atom_t netWmName = intern("_NET_WM_NAME");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    const auto w = static_cast<xcb_window_t>(window);
    if (netWmName != XCB_NONE && utf8 != XCB_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmName, utf8, 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
}

}  // namespace tapisto
