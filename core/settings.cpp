// SPDX-License-Identifier: MIT
#include "core/settings.h"

#include <array>
#include <functional>

#include "core/conversions.h"
#include "core/main_window.h"
#include "core/module1.h"
#include "platform/services/program_folder.h"
#include "platform/services/settings_store.h"

namespace tapisto {

namespace {

// Ties one stored name to its default and to both conversions, so LoadSettings and SaveSettings
// cannot disagree about which keys exist or their order.
struct Key {
    const char* name;
    // The default text; nullptr means the program's own folder.
    const char* defaultText;
    // Takes the stored text or the default alike, so a default must be text this conversion
    // understands. PosX and PosY act on the window at once instead of filling Settings.
    std::function<void(Module1&, MainWindow&, const std::string&)> read;
    std::function<std::string(const Module1&, const MainWindow&)> write;
};

// Strips spaces only, not tabs, and keeps trailing ones; a text of nothing but spaces becomes
// empty. It runs on saving, so PathName in memory stays as it was.
std::string withoutLeadingSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Every key, in the order both operations visit them.
const std::array<Key, 7>& keys()
{
    // Built at the first call and then shared. A new key needs the array size raised here and in
    // the return type; a size larger than the list would leave entries with empty functions, and
    // calling one throws.
    static const std::array<Key, 7> table{{
        {"PathName", nullptr,
         [](Module1& m, MainWindow&, const std::string& t) { m.settings.PathName = t; },
         [](const Module1& m, const MainWindow&) { return withoutLeadingSpaces(m.settings.PathName); }},
        {"IntervalTime", "10",
         [](Module1& m, MainWindow&, const std::string& t) {
             // Text without a leading number gives 0 and "2.5" gives 2 (half to even). Zero and
             // negative values are kept here; countdownIntervalSeconds raises them to one minute
             // when it reads them.
             m.settings.IntervalTime = roundToInt32(leadingNumber(t));
         },
         [](const Module1& m, const MainWindow&) { return decimalText(m.settings.IntervalTime); }},
        {"Mode_Flag", "1",
         [](Module1& m, MainWindow&, const std::string& t) {
             // Saturates instead of wrapping: "70000" becomes 32767.
             m.settings.Mode_Flag = roundToInt16(leadingNumber(t));
         },
         [](const Module1& m, const MainWindow&) { return decimalText(m.settings.Mode_Flag); }},
        {"PosX", "100",
         [](Module1&, MainWindow& w, const std::string& t) { w.setLeftTwips(toSingle(leadingNumber(t))); },
         [](const Module1&, const MainWindow& w) { return decimalText(w.leftTwips()); }},
        {"PosY", "100",
         [](Module1&, MainWindow& w, const std::string& t) { w.setTopTwips(toSingle(leadingNumber(t))); },
         [](const Module1&, const MainWindow& w) { return decimalText(w.topTwips()); }},
        {"ConfFlag", "0",
         [](Module1& m, MainWindow&, const std::string& t) {
             m.settings.ConfFlag = roundToInt16(leadingNumber(t));
         },
         [](const Module1& m, const MainWindow&) { return decimalText(m.settings.ConfFlag); }},
        {"IconFlag", "0",
         [](Module1& m, MainWindow&, const std::string& t) {
             // Any non-zero value shrinks the window at start, but only 1 lets
             // the double-click bring it back: read every non-zero value as 1.
             m.settings.IconFlag = roundToInt16(leadingNumber(t)) != 0 ? 1 : 0;
         },
         [](const Module1& m, const MainWindow&) { return decimalText(m.settings.IconFlag); }},
    }};
    return table;
}

}  // namespace

void LoadSettings(Module1& m, Platform& p, MainWindow& window)
{
    const std::string programFolder = p.programFolder.path();
    for (const Key& key : keys()) {
        // The null test must come first, since a std::string cannot be built from a null pointer.
        const std::string fallback = key.defaultText ? key.defaultText : programFolder;
        key.read(m, window, p.store.read(kStoreApplication, kStoreSection, key.name, fallback));
    }
}

bool SaveSettings(Module1& m, Platform& p, MainWindow& window)
{
    for (const Key& key : keys())
        p.store.write(kStoreApplication, kStoreSection, key.name, key.write(m, window));
    // The result is that of the flush alone, after all the writes.
    return p.store.flush();
}

}  // namespace tapisto
