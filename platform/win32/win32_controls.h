// SPDX-License-Identifier: MIT
#pragma once

// The Win32 controls of the toolkit: native buttons, edit boxes, option
// buttons and check boxes; labels, the gauge, the picture box and the
// decoration drawn by the program.

#include "platform/win32/win32_control_core.h"

namespace tapisto::win32 {

class Win32Label : public Win32MouseControl<Label> {
public:
    Win32Label(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& caption) override;
    void fitCaption(double smallestPoints) override;
    void onDpiChanged(int dpi) override;
    void setFont(const FontChoice& font) override;
    void paint(HDC dc, const RECT& client) override;
    AccessibleFacts accessibleFacts() const override;

private:
    void paintBehind(HDC dc, const RECT& client);

    std::string caption_;
    bool centred_;
    FontChoice font_choice_;
    double fittedTo_ = 0;  // the smallest size of the last fit, 0 for none
};

class Win32CommandButton : public Win32Control<CommandButton> {
public:
    Win32CommandButton(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    void onClick(std::function<void()> handler) override { click_ = std::move(handler); }
    bool onCommand(WORD code) override;
    // A button with a colour of its own is drawn by the program: a native
    // push button ignores colours.
    bool onDrawItem(const DRAWITEMSTRUCT& item) override;
    void setColours(std::optional<Colour> back, std::optional<Colour> fore) override;

private:
    DWORD buttonType() const;

    std::function<void()> click_;
};

class Win32TextBox : public Win32Control<TextBox> {
public:
    Win32TextBox(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    std::string text() const override;
    void setText(const std::string& text) override;
    void setReadOnly(bool readOnly) override;
};

// Option buttons of one parent form a group: one Tab stop, on the selected
// button, and the arrow keys move and select. The program keeps it
// exclusive, so a selection by code runs the handler too.
class Win32OptionButton : public Win32Control<OptionButton> {
public:
    Win32OptionButton(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    bool value() const override;
    void setValue(bool selected) override;
    void onClick(std::function<void()> handler) override { click_ = std::move(handler); }
    bool onCommand(WORD code) override;

private:
    std::function<void()> click_;
};

// A three-state box the program drives: the user's click ticks an unticked
// or greyed box and unticks a ticked one; only code greys it.
class Win32CheckBox : public Win32Control<CheckBox> {
public:
    Win32CheckBox(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    int16_t value() const override;
    void setValue(int16_t value) override;
    bool onCommand(WORD code) override;
};

// The countdown gauge: a sunken panel whose bar, from the left, covers the
// fill percentage in the fill colour. Its children (the marks) lie over it.
class Win32GaugePanel : public Win32MouseControl<GaugePanel> {
public:
    Win32GaugePanel(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    int fillPercent() const override { return percent_; }
    void setFillPercent(int percent) override;
    Colour fillColor() const override { return fill_; }
    void setFillColor(Colour bgr) override;
    void paint(HDC dc, const RECT& client) override;
    // A progress bar, its value the fill; the marks over it are decoration.
    AccessibleFacts accessibleFacts() const override;

private:
    int percent_ = 0;
    Colour fill_ = 0x00FF0000;
};

class Win32PictureBox : public Win32Control<PictureBox> {
public:
    Win32PictureBox(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    void Cls() override;
    void Print(int number) override;
    std::string printed() const override { return printed_; }
    void paint(HDC dc, const RECT& client) override;
    // Static text whose value is what is printed.
    AccessibleFacts accessibleFacts() const override;
    // A tab stop that shows when it has the focus.
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    std::string printed_;
};

// A captioned, etched frame; the controls inside it are its children.
class Win32Frame : public Win32Control<Frame> {
public:
    Win32Frame(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    void paint(HDC dc, const RECT& client) override;
    AccessibleFacts accessibleFacts() const override;

private:
    std::string caption_;
};

// A rounded rectangle, border two pixels wide, drawn behind what lies over it.
class Win32Shape : public Win32Control<Shape> {
public:
    Win32Shape(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    void paint(HDC dc, const RECT& client) override;
};

// A horizontal line across the control's rectangle.
class Win32Line : public Win32Control<Line> {
public:
    Win32Line(const ControlRow& row, ControlCore* parent, HWND parentWindow);
    void paint(HDC dc, const RECT& client) override;
};

}  // namespace tapisto::win32
