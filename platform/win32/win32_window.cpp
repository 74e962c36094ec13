// SPDX-License-Identifier: MIT
#include "platform/win32/win32_window.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_list_controls.h"

namespace tapisto::win32 {

namespace {

constexpr wchar_t WindowProperty[] = L"TapistoWindowObject";
constexpr DWORD ToolStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD ToolExStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto* window = static_cast<Win32Window*>(GetPropW(hwnd, WindowProperty)))
        return window->handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerWindowClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerClasses();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon from the resources (id 1), where there is one.
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.lpszClassName = WindowClass;
    RegisterClassExW(&wc);
}

ControlCore* coreOf(Control* control)
{
    return dynamic_cast<ControlCore*>(control);
}

}  // namespace

Win32Window::Win32Window(const WindowTraits& traits, const FolderListing& listing)
    : listing_(listing), kind_(traits.kind)
{
    registerWindowClass();
    if (traits.owner)
        owner_ = reinterpret_cast<HWND>(traits.owner->handle());
    hwnd_ = CreateWindowExW(ToolExStyle, WindowClass, widen(traits.caption).c_str(), ToolStyle,
                            0, 0, 200, 100, owner_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (hwnd_) {
        SetPropW(hwnd_, WindowProperty, this);
        RECT r{};
        GetWindowRect(hwnd_, &r);
        lastCorner_ = {r.left, r.top};
    }
}

Win32Window::~Win32Window()
{
    controls_.clear();
    if (hwnd_) {
        RemovePropW(hwnd_, WindowProperty);
        RemovePropW(hwnd_, L"TapistoBack");
        DestroyWindow(hwnd_);
    }
}

std::string Win32Window::caption() const
{
    std::wstring text(size_t(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(hwnd_, text.data(), int(text.size()))));
    return narrow(text);
}

void Win32Window::setCaption(const std::string& caption)
{
    const std::wstring text = widen(caption);
    // The caption changes every second: unchanged text is not sent again.
    std::wstring current(size_t(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    current.resize(size_t(GetWindowTextW(hwnd_, current.data(), int(current.size()))));
    if (current != text)
        SetWindowTextW(hwnd_, text.c_str());
}

void Win32Window::setBackColour(Colour bgr)
{
    back_ = bgr;
    hasBack_ = true;
    // The controls without a colour of their own find it here.
    SetPropW(hwnd_, L"TapistoBack", reinterpret_cast<HANDLE>(UINT_PTR(bgr) + 1));
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int Win32Window::clientWidth() const
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r.right;
}

int Win32Window::clientHeight() const
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r.bottom;
}

void Win32Window::setClientSize(int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Window::visible() const
{
    return IsWindowVisible(hwnd_) != FALSE;
}

void Win32Window::show()
{
    const bool wasVisible = visible();
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    if (!wasVisible && kind_ == WindowKind::Tool)
        ControlCore::run(activate_);
}

void Win32Window::hide()
{
    // The owner comes back first, so activation returns to it and not to
    // another program's window.
    if (modalRunning_ && owner_)
        EnableWindow(owner_, TRUE);
    ShowWindow(hwnd_, SW_HIDE);
    modalRunning_ = false;
}

void Win32Window::showModal()
{
    if (owner_)
        EnableWindow(owner_, FALSE);
    modalRunning_ = true;
    ShowWindow(hwnd_, SW_SHOW);
    SetActiveWindow(hwnd_);
    UpdateWindow(hwnd_);
    ControlCore::run(activate_);
    MSG message;
    while (modalRunning_ && IsWindowVisible(hwnd_)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(int(message.wParam));  // for the outer loop
            break;
        }
        Win32EventLoop::dispatch(message);
    }
    if (modalRunning_)
        hide();
    if (owner_) {
        EnableWindow(owner_, TRUE);
        SetActiveWindow(owner_);
    }
}

void Win32Window::setTabOrder(const std::vector<Control*>& order)
{
    // Tab follows the stacking order of siblings from the top: the first in
    // the order goes on top, the controls that take no focus stay below.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (ControlCore* core = coreOf(*it))
            SetWindowPos(core->hwnd(), HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

template <typename T, typename... Args>
T& Win32Window::add(const ControlRow& row, Control* parent, Args&&... args)
{
    ControlCore* parentCore = coreOf(parent);
    HWND parentWindow = parentCore ? parentCore->hwnd() : hwnd_;
    auto control = std::make_unique<T>(row, parentCore, parentWindow, std::forward<Args>(args)...);
    T& made = *control;
    controls_.push_back(std::move(control));
    return made;
}

Label& Win32Window::addLabel(const ControlRow& r, Control* p) { return add<Win32Label>(r, p); }
CommandButton& Win32Window::addCommandButton(const ControlRow& r, Control* p) { return add<Win32CommandButton>(r, p); }
Frame& Win32Window::addFrame(const ControlRow& r, Control* p) { return add<Win32Frame>(r, p); }
TextBox& Win32Window::addTextBox(const ControlRow& r, Control* p) { return add<Win32TextBox>(r, p); }
OptionButton& Win32Window::addOptionButton(const ControlRow& r, Control* p) { return add<Win32OptionButton>(r, p); }
Shape& Win32Window::addShape(const ControlRow& r, Control* p) { return add<Win32Shape>(r, p); }
CheckBox& Win32Window::addCheckBox(const ControlRow& r, Control* p) { return add<Win32CheckBox>(r, p); }
Line& Win32Window::addLine(const ControlRow& r, Control* p) { return add<Win32Line>(r, p); }
PictureBox& Win32Window::addPictureBox(const ControlRow& r, Control* p) { return add<Win32PictureBox>(r, p); }
GaugePanel& Win32Window::addGaugePanel(const ControlRow& r, Control* p) { return add<Win32GaugePanel>(r, p); }
FileListBox& Win32Window::addFileListBox(const ControlRow& r, Control* p) { return add<Win32FileListBox>(r, p, listing_); }
DirListBox& Win32Window::addDirListBox(const ControlRow& r, Control* p) { return add<Win32DirListBox>(r, p, listing_); }
DriveListBox& Win32Window::addDriveListBox(const ControlRow& r, Control* p) { return add<Win32DriveListBox>(r, p, listing_); }

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ControlCore::forwardToChild(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_ERASEBKGND:
        if (hasBack_) {
            RECT r;
            GetClientRect(hwnd_, &r);
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, COLORREF(back_));
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
            return 1;
        }
        break;
    case WM_CLOSE:
        // A close from outside (the window manager, another program): the
        // handler decides; the window itself stays.
        ControlCore::run(close_);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            ControlCore::run(close_);
            return 0;
        }
        break;
    case WM_ENDSESSION:
        // Windows is shutting down or the user logs off: a close from outside.
        if (wParam)
            ControlCore::run(close_);
        return 0;
    case WM_MOVE: {
        // Only a real move: Windows also sends WM_MOVE when a window is
        // first shown, at the place it already had.
        RECT r{};
        GetWindowRect(hwnd_, &r);
        if (r.left != lastCorner_.x || r.top != lastCorner_.y) {
            lastCorner_ = {r.left, r.top};
            ControlCore::run(move_);
        }
        return 0;
    }
    case WM_GETMINMAXINFO:
        // The window's sizes are the program's (the strip is 17 pixels
        // high); Windows would hold an overlapped window to its minimum
        // tracking size.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {1, 1};
        return 0;
    case WM_COMMAND:
        // Enter and Esc arrive as IDOK and IDCANCEL: no button is the
        // window's default or cancel button.
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace tapisto::win32
