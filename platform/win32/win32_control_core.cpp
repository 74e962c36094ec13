// SPDX-License-Identifier: MIT
#include "platform/win32/win32_control_core.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_high_contrast.h"

#include <cstdio>
#include <exception>
#include <string_view>

namespace tapisto::win32 {

namespace {

// Ties each native window to its C++ object and gives the controls their shared behaviour:
// creation, placing, colours, fonts, visibility and message routing. create() makes the window and
// stores the object in a window property; of() reads it back, and controlProc and forwardToChild()
// use that lookup to find whom to call. A parent offers a notification to the child that sent it
// first, then to its own core, then to Windows. placeNext() leaves a rectangle that the next
// constructor consumes, so it has to come right before the control is made.
constexpr wchar_t CoreProperty[] = L"TapistoControlCore";

// The core is null while CreateWindowExW runs, since create() sets the property only afterwards,
// and again once the destructor has removed it. The window's own messages in those spans get the
// default handling.
LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ControlCore::forwardToChild(message, wParam, lParam, result))
        return result;
    ControlCore* core = ControlCore::of(hwnd);
    if (message == WM_ERASEBKGND && core)
        return 1;  // WM_PAINT paints everything
    if (message == WM_PAINT && core) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        core->paint(dc, client);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_GETOBJECT && core && answerGetObject(hwnd, *core, wParam, lParam, result))
        return result;
    if (core && core->onMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int nextId = 100;  // clear of IDOK, IDCANCEL and the other dialog ids
std::optional<PixelRect> nextPlace;

}  // namespace

void setStyle(HWND hwnd, LONG_PTR style)
{
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) != style)
        SetWindowLongPtrW(hwnd, GWL_STYLE, style);
}

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS a quick second press would come as a plain button-down, and MouseEvents
    // would never see a double-click.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = controlProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = ControlClass;
    RegisterClassExW(&wc);
}

ControlCore::ControlCore(const ControlRow& row, ControlCore* parent)
    : name_(row.name ? row.name : ""), parent_(parent)
{
    registerClasses();
    // Only a placed control takes the row's colours and font here. The rectangle is cleared at the
    // end so that the control after this one does not land in the same place.
    if (nextPlace) {
        placed_ = *nextPlace;
        placedDpi_ = layoutDpi();
        placed_at_creation_ = true;
        back_ = row.back;
        fore_ = row.fore;
        fontChoice_ = row.font;
        nextPlace.reset();
    }
}

void ControlCore::placeNext(const PixelRect& geometry)
{
    nextPlace = geometry;
}

ControlCore::~ControlCore()
{
    // The property goes first: DestroyWindow still sends messages, and the derived part of the
    // object is already gone, so they must not find the core.
    if (hwnd_) {
        RemovePropW(hwnd_, CoreProperty);
        DestroyWindow(hwnd_);
    }
    if (backBrush_)
        DeleteObject(backBrush_);
}

ControlCore* ControlCore::of(HWND hwnd)
{
    return hwnd ? static_cast<ControlCore*>(GetPropW(hwnd, CoreProperty)) : nullptr;
}

void ControlCore::create(HWND parentWindow, const wchar_t* className, DWORD style, DWORD exStyle,
                         const std::wstring& text)
{
    // Placed: made where it goes, the layout's own pixels, instead of at
    // 0 x 0 and then moved, and given its font once.
    const PixelRect r = placed_at_creation_ ? placed_ : PixelRect{};
    hwnd_ = CreateWindowExW(exStyle, className ? className : ControlClass, text.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, r.x, r.y, r.width, r.height,
                            parentWindow, reinterpret_cast<HMENU>(INT_PTR(nextId++)),
                            GetModuleHandleW(nullptr), nullptr);
    // On failure hwnd_ stays null, which the destructor, repaint() and effectiveBack() allow for.
    if (!hwnd_)
        return;
    SetPropW(hwnd_, CoreProperty, this);
    // Later rows lie over earlier ones (a label over the gauge, options over
    // the rounded rectangle).
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    font_ = fontFor(fontChoice_);
    SendMessageW(hwnd_, WM_SETFONT, WPARAM(font_), FALSE);
}

