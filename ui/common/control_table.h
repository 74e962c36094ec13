#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <QColor>

#include "platform/toolkit/layout.h"

class QWidget;

namespace tapisto {

class ScreenMetrics;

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
