// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>

#include "tests/doubles/fake_controls.h"
#include "tests/doubles/fake_window_system.h"
#include "ui/common/controls_builder.h"

namespace tapisto::testing {
namespace {

using K = ControlKind;

constexpr FontChoice kBold{"Times New Roman", 9, true};

// Row order matters: Text1 names Frame1 as its parent, so Frame1's row has to come first.
// Positions and sizes are in twips. The two option buttons name no parent, so they land in the
// same one, which the exclusion test below depends on.
const std::array<ControlRow, 6> kTable{{
    {"Frame1", K::Frame, "壁紙のフォルダ", 36, 756, 2748, 624, 0x00FFFFC0, {}, kBold},
    {"Text1", K::TextBox, "", 36, 216, 2100, 336, {}, {}, {}, "Frame1"},
    {"Option1_0", K::Option, "起動時に変更", 72, 1440, 1524, 192, 0x00808000, 0x00FFFFFF, {}},
    {"Option1_1", K::Option, "時間で変更", 72, 1836, 1308, 192, 0x00808000, 0x00FFFFFF, {}},
    {"Line1", K::Line, "", 0, 720, 3168, 0, {}, {}, {}},
    {"Label7", K::Label, "Tapisto (Ver 2.00)", 108, 2772, 2064, 156, 0x0000FF00, 0, {}, nullptr, true},
}};

TEST(ControlsBuilder, MakesEveryRowPlacedColouredAndInItsParent)
{
    FakeScreen screen;  // 15 twips a pixel
    FakeWindow window({"Form1", "Tapisto"}, 1);
    const Controls controls = buildControls(window, kTable, screen);

    EXPECT_EQ(window.names(), (std::vector<std::string>{"Frame1", "Text1", "Option1_0", "Option1_1", "Line1", "Label7"}));
    auto& frame = window.control<FakeFrame>("Frame1");
    // Twips round to the nearest pixel instead of being cut off: 2748/15 = 183.2 gives 183, but
    // 624/15 = 41.6 gives 42.
    EXPECT_EQ(frame.rect, (PixelRect{2, 50, 183, 42}));  // 36/15 = 2.4, 756/15 = 50.4 ...
    EXPECT_EQ(frame.back, 0x00FFFFC0u);
    // Frame1's row leaves the text colour empty, and that must stay "not set". Label7's row gives
    // 0 there, which is a colour in its own right.
    EXPECT_FALSE(frame.fore);
    EXPECT_STREQ(frame.font.family, "Times New Roman");
    EXPECT_EQ(frame.caption(), "壁紙のフォルダ");
    EXPECT_EQ(window.control<FakeTextBox>("Text1").parent, &frame);
    // A line is three pixels high, centred on its top.
    EXPECT_EQ(window.control<FakeLine>("Line1").rect, (PixelRect{0, 47, 211, 3}));
    auto& label = window.control<FakeLabel>("Label7");
    EXPECT_TRUE(label.centred);
    EXPECT_EQ(label.caption(), "Tapisto (Ver 2.00)");

    // get returns the very object the window holds. An unknown name makes find return null, while
    // asking get for a known name as the wrong type throws.
    EXPECT_EQ(&controls.get<Label>("Label7"), &label);
    EXPECT_EQ(controls.find("Nothing"), nullptr);
    EXPECT_THROW(controls.get<TextBox>("Label7"), std::logic_error);
}

TEST(ControlsBuilder, NamesFieldsFromTheCaptionsOfTheirLabels)
{
    // Text2 stands before the labels that name it, so accessible names, unlike parents, must not
    // depend on the order of the rows.
    const std::array<ControlRow, 4> table{{
        {"Text2", K::TextBox, "", 0, 0, 10, 10, {}, {}, {}},
        {"Label1_2", K::Label, "変更時間", 0, 0, 10, 10, {}, {}, {}},
        {"Label1_1", K::Label, "分", 0, 0, 10, 10, {}, {}, {}},
        {"Label3", K::Label, " ディレクトリ名", 0, 0, 10, 10, {}, {}, {}},
    }};
    const struct {
        AccessibleNameRow row;
        const char* name;
    } cases[] = {
        {{"Text2", nullptr, {"Label1_2", "Label1_1"}}, "変更時間 分"},  // the label, then the unit
        {{"Text2", nullptr, {"Label3"}}, "ディレクトリ名"},              // the caption's blank trimmed
        {{"Text2", "次の壁紙まで"}, "次の壁紙まで"},                     // a text of its own
    };
    for (const auto& c : cases) {
        // A new window for each case keeps a name set by an earlier case from satisfying a later
        // one.
        FakeScreen screen;
        FakeWindow window({"Form2", ""}, 1);
        const AccessibleNameRow names[] = {c.row};
        buildControls(window, table, screen, names);
        EXPECT_EQ(window.control<FakeTextBox>("Text2").accessibleName, c.name) << c.name;
    }
    // A name after a row the table has not got is a table out of step.
    FakeScreen screen;
    FakeWindow window({"Form2", ""}, 1);
    const AccessibleNameRow missing[] = {{"Text2", nullptr, {"Label9"}}};
    EXPECT_THROW(buildControls(window, table, screen, missing), std::logic_error);
}

TEST(ControlsBuilder, ARowBeforeItsParentIsAnError)
{
    // No earlier row makes Frame1, so the build throws instead of putting Text1 straight into the
    // window.
    const std::array<ControlRow, 1> orphan{{{"Text1", K::TextBox, "", 0, 0, 10, 10, {}, {}, {}, "Frame1"}}};
    FakeScreen screen;
    FakeWindow window({"Form1", ""}, 1);
    EXPECT_THROW(buildControls(window, orphan, screen), std::logic_error);
}

TEST(FakeControls, OptionButtonsOfOneParentExcludeEachOther)
{
    FakeScreen screen;
    FakeWindow window({"Form1", ""}, 1);
    const Controls controls = buildControls(window, kTable, screen);
    auto& o0 = window.control<FakeOptionButton>("Option1_0");
    auto& o1 = window.control<FakeOptionButton>("Option1_1");
    int clicks0 = 0;
    o0.onClick([&] { ++clicks0; });
    // Option1_1 is set first so that the click on Option1_0 has something to switch off.
    o1.setValue(true);
    o0.click();
    EXPECT_TRUE(o0.value());
    EXPECT_FALSE(o1.value());
    EXPECT_EQ(clicks0, 1);
    // Exclusion works one way only: switching a button off does not choose the other, so a group
    // may end up with none set.
    o0.setValue(false);
    EXPECT_FALSE(o0.value());
    EXPECT_FALSE(o1.value());
}

}  // namespace
}  // namespace tapisto::testing
