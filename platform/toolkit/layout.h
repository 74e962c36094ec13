// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace tapisto {

// A colour as the layout tables write it: 0x00BBGGRR.
using Colour = uint32_t;

enum class ControlKind {
    Label, Button, Frame, TextBox, Option, Shape, CheckBox, Line, Picture,
    Gauge, FileList, DirList, DriveList,
};

struct FontChoice {
    const char* family = nullptr;  // nullptr: the toolkit's default font
    double points = 0;
    bool bold = false;
};

// One control of a window: twips relative to its parent's client area.
struct ControlRow {
    const char* name;  // the control's name, array index after '_'
    ControlKind kind;
    const char* caption;
    int left, top, width, height;
    std::optional<Colour> back;  // none: the toolkit's standard colour
    std::optional<Colour> fore;
    FontChoice font;
    const char* parent = nullptr;  // nullptr: the window
    bool centred = false;          // labels: the caption centred
};

// What a screen reader calls a control that has no caption of its own: the
// captions of the rows named in `from` (the label beside a field, the unit
// after it), blanks trimmed and joined by one, or `text` when given.
struct AccessibleNameRow {
    const char* control;
    const char* text = nullptr;
    const char* from[2] = {nullptr, nullptr};
};

}  // namespace tapisto
