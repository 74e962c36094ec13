// SPDX-License-Identifier: MIT
// Whole settings files through the store, LoadSettings and SaveSettings.
//
// The input is KWZ.ini. Loading it, saving and loading again must give the
// same settings (the folder without its leading spaces), the save must keep
// every other value of the file, and saving twice must change nothing more.
// The INI text form must give back any text, bytes that are not UTF-8
// included, whatever file it is written into.
#include "core/module1.h"
#include "core/settings.h"
#include "doubles/fake_main_window.h"
#include "doubles/platform_doubles.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "platform/common/ini_text.h"
#include "platform/linux/store/ini_file_store.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace tapisto;
using testing::FakeMainWindow;
using testing::FakePlatform;

const std::string& folder() { return fuzzFolder(); }
std::string iniPath() { return folder() + "/KWZ.ini"; }

struct Loaded {
    Settings settings;
    float left, top;
};

Loaded load()
{
    FakePlatform fake;
    IniFileStore store(folder());
    Platform p{store,         fake.clock,  fake.random,     fake.messageBox, fake.end, fake.programFolder,
               fake.screen, fake.desktop, fake.systemInfo, fake.cursor,     fake.events, fake.elapsed, fake.files};
    Module1 m;
    FakeMainWindow window(fake.log);
    LoadSettings(m, p, window);
    return {m.settings, window.left, window.top};
}

void save(const Loaded& l)
{
    FakePlatform fake;
    IniFileStore store(folder());
    Platform p{store,         fake.clock,  fake.random,     fake.messageBox, fake.end, fake.programFolder,
               fake.screen, fake.desktop, fake.systemInfo, fake.cursor,     fake.events, fake.elapsed, fake.files};
    Module1 m;
    m.settings = l.settings;
    FakeMainWindow window(fake.log);
    window.left = l.left;
    window.top = l.top;
    FUZZ_CHECK(SaveSettings(m, p, window));
}

bool sameSettings(const Loaded& a, const Loaded& b)
{
    return a.settings.PathName == b.settings.PathName && a.settings.IntervalTime == b.settings.IntervalTime
           && a.settings.Mode_Flag == b.settings.Mode_Flag && a.settings.ConfFlag == b.settings.ConfFlag
           && a.settings.IconFlag == b.settings.IconFlag && a.left == b.left && a.top == b.top;
}

// Keys a save must leave alone: other keys of our section, ours elsewhere.
constexpr std::pair<const char*, const char*> kOtherKeys[] = {
    {"Tapisto", "Other"}, {"Tapisto", "pathname"}, {"Other", "PathName"}, {"", "PathName"},
    {"tapisto", "PosX"},  {"Tapisto/x", "y"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);

    // The text form alone, and the text written into this file.
    FUZZ_CHECK(ini::unescapedValue(ini::escapedValue(file)) == file);
    const std::vector<ini::Setting> one = {{"Tapisto", "PathName", std::string(file)}};
    const std::string edited = ini::withValues(file, one);
    FUZZ_CHECK(ini::value(edited, "Tapisto", "PathName") == file);
    FUZZ_CHECK(ini::withValues(edited, one) == edited);
    for (const auto& [section, key] : kOtherKeys)
        FUZZ_CHECK(ini::value(edited, section, key) == ini::value(file, section, key));

    // The file through the store and the settings.
    writeFuzzFile(iniPath(), file);
    const Loaded first = load();
    save(first);
    const std::string saved = readFuzzFile(iniPath());
    for (const auto& [section, key] : kOtherKeys)
        FUZZ_CHECK(ini::value(saved, section, key) == ini::value(file, section, key));

    Loaded expected = first;
    const size_t lead = expected.settings.PathName.find_first_not_of(' ');
    expected.settings.PathName.erase(0, lead == std::string::npos ? std::string::npos : lead);
    const Loaded second = load();
    FUZZ_CHECK(sameSettings(second, expected));

    save(second);
    FUZZ_CHECK(readFuzzFile(iniPath()) == saved);
    return 0;
}
