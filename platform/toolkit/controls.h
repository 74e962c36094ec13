// SPDX-License-Identifier: MIT
#pragma once

// The controls a window is built of, as the handlers see them: setters,
// getters and events, no decisions. The toolkit (Qt, Win32) implements them;
// the tests have fakes.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/lists/dir_list.h"
#include "platform/lists/drive_list.h"
#include "platform/lists/file_list.h"
#include "platform/common/pixel_rect.h"
#include "platform/toolkit/layout.h"

namespace tapisto {

// Mouse codes as the handlers take them: Button 1 left, 2 right, 4 middle;
// Shift 1 Shift, 2 Ctrl, 4 Alt, added together.
namespace mouse {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
inline constexpr int ShiftKey = 1;
inline constexpr int CtrlKey = 2;
inline constexpr int AltKey = 4;
}  // namespace mouse

using MouseHandler = std::function<void(int Button, int Shift)>;

class Control {
public:
    virtual ~Control() = default;

    virtual std::string name() const = 0;
    // Pixels relative to the parent's client area.
    virtual PixelRect geometry() const = 0;
    virtual void setGeometry(const PixelRect& rect) = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // None keeps the toolkit's standard colour for that part (a button's
    // face, a text box's field), not the colour of the window or frame the
    // control sits on.
    virtual void setColours(std::optional<Colour> back, std::optional<Colour> fore) = 0;
    // A choice without a family gives the window's font, not the font of a
    // frame the control sits in.
    virtual void setFont(const FontChoice& font) = 0;
    // What assistive technology (a screen reader) calls the control; set
    // before the window is first shown.
    virtual void setAccessibleName(const std::string& name) = 0;
};

// A control that reports the mouse. A press runs the down handler with the
// button and the keys held, a release the up handler; only a left-button
// double-click runs the double-click handler (another button's second press
// is a press).
class MouseControl : public Control {
public:
    virtual void onMouseDown(MouseHandler handler) = 0;
    virtual void onMouseUp(MouseHandler handler) = 0;
    virtual void onDblClick(std::function<void()> handler) = 0;
};

class Label : public MouseControl {
public:
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Shrinks the font, a tenth of a point at a time, just enough for the
    // caption to fit the label's width, but not below `smallestPoints`; the
    // caption and the label's size stay as they are.
    virtual void fitCaption(double smallestPoints) = 0;
};

class TextBox : public Control {
public:
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setReadOnly(bool readOnly) = 0;
};

class CommandButton : public Control {
public:
    // Runs on a click by the user (mouse, or the keyboard while focused).
    virtual void onClick(std::function<void()> handler) = 0;
};

// One of a group of exclusive choices (the buttons of one parent).
class OptionButton : public Control {
public:
    virtual bool value() const = 0;
    // True selects this one and deselects the others of the group; false
    // deselects this one alone, leaving the group with none selected.
    virtual void setValue(bool selected) = 0;
    // Runs whenever the button becomes selected, by the user or by code.
    virtual void onClick(std::function<void()> handler) = 0;
};

// 0 unticked, 1 ticked, 2 greyed. Only code sets the greyed state: the
// user's click ticks an unticked or greyed box and unticks a ticked one.
class CheckBox : public Control {
public:
    virtual int16_t value() const = 0;
    virtual void setValue(int16_t value) = 0;
};

// The 3-D panel used as the countdown gauge: a sunken box with a bar whose
// share of the width is the fill percentage, in the fill colour. Assistive
// technology sees a progress bar whose value (0 to 100) is the fill
// percentage; the controls inside it are decoration.
class GaugePanel : public MouseControl {
public:
    virtual int fillPercent() const = 0;
    // Clamped to 0..100.
    virtual void setFillPercent(int percent) = 0;
    virtual Colour fillColor() const = 0;
    virtual void setFillColor(Colour bgr) = 0;
};

// A box that keeps what was printed on it across repaints; assistive
// technology reads what is printed as its text.
class PictureBox : public Control {
public:
    virtual void Cls() = 0;
    // Prints a number at the current end, as the runtime prints one: a
    // leading blank for a number that is not negative.
    virtual void Print(int number) = 0;
    virtual std::string printed() const = 0;
};

// Decoration only: a captioned frame that holds other controls, a rounded
// rectangle drawn behind the controls over it, a horizontal line.
class Frame : public Control {};
class Shape : public Control {};
class Line : public Control {};

// The list controls: the listing semantics of FileList, DirList and
// DriveList, shown in a window.
class FileListBox : public Control, public FileList {
public:
    // A press on the list, after the selection has moved to the entry under
    // the pointer.
    virtual void onMouseDown(MouseHandler handler) = 0;
};

class DirListBox : public Control, public DirList {};
class DriveListBox : public Control, public DriveList {};

}  // namespace tapisto
