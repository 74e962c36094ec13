#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <QColor>

class QWidget;

namespace tapisto {

class ScreenMetrics;

enum class ControlKind {
    Label, Button, Frame, TextBox, Option, Shape, CheckBox, Line, Picture,
    // Made by the window that owns them.
    Gauge, FileList, DirList, DriveList,
};

struct FontChoice {
    const char* family = nullptr;  // nullptr: the window's font
    double points = 0;
    bool bold = false;
};

// One control of a window: twips relative to its parent's client area.
struct ControlRow {
    const char* name;  // object name: the control's name, array index after '_'
    ControlKind kind;
    const char* caption;
    int left, top, width, height;
    std::optional<uint32_t> back;  // 0x00BBGGRR; none: the default
    std::optional<uint32_t> fore;
    FontChoice font;
    const char* parent = nullptr;  // nullptr: the window
    bool centred = false;
};

// 0x00BBGGRR as the toolkit's colour.
QColor fromBgr(uint32_t bgr);

// Creates every control of `table` on `window`, in table order (parents
// first), named, placed, coloured and with its font. `makeOwn` creates the
// kinds only the window knows (gauge, lists).
using MakeControl = std::function<QWidget*(const ControlRow&, QWidget* parent)>;
void buildControls(QWidget* window, std::span<const ControlRow> table, ScreenMetrics& screen,
                   const MakeControl& makeOwn);

// A window's colour and font, as the tables give them.
void applyColours(QWidget* w, std::optional<uint32_t> back, std::optional<uint32_t> fore);
void applyFont(QWidget* w, const FontChoice& font);

}  // namespace tapisto
