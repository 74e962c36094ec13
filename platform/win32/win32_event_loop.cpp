// SPDX-License-Identifier: MIT
#include "platform/win32/win32_event_loop.h"

#include <windows.h>

namespace tapisto {

void Win32EventLoop::dispatch(MSG& message)
{
    // Tab moves the focus between the controls of the window that has it.
    HWND top = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (top && IsDialogMessageW(top, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Win32EventLoop::yield(int maxWaitMs)
{
    // Waiting in the kernel, not spinning: a drag that polls costs nothing
    // while the mouse is still.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(maxWaitMs < 0 ? 0 : maxWaitMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave it for the message loop that owns the thread.
            PostQuitMessage(int(message.wParam));
            return;
        }
        dispatch(message);
    }
}

}  // namespace tapisto
