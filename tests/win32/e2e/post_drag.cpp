// SPDX-License-Identifier: MIT
// Drags tapisto.exe's title-less strip with posted mouse messages, from
// another process, as drag_e2e.sh asks: the press on the gauge at (20, 8)
// in the strip, a move to each offset given in turn, the release at the
// last; after each move it waits until the strip's corner has followed.
// Prints "from X Y" and "dropped X Y" (screen pixels), then closes the
// strip as from outside (WM_CLOSE) so that the program saves its corner.
//
// A posted message changes neither the pointer nor the button state, and
// the strip's drag reads both rather than the messages' coordinates. So,
// as a real press would, each step moves the pointer (SetCursorPos) and the
// press holds the left button in the input state that this thread then
// shares with the strip's (AttachThreadInput). No hardware event is made:
// none of wine's X event handling, which may drop the last of a burst of
// motions, stands between a step and the strip.
//
// Usage: post_drag.exe DX DY [DX DY ...]   (offsets from the press, pixels)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <windows.h>

namespace {

constexpr int kGaugeX = 20, kGaugeY = 8;

// The visible strip: the program's window class without a caption.
BOOL CALLBACK findStrip(HWND hwnd, LPARAM found)
{
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (lstrcmpW(cls, L"TapistoWindow") == 0 && IsWindowVisible(hwnd) && GetWindowTextLengthW(hwnd) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

POINT corner(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.left, r.top};
}

// Polls for up to ten seconds, as the script's wait_for does.
template <class F> bool waitFor(F done)
{
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        Sleep(10);
    }
    return done();
}

void setLeftButton(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

LPARAM clientPoint(HWND target, POINT screen)
{
    ScreenToClient(target, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: post_drag.exe DX DY [DX DY ...]\n");
        return 2;
    }
    std::vector<POINT> offsets;
    for (int i = 1; i + 1 < argc; i += 2)
        offsets.push_back({std::atoi(argv[i]), std::atoi(argv[i + 1])});

    HWND strip = nullptr;
    if (!waitFor([&] { EnumWindows(findStrip, reinterpret_cast<LPARAM>(&strip)); return strip != nullptr; })) {
        std::fprintf(stderr, "post_drag: no strip\n");
        return 1;
    }
    // The strip is shown title-less at its start-up size before the program
    // moves it to its stored corner: the drag starts once the start-up has
    // answered a message and the corner has held for a moment.
    POINT from = corner(strip);
    const bool settled = waitFor([&] {
        DWORD_PTR answered = 0;
        SendMessageTimeoutW(strip, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answered);
        const POINT before = corner(strip);
        Sleep(200);
        from = corner(strip);
        return from.x == before.x && from.y == before.y;
    });
    if (!settled) {
        std::fprintf(stderr, "post_drag: the strip never came to rest\n");
        return 1;
    }
    std::printf("from %ld %ld\n", from.x, from.y);

    POINT press{kGaugeX, kGaugeY};
    ClientToScreen(strip, &press);
    POINT inStrip{kGaugeX, kGaugeY};
    HWND gauge = ChildWindowFromPointEx(strip, inStrip, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!gauge || gauge == strip) {
        std::fprintf(stderr, "post_drag: nothing under (%d, %d) in the strip\n", kGaugeX, kGaugeY);
        return 1;
    }
    if (!AttachThreadInput(GetCurrentThreadId(), GetWindowThreadProcessId(strip, nullptr), TRUE)) {
        std::fprintf(stderr, "post_drag: AttachThreadInput failed (%lu)\n", GetLastError());
        return 1;
    }

    SetCursorPos(press.x, press.y);
    setLeftButton(true);
    PostMessageW(gauge, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(gauge, press));
    // The press is taken once the gauge holds the capture; a message sent
    // after that is answered from the drag's own message loop, so past the
    // drag's first reading of the pointer: only then may the pointer move.
    DWORD_PTR answer = 0;
    if (!waitFor([&] { return GetCapture() == gauge; })
        || !SendMessageTimeoutW(strip, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer)) {
        std::fprintf(stderr, "post_drag: the press on the gauge started no drag\n");
        setLeftButton(false);
        return 1;
    }
    POINT at = press;
    for (const POINT& d : offsets) {
        at = {press.x + d.x, press.y + d.y};
        SetCursorPos(at.x, at.y);
        PostMessageW(gauge, WM_MOUSEMOVE, MK_LBUTTON, clientPoint(gauge, at));
        const POINT want{from.x + d.x, from.y + d.y};
        if (!waitFor([&] { const POINT c = corner(strip); return c.x == want.x && c.y == want.y; })) {
            const POINT c = corner(strip);
            std::fprintf(stderr, "post_drag: the pointer moved by %ld,%ld; the strip is at %ld,%ld, not %ld,%ld\n",
                         d.x, d.y, c.x, c.y, want.x, want.y);
            setLeftButton(false);
            return 1;
        }
    }
    setLeftButton(false);
    PostMessageW(gauge, WM_LBUTTONUP, 0, clientPoint(gauge, at));
    // The release ends the drag: the strip stays where it was dropped as
    // the pointer goes on.
    if (!waitFor([&] { return GetCapture() != gauge; })) {
        std::fprintf(stderr, "post_drag: the strip kept the capture after the release\n");
        return 1;
    }
    SetCursorPos(at.x + 50, at.y + 50);
    Sleep(300);
    const POINT dropped = corner(strip);
    std::printf("dropped %ld %ld\n", dropped.x, dropped.y);
    std::fflush(stdout);
    AttachThreadInput(GetCurrentThreadId(), GetWindowThreadProcessId(strip, nullptr), FALSE);
    PostMessageW(strip, WM_CLOSE, 0, 0);
    return 0;
}
