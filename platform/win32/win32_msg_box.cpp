// SPDX-License-Identifier: MIT
#include "platform/win32/win32_msg_box.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace tapisto {

int Win32MsgBox::show(const std::string& prompt, int code,
                          const std::optional<std::string>& title)
{
    const std::wstring text = win32::widen(prompt);
    const std::wstring caption = win32::widen(title.value_or("Tapisto"));
    // Only the button and icon bits callers use; MB_SETFOREGROUND because a
    // topmost main window would otherwise hide the box behind it.
    const UINT style = UINT(code) & (MB_TYPEMASK | MB_ICONMASK);
    // Modal over the window in use: the folder chooser's boxes over the
    // chooser. A box owned by the main window while the chooser holds it
    // disabled would enable it again when it closes.
    HWND owner = GetActiveWindow();
    if (!owner)
        owner = static_cast<HWND>(owner_);
    // The box takes the focus from the owner's control; it goes back there,
    // as after a dialog, not to the owner window itself.
    HWND focus = GetFocus();
    const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), style | MB_SETFOREGROUND);
    if (focus && IsWindow(focus) && GetActiveWindow() == GetAncestor(focus, GA_ROOT) && IsWindowVisible(focus)
        && IsWindowEnabled(focus))
        SetFocus(focus);
    return answer;
}

}  // namespace tapisto