void ControlCore::repaint() const
{
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
}

COLORREF ControlCore::effectiveBack() const
{
    if (highContrast())
        return GetSysColor(COLOR_BTNFACE);
    // The nearest control with a colour of its own wins, starting with this one.
    for (const ControlCore* c = this; c; c = c->parent_) {
        if (c->back_)
            return COLORREF(*c->back_);
    }
    // The window's own colour, which the window keeps as a property.
    if (hwnd_) {
        HWND top = GetAncestor(hwnd_, GA_ROOT);
        // The property holds the colour plus one, because a missing property reads as null: black,
        // 0, is stored as 1.
        if (HANDLE colour = GetPropW(top, L"TapistoBack"))
            return COLORREF(reinterpret_cast<UINT_PTR>(colour) - 1);
    }
    return GetSysColor(COLOR_BTNFACE);
}

PixelRect ControlCore::coreGeometry() const
{
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // Converted as two points, from the screen to the parent's client area, which is what
    // MoveWindow expects for a child.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<::POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void ControlCore::coreSetGeometry(const PixelRect& rect)
{
    // Recorded even when the window does not move, as onDpiChanged() scales from these two.
    placed_ = rect;
    placedDpi_ = layoutDpi();
    // Already there (made in its place): a move would only queue a redraw.
    if (coreGeometry() == rect)
        return;
    MoveWindow(hwnd_, rect.x, rect.y, rect.width, rect.height, TRUE);
}

void ControlCore::onDpiChanged(int dpi)
{
    // Zero until a geometry has been given; then only the font changes. A width of 33 given at 96
    // DPI becomes 41 at 120 and is 33 again back at 96, because placed_ is not overwritten here.
    if (placedDpi_ > 0) {
        // From the geometry given, not the last scaled one: no drift.
        auto scaled = [&](int v) { return MulDiv(v, dpi, placedDpi_); };
        MoveWindow(hwnd_, scaled(placed_.x), scaled(placed_.y), scaled(placed_.width), scaled(placed_.height), TRUE);
    }
    font_ = fontFor(fontChoice_, dpi);
    SendMessageW(hwnd_, WM_SETFONT, WPARAM(font_), TRUE);
}

bool ControlCore::coreVisible() const
{
    // The control's own flag, not IsWindowVisible, which is also false while a parent is hidden.
    return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void ControlCore::coreSetVisible(bool visible)
{
    HWND focus = GetFocus();
    if (visible || !IsWindowVisible(hwnd_) || focus == hwnd_ || IsChild(hwnd_, focus)) {
        // (ShowWindow also moves the focus out of a control it hides.)
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
        return;
    }
    // Hidden on a shown window: what lay under the control is erased with the
    // window's next paint, not at once for each control (the panel hides a
    // dozen in a row, before the first wallpaper is set).
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
}

bool ControlCore::coreEnabled() const
{
    return IsWindowEnabled(hwnd_) != FALSE;
}

void ControlCore::coreSetEnabled(bool enabled)
{
    EnableWindow(hwnd_, enabled);
    repaint();
}

bool ControlCore::takeColours(std::optional<Colour> back, std::optional<Colour> fore)
{
    if (back == back_ && fore == fore_)
        return false;
    back_ = back;
    fore_ = fore;
    // The cached brush was made for the old colours; onCtlColor() makes a new one when next asked.
    if (backBrush_)
        DeleteObject(backBrush_);
    backBrush_ = nullptr;
    return true;
}

void ControlCore::coreSetColours(std::optional<Colour> back, std::optional<Colour> fore)
{
    if (takeColours(back, fore))
        repaint();
}

void ControlCore::coreSetFont(const FontChoice& font)
{
    // Kept even when the font turns out to be the same, as onDpiChanged() looks it up again from
    // this choice.
    fontChoice_ = font;
    HFONT made = fontFor(font);
    if (made == font_)
        return;  // fonts are shared by choice: the same one, already drawn with
    font_ = made;
    SendMessageW(hwnd_, WM_SETFONT, WPARAM(font_), TRUE);
    repaint();
}

// Null makes forwardToChild() report the message as unhandled. The brush stays the core's own:
// Windows paints with it but does not free it, so it is reused until takeColours() drops it.
HBRUSH ControlCore::onCtlColor(HDC dc)
{
    // In high contrast the system's own colours (nullptr: the default).
    if ((!back_ && !fore_) || highContrast())
        return nullptr;
    const COLORREF back = effectiveBack();
    if (!backBrush_)
        backBrush_ = CreateSolidBrush(back);
    SetBkColor(dc, back);
    if (fore_)
        SetTextColor(dc, COLORREF(*fore_));
    return backBrush_;
}

COLORREF ControlCore::textColour(int systemColour) const
{
    return fore_ && !highContrast() ? COLORREF(*fore_) : GetSysColor(systemColour);
}

void ControlCore::coreSetAccessibleName(const std::string& name)
{
    // Read before the name is stored: a native window is subclassed when a name replaces an empty
    // one, while a later rename only announces the change.
    const bool first = accessibleName_.empty();
    accessibleName_ = name;
    if (!hwnd_)
        return;
    // A native control (an edit, a list) takes no name from a label of ours,
    // which is not a STATIC: it answers for itself.
    wchar_t cls[32] = {};
    GetClassNameW(hwnd_, cls, 32);
    if (first && std::wstring_view(cls) != ControlClass)
        subclassForAccessibility(hwnd_, *this);
    announceNameChange(hwnd_);
}

AccessibleFacts ControlCore::accessibleFacts() const { return {0, accessibleName_, std::nullopt, false}; }

bool ControlCore::onMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

// In the command and colour messages lParam is the sending window. For a menu command it is zero,
// so of() gives null and nothing is forwarded.
bool ControlCore::forwardToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        if (ControlCore* child = of(reinterpret_cast<HWND>(lParam))) {
            if (child->onCommand(HIWORD(wParam))) {
                result = 0;
                return true;
            }
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (ControlCore* child = of(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = child->onCtlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (ControlCore* child = of(item->hwndItem)) {
            if (child->onDrawItem(*item)) {
                result = TRUE;
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void ControlCore::run(const std::function<void()>& handler)
{
    if (!handler)
        return;
    // An exception must not unwind through the Windows code that called the window procedure, so
    // it ends here as a line on stderr.
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tapisto: a handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tapisto: a handler failed\n");
    }
}

int shiftOf(WPARAM keys)
{
    int shift = 0;
    if (keys & MK_SHIFT)
        shift |= mouse::ShiftKey;
    if (keys & MK_CONTROL)
        shift |= mouse::CtrlKey;
    // Mouse messages carry flags for Shift and Ctrl but none for Alt, so its state is read
    // separately; negative means the key is down. Shift with Alt gives 1 + 4 = 5.
    if (GetKeyState(VK_MENU) < 0)
        shift |= mouse::AltKey;
    return shift;
}

// Only the left button has a double-click of its own; for the other two the second press counts as
// another down. A left double-click gives down, up, dblClick, up.
bool MouseEvents::handle(HWND hwnd, UINT message, WPARAM wParam)
{
    int button = 0;
    bool press = false, release = false, dbl = false;
    switch (message) {
    case WM_LBUTTONDOWN: button = mouse::Left; press = true; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = mouse::Right; press = true; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = mouse::Middle; press = true; break;
    case WM_LBUTTONDBLCLK: dbl = true; break;
    case WM_LBUTTONUP: button = mouse::Left; release = true; break;
    case WM_RBUTTONUP: button = mouse::Right; release = true; break;
    case WM_MBUTTONUP: button = mouse::Middle; release = true; break;
    default: return false;
    }
    const int shift = shiftOf(wParam);
    if (press || dbl)
        SetCapture(hwnd);
    if (press && down)
        ControlCore::run([&] { down(button, shift); });
    if (dbl) {
        if (dblClick)
            ControlCore::run(dblClick);
    }
    if (release) {
        // On a release wParam holds the buttons still pressed. With left and right both held,
        // letting go of the left keeps the capture, and the right one's release then ends it.
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == hwnd)
            ReleaseCapture();
        if (up)
            ControlCore::run([&] { up(button, shift); });
    }
    return true;
}

}  // namespace tapisto::win32
