#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tapisto {

enum class ControlKind { Gauge, Label, Button, Frame, TextBox, Option, Shape, CheckBox, Line, FileList };

struct FontSpec {
    const char* family = nullptr;  // nullptr: the window's font
    double points = 0;
    bool bold = false;
};

// One control of the main window: twips relative to its parent's client area.
struct ControlSpec {
    const char* name;    // object name: the control's name, array index after '_'
    ControlKind kind;
    const char* caption;
    int left, top, width, height;
    std::optional<uint32_t> back;  // 0x00BBGGRR; none: the default
    std::optional<uint32_t> fore;
    FontSpec font;
    const char* parent = nullptr;  // nullptr: the window
    bool centred = false;
};

inline constexpr uint32_t kTeal = 0x00808000;
inline constexpr int kClientWidthTwips = 2844;
inline constexpr int kClientHeightTwips = 3000;

std::span<const ControlSpec> form1Layout();

}  // namespace tapisto
