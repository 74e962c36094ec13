// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/toolkit/window.h"

namespace tapisto {

class ScreenMetrics;

// The controls of one window by name.
class Controls {
public:
    void add(std::string name, Control& control);
    // nullptr when no control has that name.
    Control* find(std::string_view name) const;

    // The named control as its kind; throws std::logic_error when it is
    // missing or of another kind (a layout table out of step with its code).
    template <typename T>
    T& get(std::string_view name) const
    {
        T* typed = dynamic_cast<T*>(find(name));
        if (!typed)
            throw std::logic_error("no control " + std::string(name) + " of that kind");
        return *typed;
    }

private:
    std::vector<std::pair<std::string, Control*>> byName_;
};

// Creates every control of `table` on `window` in table order (parents
// first), then places it (twips to pixels through `screen`), colours it and
// gives it its font. A line is three pixels high, centred on its top.
// Then names the controls of `names` for assistive technology, from the
// captions `table` gives the rows they name.
Controls buildControls(Window& window, std::span<const ControlRow> table, ScreenMetrics& screen,
                       std::span<const AccessibleNameRow> names = {});

// The name `row` gives, from the captions of `table`'s rows; throws
// std::logic_error when a row it names is missing.
std::string accessibleName(const AccessibleNameRow& row, std::span<const ControlRow> table);

}  // namespace tapisto
