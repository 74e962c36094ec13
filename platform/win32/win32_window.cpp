// SPDX-License-Identifier: MIT
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_high_contrast.h"
#include "platform/win32/win32_list_controls.h"

namespace tapisto::win32 {

namespace {

constexpr wchar_t WindowProperty[] = L"TapistoWindowObject";
// Both kinds: a title and a thin fixed frame, no system menu (so no close
// box and no icon in the title). The tool window has the small title and no
// task-bar button; the modal one a normal title and a task-bar button while
// it is shown, though it has an owner.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD ToolExStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
constexpr DWORD ModalExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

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
    : listing_(listing), kind_(traits.kind), dpi_(layoutDpi())
{
    registerWindowClass();
    if (traits.owner)
        owner_ = reinterpret_cast<HWND>(traits.owner->handle());
    const DWORD exStyle = kind_ == WindowKind::Modal ? ModalExStyle : ToolExStyle;
    hwnd_ = CreateWindowExW(exStyle, WindowClass, widen(traits.caption).c_str(), WindowStyle,
                            0, 0, 200, 100, owner_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (hwnd_) {
        caption_ = traits.caption;
        SetPropW(hwnd_, WindowProperty, this);
        if (!traits.programIcon) {
            SendMessageW(hwnd_, WM_SETICON, ICON_BIG, 0);
            SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, 0);
        }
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
    return caption_;
}

void Win32Window::setCaption(const std::string& caption)
{
    // The caption is written every second and read twice more: kept here, it
    // is asked of the window (a message each) only when it changes.
    if (caption != caption_)
        SetWindowTextW(hwnd_, widen(caption).c_str());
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
    adjustWindowRect(r, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)), DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)),
                     dpi_);
    RECT outer{}, client{};
    GetWindowRect(hwnd_, &outer);
    GetClientRect(hwnd_, &client);
    if (client.right == width && client.bottom == height && outer.right - outer.left == r.right - r.left
        && outer.bottom - outer.top == r.bottom - r.top)
        return;  // the start-up sizes the window before and after its first show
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
    // Drawn from the message loop, like any window: nothing after a show
    // needs it drawn first (at start-up the first wallpaper comes before).
    ShowWindow(hwnd_, SW_SHOW);
    if (!wasVisible && kind_ == WindowKind::Tool)
        ControlCore::run(activate_);
}

void Win32Window::hide()
{
    // The owner comes back first, so activation returns to it and not to
    // another program's window.
    if (modalRunning_ && owner_) {
        EnableWindow(owner_, TRUE);
        RECT o{}, r{};
        GetWindowRect(owner_, &o);
        GetWindowRect(hwnd_, &r);
        ownerOffset_ = {r.left - o.left, r.top - o.top};
        hasOwnerOffset_ = true;
    }
    ShowWindow(hwnd_, SW_HIDE);
    modalRunning_ = false;
}

void Win32Window::showModal()
{
    // Disabling the owner takes the focus from its control before it hears
    // it is inactive: that control is kept here, to have the focus back.
    HWND ownerFocus = GetFocus();
    if (owner_)
        EnableWindow(owner_, FALSE);
    modalRunning_ = true;
    // Each showing starts on the first control of the focus order.
    focus_ = nullptr;
    // The activation places the window, relative to its owner; it comes up
    // where the last activation put it, not first at its old place.
    if (owner_ && hasOwnerOffset_) {
        RECT o{};
        GetWindowRect(owner_, &o);
        SetWindowPos(hwnd_, nullptr, o.left + ownerOffset_.x, o.top + ownerOffset_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd_, SW_SHOW);
    SetActiveWindow(hwnd_);
    ControlCore::run(activate_);
    UpdateWindow(hwnd_);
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
        if (ownerFocus && IsWindow(ownerFocus) && IsChild(owner_, ownerFocus) && IsWindowVisible(ownerFocus)
            && IsWindowEnabled(ownerFocus))
            SetFocus(ownerFocus);
    }
}

void Win32Window::setTabOrder(const std::vector<Control*>& order)
{
    // Windows' dialog navigation walks each parent's children in stacking
    // order from the top and enters a control parent (a frame) where the
    // frame stands among its siblings. So each parent's children are stacked
    // in the order given, a frame at the place of its first control; the
    // controls that take no focus stay below.
    std::vector<std::pair<HWND, std::vector<HWND>>> stacks;
    auto stackOf = [&](HWND parent) -> std::vector<HWND>& {
        for (auto& [p, children] : stacks)
            if (p == parent)
                return children;
        return stacks.emplace_back(parent, std::vector<HWND>{}).second;
    };
    HWND previous = nullptr;
    for (Control* control : order) {
        ControlCore* core = coreOf(control);
        if (!core || !core->hwnd())
            continue;
        for (HWND h = core->hwnd(); h && h != hwnd_; h = GetParent(h)) {
            std::vector<HWND>& stack = stackOf(GetParent(h));
            if (std::find(stack.begin(), stack.end(), h) == stack.end())
                stack.push_back(h);
        }
        // Each control starts a group of the arrow keys, except an option
        // button that follows one of the same parent: those are one group.
        HWND h = core->hwnd();
        const bool joins = previous && GetParent(previous) == GetParent(h)
                           && dynamic_cast<Win32OptionButton*>(ControlCore::of(previous))
                           && dynamic_cast<Win32OptionButton*>(core);
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        setStyle(h, joins ? style & ~LONG_PTR(WS_GROUP) : style | WS_GROUP);
        previous = h;
    }
    for (const auto& [parent, children] : stacks) {
        HWND after = HWND_TOP;
        for (HWND child : children) {
            SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = child;
        }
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
    case WM_SETTEXT:
        // Whoever sets it (the window system's title clearing among them).
        caption_ = lParam ? narrow(reinterpret_cast<const wchar_t*>(lParam)) : std::string();
        break;
    case WM_ERASEBKGND:
        if (hasBack_) {
            RECT r;
            GetClientRect(hwnd_, &r);
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, highContrast() ? GetSysColor(COLOR_BTNFACE) : COLORREF(back_));
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
            return 1;
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // High contrast on or off, or another colour scheme: every control
        // is drawn again in the colours it now takes.
        highContrastMayHaveChanged();
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        break;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: laid out again at that DPI, in
        // the rectangle Windows proposes. The main window's monitor decides
        // the twips per pixel from now on.
        const int dpi = HIWORD(wParam);
        if (kind_ == WindowKind::Tool)
            setLayoutDpi(dpi);
        dpi_ = dpi;
        for (const auto& control : controls_)
            control->onDpiChanged(dpi);
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DISPLAYCHANGE:
        // Every top-level window hears of it; placing again is idempotent.
        win32::monitorsChanged();
        break;
    case WM_ACTIVATE:
        // As a dialog does: the control that had the focus when the window
        // went inactive (for a message box, the chooser) has it again, and a
        // modal window starts on its first control, not on itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus))
                focus_ = focus;
        } else if (!HIWORD(wParam)) {
            HWND focus = focus_ && IsWindow(focus_) && IsChild(hwnd_, focus_) && IsWindowVisible(focus_)
                                 && IsWindowEnabled(focus_)
                             ? focus_
                         : kind_ == WindowKind::Modal ? GetNextDlgTabItem(hwnd_, nullptr, FALSE)
                                                      : nullptr;
            if (focus) {
                SetFocus(focus);
                return 0;
            }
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
