// SPDX-License-Identifier: MIT
#include "platform/win32/win32_toolkit.h"

#include "platform/win32/win32_control_core.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_window.h"

#include <commctrl.h>

#include <map>

namespace tapisto {

namespace {

// A thread timer: WM_TIMER comes through the message loop, so a tick runs
// between other events and inside any loop that dispatches (a drag, a
// modal window, a message box).
class Win32Timer : public Timer {
public:
    // Takes the timer out of the map before the object goes, so a late tick cannot reach a
    // destroyed timer.
    ~Win32Timer() override { stop(); }

    void setInterval(int milliseconds) override
    {
        interval_ = milliseconds > 0 ? milliseconds : 1;
        if (id_)
            start();  // a new interval starts a new phase, as SetTimer does
    }
    bool enabled() const override { return id_ != 0; }
    void setEnabled(bool enabled) override
    {
        if (enabled && !id_)
            start();
        else if (!enabled)
            stop();
    }
    void onTimer(std::function<void()> handler) override { handler_ = std::move(handler); }

private:
    // A timer without a window hands its callback only an id; this map leads from the id to the
    // object.
    static std::map<UINT_PTR, Win32Timer*>& timers()
    {
        static std::map<UINT_PTR, Win32Timer*> all;
        return all;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        // KillTimer leaves a WM_TIMER already in the queue, so a tick may come after stop(); its
        // id is then not found and nothing runs.
        auto it = timers().find(id);
        if (it != timers().end())
            win32::ControlCore::run(it->second->handler_);
    }
    void start()
    {
        // A running timer's id is replaced in place and comes back unchanged, so the map entry
        // stays right. A first start gets a new id, which is entered. On failure the id is 0 and
        // enabled() says false.
        const UINT_PTR id = SetTimer(nullptr, id_, UINT(interval_), tick);
        if (id != id_) {
            stop();
            id_ = id;
            if (id_)
                timers()[id_] = this;
        }
    }
    void stop()
    {
        if (!id_)
            return;
        KillTimer(nullptr, id_);
        timers().erase(id_);
        id_ = 0;
    }

    int interval_ = 1000;
    UINT_PTR id_ = 0;
    std::function<void()> handler_;
};

}  // namespace

// Only a reference is kept, so `listing` must outlive the toolkit.
Win32Toolkit::Win32Toolkit(const FolderListing& listing)
    : listing_(listing)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    win32::registerClasses();
}

std::unique_ptr<Window> Win32Toolkit::makeWindow(const WindowTraits& traits)
{
    return std::make_unique<win32::Win32Window>(traits, listing_);
}

std::unique_ptr<Timer> Win32Toolkit::makeTimer()
{
    return std::make_unique<Win32Timer>();
}

int Win32Toolkit::run()
{
    MSG message;
    while (true) {
        // The null window filter also lets through messages that belong to no window, which the
        // timers' WM_TIMER needs.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return int(message.wParam);
        // A failed read ends the loop with code 1; `message` holds nothing to dispatch.
        if (got < 0)
            return 1;
        Win32EventLoop::dispatch(message);
    }
}

void Win32Toolkit::quit()
{
    // Only posts the request: run() returns once it reads it. A modal window's loop that reads it
    // first posts it again for run().
    PostQuitMessage(0);
}

}  // namespace tapisto
