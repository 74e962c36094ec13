// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "platform/lists/folder_listing.h"
#include "platform/toolkit/window.h"
#include "platform/win32/win32_control_core.h"

namespace tapisto::win32 {

// A top-level window with a title and a thin fixed frame and no control
// box. A tool window has the small title and no task-bar button
// (WS_EX_TOOLWINDOW); a modal one is owned by its owner, disables it while
// shown and has a task-bar button meanwhile. Its list controls read folders
// through `listing`.
class Win32Window : public Window {
public:
    Win32Window(const WindowTraits& traits, const FolderListing& listing);
    ~Win32Window() override;

    WindowHandle handle() override { return reinterpret_cast<WindowHandle>(hwnd_); }
    HWND hwnd() const { return hwnd_; }

    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    void setBackColour(Colour bgr) override;
    // The program is DPI aware: toolkit pixels are the screen's pixels.
    double devicePixelRatio() const override { return 1; }
    int clientWidth() const override;
    int clientHeight() const override;
    void setClientSize(int width, int height) override;
    bool visible() const override;
    void show() override;
    void hide() override;
    void showModal() override;
    void onActivate(std::function<void()> handler) override { activate_ = std::move(handler); }
    void onCloseRequest(std::function<void()> handler) override { close_ = std::move(handler); }
    void onMove(std::function<void()> handler) override { move_ = std::move(handler); }
    void setTabOrder(const std::vector<Control*>& order) override;
    void placeNextControl(const PixelRect& geometry) override { ControlCore::placeNext(geometry); }

    Label& addLabel(const ControlRow& row, Control* parent) override;
    CommandButton& addCommandButton(const ControlRow& row, Control* parent) override;
    Frame& addFrame(const ControlRow& row, Control* parent) override;
    TextBox& addTextBox(const ControlRow& row, Control* parent) override;
    OptionButton& addOptionButton(const ControlRow& row, Control* parent) override;
    Shape& addShape(const ControlRow& row, Control* parent) override;
    CheckBox& addCheckBox(const ControlRow& row, Control* parent) override;
    Line& addLine(const ControlRow& row, Control* parent) override;
    PictureBox& addPictureBox(const ControlRow& row, Control* parent) override;
    GaugePanel& addGaugePanel(const ControlRow& row, Control* parent) override;
    FileListBox& addFileListBox(const ControlRow& row, Control* parent) override;
    DirListBox& addDirListBox(const ControlRow& row, Control* parent) override;
    DriveListBox& addDriveListBox(const ControlRow& row, Control* parent) override;

    // The window procedure's work for this window.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    template <typename T, typename... Args>
    T& add(const ControlRow& row, Control* parent, Args&&... args);

    const FolderListing& listing_;
    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    std::string caption_;  // the window's text, kept as WM_SETTEXT sets it
    WindowKind kind_;
    int dpi_;  // the DPI the window is laid out at
    Colour back_ = 0;
    bool hasBack_ = false;
    bool modalRunning_ = false;
    HWND focus_ = nullptr;  // the control that had the focus when the window went inactive
    ::POINT lastCorner_{};  // the outer corner the move handler last saw
    ::POINT ownerOffset_{};  // a modal window's corner from its owner's, when last hidden
    bool hasOwnerOffset_ = false;
    std::function<void()> activate_, close_, move_;
    std::vector<std::unique_ptr<ControlCore>> controls_;
};

}  // namespace tapisto::win32
