// SPDX-License-Identifier: MIT
#include "platform/linux/x11/announced_session_bus.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace tapisto {

namespace {

// The machine id libdbus uses: its own file first, then the system's.
std::string machineId()
{
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        // Only the length is checked; a missing, empty or wrongly sized file falls through to the
        // next path.
        if (in >> id && id.size() == 32)
            return id;
    }
    return {};
}

xcb_atom_t atom(xcb_connection_t* c, const std::string& name)
{
    // The 1 is only_if_exists: an unknown name yields XCB_ATOM_NONE, the same value a failed
    // request gives, so the caller has one test for both.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

std::string sessionBusAnnouncedOn(const std::string& display)
{
    const passwd* user = ::getpwuid(::getuid());
    const std::string machine = machineId();
    if (display.empty() || !user || !user->pw_name || machine.empty())
        return {};
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect reports failure through a non-null connection that still has to be disconnected,
    // so the closer takes it before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(c, &xcb_disconnect);
    if (!c || xcb_connection_has_error(c))
        return {};
    // Only existing atoms: a display where no bus was ever announced gets
    // no new names.
    const xcb_atom_t selection = atom(c, "_DBUS_SESSION_BUS_SELECTION_" + std::string(user->pw_name) + "_" + machine);
    const xcb_atom_t address = atom(c, "_DBUS_SESSION_BUS_ADDRESS");
    if (selection == XCB_ATOM_NONE || address == XCB_ATOM_NONE)
        return {};
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    // Atoms outlive the window that used them, so both can exist while nobody owns the selection
    // any more.
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes; the property is left in
    // place.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner->owner, address, XCB_ATOM_STRING, 0, 1024), nullptr),
        &std::free);
    // A window without the property still gets a reply, with type none and format 0, which is
    // turned away here.
    if (!value || value->format != 8 || value->type != XCB_ATOM_STRING)
        return {};
    std::string text(static_cast<const char*>(xcb_get_property_value(value.get())),
                     std::size_t(xcb_get_property_value_length(value.get())));
    // The value comes with a length, not a terminator; a NUL stored in it would otherwise stay in
    // the address.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

}  // namespace tapisto
