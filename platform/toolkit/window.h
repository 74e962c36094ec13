// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/window_system.h"

namespace tapisto {

enum class WindowKind {
    // A fixed tool window: small title, no control box, no task-bar button.
    Tool,
    // The same, modal over its owner while shown with showModal().
    Modal,
};

struct WindowTraits {
    std::string name;     // the window's name: "Form1"
    std::string caption;  // the first title
    WindowKind kind = WindowKind::Tool;
    class Window* owner = nullptr;  // a modal window's owner
    bool programIcon = false;       // shows the program's icon
};

// A top-level window and the factory of its controls. The window owns what
// it creates; references stay valid for the window's life.
class Window {
public:
    virtual ~Window() = default;

    // The native window, for the window system's calls; created on first use.
    virtual WindowHandle handle() = 0;

    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setBackColour(Colour bgr) = 0;

    // The window system's (device) pixels per toolkit pixel: 2 on a screen
    // scaled to 200 %, 1 where the toolkit works in device pixels. Control
    // geometry and the client size are toolkit pixels; WindowSystem takes
    // device pixels.
    virtual double devicePixelRatio() const = 0;

    // The client area in pixels; the user cannot resize it.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual void setClientSize(int width, int height) = 0;

    virtual bool visible() const = 0;
    virtual void show() = 0;
    // Hides the window; ends a showModal() running on it.
    virtual void hide() = 0;
    // Shows the window modally over its owner and returns once it is hidden.
    // The activate handler runs once the window is up, each time.
    virtual void showModal() = 0;
    virtual void onActivate(std::function<void()> handler) = 0;

    // The user or another program asks the window to close. The window stays
    // as it is: the handler hides it or ends the program. Esc closes nothing.
    virtual void onCloseRequest(std::function<void()> handler) = 0;
    // The window has moved on screen, whoever moved it.
    virtual void onMove(std::function<void()> handler) = 0;

    // The keyboard focus order, first to last.
    virtual void setTabOrder(const std::vector<Control*>& order) = 0;

    // The controls, created on the window's client area (parent nullptr) or
    // inside another control (a frame, the gauge). The row gives the name,
    // the caption and whether a label's caption is centred; geometry,
    // colours and font are set afterwards through Control. placeNextControl()
    // tells them first, for the next control added: its geometry, and the
    // row's colours and font, which follow as they are. A toolkit of native
    // windows creates it so at once, not at 0 x 0 then moved and re-fonted.
    virtual void placeNextControl(const PixelRect& geometry) { (void)geometry; }
    virtual Label& addLabel(const ControlRow& row, Control* parent) = 0;
    virtual CommandButton& addCommandButton(const ControlRow& row, Control* parent) = 0;
    virtual Frame& addFrame(const ControlRow& row, Control* parent) = 0;
    virtual TextBox& addTextBox(const ControlRow& row, Control* parent) = 0;
    virtual OptionButton& addOptionButton(const ControlRow& row, Control* parent) = 0;
    virtual Shape& addShape(const ControlRow& row, Control* parent) = 0;
    virtual CheckBox& addCheckBox(const ControlRow& row, Control* parent) = 0;
    virtual Line& addLine(const ControlRow& row, Control* parent) = 0;
    virtual PictureBox& addPictureBox(const ControlRow& row, Control* parent) = 0;
    virtual GaugePanel& addGaugePanel(const ControlRow& row, Control* parent) = 0;
    // Pattern "*" and no folder until set.
    virtual FileListBox& addFileListBox(const ControlRow& row, Control* parent) = 0;
    // Opens the process's current directory.
    virtual DirListBox& addDirListBox(const ControlRow& row, Control* parent) = 0;
    // Lists the machine's drives, the current directory's selected.
    virtual DriveListBox& addDriveListBox(const ControlRow& row, Control* parent) = 0;
};

}  // namespace tapisto
