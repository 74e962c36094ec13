// SPDX-License-Identifier: MIT
#pragma once

// What every Win32 control of the toolkit shares: its native window, its
// colours and font, and the messages its parent passes on to it.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/toolkit/controls.h"
#include "platform/win32/win32_accessible.h"

namespace tapisto::win32 {

// The window class of the toolkit's own controls (labels, gauge, frame,
// shape, line, picture box) and of the windows.
inline constexpr wchar_t ControlClass[] = L"TapistoControl";
inline constexpr wchar_t WindowClass[] = L"TapistoWindow";

class ControlCore : public AccessibleSource {
public:
    virtual ~ControlCore();

    // The core of a native window of the toolkit, or nullptr.
    static ControlCore* of(HWND hwnd);

    HWND hwnd() const { return hwnd_; }
    ControlCore* parentCore() const { return parent_; }

    // The colour this control's background shows: its own, else its parent's,
    // else the system's face colour; the face colour in high contrast.
    COLORREF effectiveBack() const;
    // The colour of its text: its own, else (and in high contrast) the
    // system colour given.
    COLORREF textColour(int systemColour) const;
    std::optional<Colour> back() const { return back_; }
    std::optional<Colour> fore() const { return fore_; }
    HFONT font() const { return font_; }

    // The Control interface, shared by every control.
    std::string coreName() const { return name_; }
    PixelRect coreGeometry() const;
    void coreSetGeometry(const PixelRect& rect);
    bool coreVisible() const;
    void coreSetVisible(bool visible);
    bool coreEnabled() const;
    void coreSetEnabled(bool enabled);
    void coreSetColours(std::optional<Colour> back, std::optional<Colour> fore);
    void coreSetFont(const FontChoice& font);
    // What MSAA clients (screen readers) are told the control is called.
    const std::string& accessibleName() const { return accessibleName_; }
    void coreSetAccessibleName(const std::string& name);
    // The name given, over the standard object of the window; our own
    // controls add their role and value.
    AccessibleFacts accessibleFacts() const override;

    // Messages: what a child sends its parent (WM_COMMAND, WM_CTLCOLOR...,
    // WM_DRAWITEM) reaches the child's core; what our own window class gets
    // reaches its own. Each returns whether it handled the message.
    virtual bool onCommand(WORD /*code*/) { return false; }
    virtual HBRUSH onCtlColor(HDC dc);
    virtual bool onDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The window is now on a monitor of `dpi`: the control takes the place,
    // size and font it was given at the DPI it was given them at, scaled.
    virtual void onDpiChanged(int dpi);
    // Paints the whole client area of our own window class.
    virtual void paint(HDC /*dc*/, const RECT& /*client*/) {}

    // The next control made is created in `geometry`, with its row's colours
    // and font (Window::placeNextControl).
    static void placeNext(const PixelRect& geometry);

    // The messages a parent of our own class passes on to its children.
    static bool forwardToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Runs a handler the program gave, keeping exceptions out of the window
    // procedure that called it.
    static void run(const std::function<void()>& handler);

protected:
    ControlCore(const ControlRow& row, ControlCore* parent);
    // Creates the native window; our own class when `className` is null. A
    // control that was placed (placeNext) is created in its place, colours
    // and font, so that setting them after changes nothing.
    void create(HWND parentWindow, const wchar_t* className, DWORD style, DWORD exStyle,
                const std::wstring& text);
    void repaint() const;
    // Takes the colours, and says whether they changed.
    bool takeColours(std::optional<Colour> back, std::optional<Colour> fore);

    std::string name_;
    ControlCore* parent_ = nullptr;
    HWND hwnd_ = nullptr;
    std::optional<Colour> back_, fore_;
    HBRUSH backBrush_ = nullptr;
    HFONT font_ = nullptr;
    FontChoice fontChoice_;
    PixelRect placed_{};  // the geometry last given, at placedDpi_
    int placedDpi_ = 0;
    std::string accessibleName_;
    bool placed_at_creation_ = false;
};

// Registers the toolkit's window classes once.
void registerClasses();

// Gives the window this style, and does nothing when it has it already: even
// an unchanged style is sent as WM_STYLECHANGING/WM_STYLECHANGED, and a
// button draws itself again for it.
void setStyle(HWND hwnd, LONG_PTR style);

// The Shift codes of a mouse message: 1 Shift, 2 Ctrl, 4 Alt.
int shiftOf(WPARAM keys);

// The mouse events of our own controls: down, up, and the left button's
// double-click. A press captures the mouse, so the release reaches the
// control that was pressed even when the pointer has left it.
class MouseEvents {
public:
    MouseHandler down, up;
    std::function<void()> dblClick;

    bool handle(HWND hwnd, UINT message, WPARAM wParam);
};

// Implements the Control interface of `Interface` over a ControlCore.
template <typename Interface>
class Win32Control : public Interface, public ControlCore {
public:
    std::string name() const override { return coreName(); }
    PixelRect geometry() const override { return coreGeometry(); }
    void setGeometry(const PixelRect& rect) override { coreSetGeometry(rect); }
    bool visible() const override { return coreVisible(); }
    void setVisible(bool visible) override { coreSetVisible(visible); }
    bool enabled() const override { return coreEnabled(); }
    void setEnabled(bool enabled) override { coreSetEnabled(enabled); }
    void setColours(std::optional<Colour> back, std::optional<Colour> fore) override
    {
        coreSetColours(back, fore);
    }
    void setFont(const FontChoice& font) override { coreSetFont(font); }
    void setAccessibleName(const std::string& name) override { coreSetAccessibleName(name); }

protected:
    using ControlCore::ControlCore;
};

template <typename Interface>
class Win32MouseControl : public Win32Control<Interface> {
public:
    void onMouseDown(MouseHandler handler) override { mouse_.down = std::move(handler); }
    void onMouseUp(MouseHandler handler) override { mouse_.up = std::move(handler); }
    void onDblClick(std::function<void()> handler) override { mouse_.dblClick = std::move(handler); }

    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (mouse_.handle(this->hwnd(), message, wParam)) {
            result = 0;
            return true;
        }
        return ControlCore::onMessage(message, wParam, lParam, result);
    }

protected:
    using Win32Control<Interface>::Win32Control;
    MouseEvents mouse_;
};

}  // namespace tapisto::win32
