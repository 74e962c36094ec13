// SPDX-License-Identifier: MIT
#include "controls_builder.h"

#include <algorithm>

#include "core/conversions.h"
#include "platform/services/screen_metrics.h"

namespace tapisto {

// Turns a layout table into a window's live controls and keeps them findable by name.
// buildControls walks the rows in order: it looks up the parent among the controls already made,
// converts twips to pixels, has create call the window's factory for the row's kind, then applies
// colours and font and registers the result. A second pass sets accessible names, which
// accessibleName works out from the table's captions. Controls holds bare pointers and deletes
// nothing, so it must not be used after the controls are gone.
void Controls::add(std::string name, Control& control) { byName_.emplace_back(std::move(name), &control); }

Control* Controls::find(std::string_view name) const
{
    // Linear search in insertion order, so with duplicate names the first one added wins.
    for (const auto& [n, c] : byName_)
        if (n == name)
            return c;
    return nullptr;
}

namespace {

Control& create(Window& window, const ControlRow& row, Control* parent)
{
    switch (row.kind) {
    case ControlKind::Label: return window.addLabel(row, parent);
    case ControlKind::Button: return window.addCommandButton(row, parent);
    case ControlKind::Frame: return window.addFrame(row, parent);
    case ControlKind::TextBox: return window.addTextBox(row, parent);
    case ControlKind::Option: return window.addOptionButton(row, parent);
    case ControlKind::Shape: return window.addShape(row, parent);
    case ControlKind::CheckBox: return window.addCheckBox(row, parent);
    case ControlKind::Line: return window.addLine(row, parent);
    case ControlKind::Picture: return window.addPictureBox(row, parent);
    case ControlKind::Gauge: return window.addGaugePanel(row, parent);
    case ControlKind::FileList: return window.addFileListBox(row, parent);
    case ControlKind::DirList: return window.addDirListBox(row, parent);
    case ControlKind::DriveList: return window.addDriveListBox(row, parent);
    }
    // Reached only by a kind without a case above; the switch has no default label, so a compiler
    // that checks enum switches can point out a forgotten kind.
    throw std::logic_error(std::string("unknown kind of control ") + row.name);
}

}  // namespace

std::string accessibleName(const AccessibleNameRow& row, std::span<const ControlRow> table)
{
    // A row's own text wins over captions, even when it is an empty string.
    if (row.text)
        return row.text;
    std::string name;
    for (const char* from : row.from) {
        if (!from)
            continue;
        const auto it = std::find_if(table.begin(), table.end(),
                                     [from](const ControlRow& r) { return std::string_view(r.name) == from; });
        if (it == table.end())
            throw std::logic_error(std::string("control ") + row.control + " named after a missing " + from);
        // A row without a caption counts as empty. Plain spaces at both ends go, so " ファイル名"
        // contributes "ファイル名".
        std::string_view caption = it->caption ? it->caption : "";
        while (!caption.empty() && caption.front() == ' ')
            caption.remove_prefix(1);
        while (!caption.empty() && caption.back() == ' ')
            caption.remove_suffix(1);
        // The separator goes only between two non-empty parts, so a blank caption leaves no stray
        // space.
        if (!name.empty() && !caption.empty())
            name += ' ';
        name += caption;
    }
    return name;
}

Controls buildControls(Window& window, std::span<const ControlRow> table, ScreenMetrics& screen,
                       std::span<const AccessibleNameRow> names)
{
    const float tx = screen.twipsPerPixelX(), ty = screen.twipsPerPixelY();
    Controls controls;
    for (const ControlRow& row : table) {
        // Only controls made so far can be found, which is why a parent's row must stand before
        // its children's.
        Control* parent = row.parent ? controls.find(row.parent) : nullptr;
        if (row.parent && !parent)
            throw std::logic_error(std::string("control ") + row.name + " before its parent " + row.parent);
        const int x = twipsToPixels(float(row.left), tx), y = twipsToPixels(float(row.top), ty);
        const int w = twipsToPixels(float(row.width), tx);
        // With y = 10 a line covers pixel rows 9 to 11; the row's own height is ignored.
        const PixelRect geometry = row.kind == ControlKind::Line
                                       ? PixelRect{x, y - 1, w, 3}
                                       : PixelRect{x, y, w, twipsToPixels(float(row.height), ty)};
        window.placeNextControl(geometry);
        Control& c = create(window, row, parent);
        c.setGeometry(geometry);
        c.setColours(row.back, row.fore);
        c.setFont(row.font);
        controls.add(row.name, c);
    }
    // Names come from the table rather than from the controls, so a heading may stand after the
    // field it names, as Label2 does after Drive1.
    for (const AccessibleNameRow& row : names) {
        Control* c = controls.find(row.control);
        if (!c)
            throw std::logic_error(std::string("no control ") + row.control + " to name");
        c->setAccessibleName(accessibleName(row, table));
    }
    return controls;
}

}  // namespace tapisto
