// SPDX-License-Identifier: MIT
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_cursor.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_file_probe.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_screen_metrics.h"
#include "platform/win32/win32_single_instance.h"
#include "platform/win32/win32_system_info.h"

#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tapisto {
namespace {

using win32::narrow;
using win32::widen;

// A registry key of the test's own under HKCU, removed afterwards.
class RegistryStoreTest : public ::testing::Test {
protected:
    // The process id keeps runs at the same time apart. The tick count moves in steps of several
    // milliseconds, so two quick tests can get the same name; the removal in TearDown is what
    // gives the second one an empty key.
    std::string root = "Software\\TapistoTest-" + std::to_string(GetCurrentProcessId()) + "-"
                       + std::to_string(GetTickCount());

    // GoogleTest calls this after a failed ASSERT in the test body too, so a failing test also has
    // its key removed.
    void TearDown() override
    {
        // Gone afterwards, or never made by a test that only reads.
        const LSTATUS rc = RegDeleteTreeW(HKEY_CURRENT_USER, widen(root).c_str());
        EXPECT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << rc;
    }

    // Each call gives a new store with no writes waiting, so a read through store() shows what the
    // registry holds, while a store that has been written to answers with its own unsaved values.
    RegistrySettingsStore store() const { return RegistrySettingsStore(root); }

    // Sets a value of any type straight in the registry, as a hand edit would.
    void setRaw(const std::string& name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        // This also makes the keys on the way that do not exist yet, and opens the key if it is
        // there. A failed ASSERT leaves only setRaw, and the test that called it goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0,
                                  nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and the data is stored as given, with no terminator added. That
        // lets a test store values that are cut short or have an odd length.
        EXPECT_EQ(RegSetValueExW(key, widen(name).c_str(), 0, type,
                                 static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

TEST_F(RegistryStoreTest, TheKeyIsSoftwareApplicationSection)
{
    EXPECT_EQ(RegistrySettingsStore().keyPath("KWZ", "Tapisto"), "Software\\KWZ\\Tapisto");
    EXPECT_EQ(store().keyPath("KWZ", "Tapisto"), root + "\\KWZ\\Tapisto");
}

// "K0", "K1", ...
std::string keyName(size_t i)
{
    std::string name(1, 'K');
    name += std::to_string(i);
    return name;
}

TEST_F(RegistryStoreTest, TextsComeBackExactlyAfterASaveAsRegSzValues)
{
    // The position in this list is the number in the value's name: the Japanese text has index 6
    // and is read below as K6. A text put in before it would move it.
    const std::vector<std::string> texts = {
        "plain", "", "   leading spaces", "trailing spaces   ", "a, b,c",
        "C:\\Users\\ユーザー\\壁紙, 2020", "日本語のテキスト", "semi;colon # hash", "two\nlines",
    };
    RegistrySettingsStore writer = store();
    for (size_t i = 0; i < texts.size(); ++i)
        writer.write("KWZ", "Tapisto", keyName(i), texts[i]);
    ASSERT_TRUE(writer.flush());

    // A second store has to get the texts from the registry, as the writer could answer from what
    // it was given. The fallback differs from every text, so an empty value taken for a missing
    // one would fail.
    RegistrySettingsStore reader = store();
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reader.read("KWZ", "Tapisto", keyName(i), "fallback"), texts[i])
            << "text " << i;

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    // The registry does not promise a terminator, so the zeroed buffer supplies one. The size
    // passed is in bytes, 128 for these 64 characters.
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, L"K6", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(narrow(value), "日本語のテキスト");
}

TEST_F(RegistryStoreTest, AbsentKeysGiveTheFallbackAndEmptyOnesTheEmptyText)
{
    // Nothing has been written yet, so the key itself is missing here, not just the value.
    RegistrySettingsStore s = store();
    EXPECT_EQ(s.read("KWZ", "Tapisto", "PathName", "C:\\dflt"), "C:\\dflt");
    EXPECT_EQ(s.read("Absent", "Tapisto", "PathName", "fb"), "fb");
    s.write("KWZ", "Tapisto", "Empty", "");
    ASSERT_TRUE(s.flush());
    // An empty text that was saved is a value like any other and must not turn into the fallback.
    EXPECT_EQ(store().read("KWZ", "Tapisto", "Empty", "fb"), "");
    EXPECT_EQ(store().read("KWZ", "Other", "Empty", "fb"), "fb");
}

TEST_F(RegistryStoreTest, AWriteIsReadBackBeforeTheSaveAndInTheRegistryOnlyAfter)
{
    RegistrySettingsStore s = store();
    s.write("KWZ", "Tapisto", "PosX", "120");
    EXPECT_EQ(s.read("KWZ", "Tapisto", "PosX", "0"), "120");
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "0");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "120");
    // A second save replaces the text.
    s.write("KWZ", "Tapisto", "PosX", "-120");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "-120");
}

TEST_F(RegistryStoreTest, ValuesOfOtherTypesReadAsTheirTextOrEmptyAndNeverCrash)
{
    const DWORD dword = 15;
    // This is more than 32 bits hold: cut to 32 bits it would read as 705032704.
    const unsigned long long qword = 5000000000ull;
    // The literal's own terminator is stored as well, so the list has one zero more than it needs.
    // Reading ends at the first empty entry and joins the rest as "a, b".
    const wchar_t multi[] = L"a\0b\0\0";
    const wchar_t expand[] = L"%TAPISTO_UNSET_VARIABLE%\\x";  // an unknown name stays as it is
    const BYTE binary[] = {0xFF, 0x00, 0x41};
    // Four bytes without a terminator: the reader has to stop at the stored size and not look for
    // a zero behind it.
    const wchar_t unterminated[] = {L'1', L'2'};
    // Three bytes are one whole UTF-16 character, 7, and half of another; the odd byte is dropped.
    const BYTE odd[] = {'7', 0, '8'};
    setRaw("Dword", REG_DWORD, &dword, sizeof dword);
    // Two bytes are too few for a number of four, so the value reads as empty.
    setRaw("ShortDword", REG_DWORD, &dword, 2);
    setRaw("Qword", REG_QWORD, &qword, sizeof qword);
    setRaw("Multi", REG_MULTI_SZ, multi, sizeof multi);
    setRaw("Expand", REG_EXPAND_SZ, expand, sizeof expand);
    setRaw("Binary", REG_BINARY, binary, sizeof binary);
    setRaw("None", REG_NONE, nullptr, 0);
    setRaw("Unterminated", REG_SZ, unterminated, sizeof unterminated);
    setRaw("Odd", REG_SZ, odd, sizeof odd);
    // The empty results are not the fallback: a value that exists but has no usable text reads as
    // empty, and the fallback is kept for one that is missing.
    const std::pair<const char*, std::string> cases[] = {
        {"Dword", "15"},        {"ShortDword", ""},        {"Qword", "5000000000"},
        {"Multi", "a, b"},      {"Expand", "%TAPISTO_UNSET_VARIABLE%\\x"},   {"Binary", ""},
        {"None", ""},           {"Unterminated", "12"},    {"Odd", "7"},
    };
    RegistrySettingsStore s = store();
    for (const auto& [name, text] : cases)
        EXPECT_EQ(s.read("KWZ", "Tapisto", name, "fallback"), text) << name;
}

// A folder kept as REG_EXPAND_SZ (%USERPROFILE%\pics, as an administrator's
// script or a roaming profile writes it) reads as the folder it names, and
// a save of the same folder leaves the value as it was; a folder the user
// changed is saved as plain text.
TEST_F(RegistryStoreTest, AnExpandableFolderReadsExpandedAndIsSavedBackUnchanged)
{
    const std::wstring raw = L"%USERPROFILE%\\pics";
    // The size counts the terminator: 18 characters and a zero make 38 bytes.
    setRaw("PathName", REG_EXPAND_SZ, raw.c_str(), DWORD((raw.size() + 1) * sizeof(wchar_t)));
    wchar_t profile[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH), 0u);
    const std::string folder = narrow(profile) + "\\pics";

    // Reads the type and the text past the store. RegQueryValueExW does not expand variables, so
    // the percent signs show if they are still there.
    auto stored = [&] {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0,
                                KEY_QUERY_VALUE, &key),
                  ERROR_SUCCESS);
        DWORD type = 0;
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof value;
        EXPECT_EQ(RegQueryValueExW(key, L"PathName", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        return std::make_pair(type, std::wstring(value));
    };

    RegistrySettingsStore s = store();
    ASSERT_EQ(s.read("KWZ", "Tapisto", "PathName", "fallback"), folder);
    // The same folder is written in its expanded form, as a program saving all its settings would
    // do. PosX gives the save a real change, so the folder's value is kept although the key is
    // written to.
    s.write("KWZ", "Tapisto", "PathName", folder);
    s.write("KWZ", "Tapisto", "PosX", "120");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(stored(), std::make_pair(DWORD(REG_EXPAND_SZ), raw));
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PathName", "fallback"), folder);

    // A different folder can no longer be expressed by the old text, so both the type and the text
    // are replaced.
    s.write("KWZ", "Tapisto", "PathName", "C:\\壁紙");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(stored(), std::make_pair(DWORD(REG_SZ), std::wstring(L"C:\\壁紙")));
}

TEST_F(RegistryStoreTest, AKeyThatCannotBeReadGivesTheFallbacks)
{
    setRaw("IntervalTime", REG_SZ, L"15", sizeof L"15");
    HKEY key = nullptr;
    // WRITE_DAC is the right to change the access list. Windows grants it to a key's owner
    // whatever the list says, so the key can be opened this way again after nobody may read it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0,
                            WRITE_DAC, &key),
              ERROR_SUCCESS);
    // An empty access list: nobody may read the key.
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    ACL acl;
    InitializeAcl(&acl, sizeof acl, ACL_REVISION);
    // The descriptor keeps a pointer to the list and not a copy, so acl has to live until the
    // key's security is set. An empty list refuses everyone, whereas a null one, used below, lets
    // everyone in.
    SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE);
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY probe = nullptr;
    // Whether the list has an effect is tried out first. If the key still opens, the fallback
    // cannot be expected, and the handle just opened has to be closed.
    const bool enforced = RegOpenKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0,
                                        KEY_QUERY_VALUE, &probe)
                          != ERROR_SUCCESS;
    if (!enforced)
        RegCloseKey(probe);
    else
        EXPECT_EQ(store().read("KWZ", "Tapisto", "IntervalTime", "10"), "10");

    // Open again for everyone, so the test's key can be removed.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0,
                            WRITE_DAC, &key),
              ERROR_SUCCESS);
    // Without this the removal in TearDown would be refused and the key would stay behind.
    SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd);
    RegCloseKey(key);
    // The skip returns from the test at once, so it has to come after the access list is put back.
    if (!enforced)
        GTEST_SKIP() << "this registry does not enforce key security";
}

TEST_F(RegistryStoreTest, AValueOfAMegabyteIsReadWhole)
{
    // With the terminator this is 600,002 bytes in UTF-16, which must come back whole and not cut
    // at some buffer's length.
    const std::string big(300000, 'p');
    RegistrySettingsStore s = store();
    s.write("KWZ", "Tapisto", "PathName", big);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PathName", ""), big);
}

TEST_F(RegistryStoreTest, AValueTooLargeToReadBackIsNotWrittenAndTheSaveFails)
{
    // An earlier value has to be there, to show that the refused write leaves it alone and neither
    // empties nor shortens it.
    RegistrySettingsStore before = store();
    before.write("KWZ", "Tapisto", "PathName", "C:\\壁紙");
    ASSERT_TRUE(before.flush());
    RegistrySettingsStore s = store();
    s.write("KWZ", "Tapisto", "PathName", std::string(600000, 'p'));  // 1.2 MB in UTF-16
    s.write("KWZ", "Tapisto", "PosX", "1500");
    // One refused value makes the save report failure but does not stop the others: PosX is saved
    // all the same.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PathName", "fallback"), "C:\\壁紙");
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", ""), "1500");
}

TEST_F(RegistryStoreTest, ALoneSurrogateInAFolderNameComesBackExactly)
{
    // Windows' names are UTF-16 without a check: a lone surrogate is allowed.
    const std::wstring name = L"C:\\a\xD800" L"b\\\xDC01";
    setRaw("PathName", REG_SZ, name.c_str(), DWORD((name.size() + 1) * sizeof(wchar_t)));
    const std::string text = store().read("KWZ", "Tapisto", "PathName", "");
    EXPECT_EQ(widen(text), name);
    RegistrySettingsStore s = store();
    s.write("KWZ", "Tapisto", "PathName", text);
    ASSERT_TRUE(s.flush());
    // The result is read past the store, because going through it both ways could hide an error
    // that its two conversions share.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, widen(root + "\\KWZ\\Tapisto").c_str(), 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    wchar_t stored[64] = {};
    DWORD size = sizeof stored;
    EXPECT_EQ(RegQueryValueExW(key, L"PathName", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(std::wstring(stored), name);
}

TEST(WideText, UnicodeAndLoneSurrogatesGoBothWaysAndOtherBytesBecomeReplacements)
{
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    // A pair is joined first: D83D and DE00 make U+1F600, four bytes in UTF-8. A lone surrogate is
    // encoded like any other 16-bit value, in three bytes: D800 gives ED A0 80. Strict UTF-8
    // forbids that form, but without it such a name could not come back.
    const Case cases[] = {
        {L"", ""},
        {L"C:\\壁紙", "C:\\\xE5\xA3\x81\xE7\xB4\x99"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a pair is one character
        {L"a\xD800", "a\xED\xA0\x80"},            // lone high surrogate
        {L"\xDFFFz", "\xED\xBF\xBFz"},            // lone low surrogate
        {L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},  // the wrong way round: two lone ones
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(c.wide), c.utf8);
        EXPECT_EQ(widen(c.utf8), c.wide);
    }
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_EQ(widen("a\xFF" "b"), L"a\xFFFD" L"b");
    // C0 can never begin a character, so each of the two bytes gets its own replacement. The
    // cut-off start of a valid character in the next check gets one for both its bytes.
    EXPECT_EQ(widen("\xC0\xAF"), L"\xFFFD\xFFFD");  // overlong
    EXPECT_EQ(widen("\xE5\xA3"), L"\xFFFD");         // cut short
    // These four bytes would be U+110000, the first value past the end of Unicode, and get a
    // single replacement together.
    EXPECT_EQ(widen("\xF4\x90\x80\x80"), L"\xFFFD");  // beyond U+10FFFF
}

TEST(Win32SystemInfo, ProcessorTypeByArchitectureAndLevel)
{
    struct Case {
        unsigned architecture, level;
        uint32_t reported, code;
    };
    // For Intel the level gives the code, and level 6 gives 586 just as level 5 does. The reported
    // code counts only for the architectures that are not x86, as in the last row.
    const Case cases[] = {
        {PROCESSOR_ARCHITECTURE_INTEL, 3, 386, 386},
        {PROCESSOR_ARCHITECTURE_INTEL, 4, 486, 486},
        {PROCESSOR_ARCHITECTURE_INTEL, 5, 586, 586},
        {PROCESSOR_ARCHITECTURE_INTEL, 6, 586, 586},
        // 64-bit Windows tells a 64-bit program 8664, which the caption
        // does not know: the level decides.
        {PROCESSOR_ARCHITECTURE_AMD64, 6, 8664, 586},
        {PROCESSOR_ARCHITECTURE_AMD64, 25, 8664, 586},
        // Other processors keep their code: unknown ones show empty.
        {PROCESSOR_ARCHITECTURE_ARM64, 8, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32SystemInfo::processorType(c.architecture, c.level, c.reported), c.code)
            << c.architecture << " " << c.level;

    // Here, on an x86-64 machine, always 586.
    EXPECT_EQ(Win32SystemInfo().GetSystemInfo(), 586u);
}

TEST(Win32SystemInfo, TotalMemoryIsTheWhole64BitCount)
{
    MEMORYSTATUSEX status{};
    // Windows checks this size and refuses the call if it is not set.
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    // The total does not change while the program runs, so the two can be compared exactly. A
    // count cut to 32 bits would differ from 4 GB up.
    EXPECT_EQ(Win32SystemInfo().GlobalMemoryStatus(), status.ullTotalPhys);
    EXPECT_GT(Win32SystemInfo().GlobalMemoryStatus(), 0u);
}

TEST(Win32ProgramFolder, IsTheFolderOfTheRunningExe)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::string full = narrow(exe);
    const std::string folder = Win32ProgramFolder().path();
    // An empty folder would pass the prefix check below, since every text begins with an empty
    // one.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(full.rfind(folder, 0), 0u);
    // Behind the folder and one separator only the file name may be left. A further backslash
    // would mean that the folder is a parent higher up.
    EXPECT_EQ(full.substr(folder.size() + 1).find('\\'), std::string::npos) << full;
    const DWORD attributes = GetFileAttributesW(widen(folder).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(Win32ScreenMetrics, TwipsPerPixelIs1440OverTheDpi)
{
    // A DPI of 0 counts as 96 and avoids a division by zero. At 192 the result is 7.5, so it has
    // to be a float. These results have exact float values, which allows a comparison without a
    // tolerance.
    const std::pair<int, float> cases[] = {{96, 15.0f}, {120, 12.0f}, {144, 10.0f}, {192, 7.5f},
                                           {0, 15.0f}};
    for (auto [dpi, twips] : cases)
        EXPECT_EQ(Win32ScreenMetrics::twipsPerPixel(dpi), twips) << dpi;

    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    Win32ScreenMetrics metrics;
    EXPECT_EQ(metrics.twipsPerPixelX(), 1440.0f / float(dpiX));
    EXPECT_GT(metrics.twipsPerPixelY(), 0.0f);
}

// Runs this test program again, for one test, and gives its exit code.
DWORD runChild(const std::wstring& filter)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The program's path is quoted as it may contain spaces. The filter is not, so a caller can
    // add further options after it, as the DPI test does.
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=" + filter;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own changeable
    // buffer.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return DWORD(-1);
    // After a minute the wait gives up. The exit code then read is STILL_ACTIVE, 259, which a
    // caller expecting 0 sees as a failure.
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// Run by the next test in a program started at 120 DPI.
TEST(Win32ScreenMetrics, DISABLED_At120Dpi)
{
    // An ordinary run leaves this test out because of its DISABLED_ prefix; on a screen with
    // another DPI it would fail. 1440 twips over 120 dots is 12.
    Win32ScreenMetrics metrics;
    EXPECT_EQ(metrics.twipsPerPixelX(), 12.0f);
    EXPECT_EQ(metrics.twipsPerPixelY(), 12.0f);
}

TEST(Win32ScreenMetrics, At120DpiAPixelIs12Twips)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // LogPixels is a real setting of the user's, so its value and type are kept to be put back
    // later.
    DWORD old = 0, size = sizeof old, type = 0;
    const bool had = RegQueryValueExW(key, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old), &size)
                     == ERROR_SUCCESS;
    const DWORD dpi = 120;
    RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    // The DPI is read when a program starts.
    const DWORD code = runChild(L"Win32ScreenMetrics.DISABLED_At120Dpi --gtest_also_run_disabled_tests");
    // The setting is put back before the exit code is checked. If there was none it is deleted, so
    // that no value of 120 stays behind.
    if (had)
        RegSetValueExW(key, L"LogPixels", 0, type, reinterpret_cast<const BYTE*>(&old), sizeof old);
    else
        RegDeleteValueW(key, L"LogPixels");
    RegCloseKey(key);
    EXPECT_EQ(code, 0u);
}

TEST(Win32Clock, TheClockIsTheLocalTime)
{
    Win32Clock clock;
    SYSTEMTIME before;
    GetLocalTime(&before);
    const LocalDateTime t = clock.now();
    const float s = clock.secondsSinceMidnight();
    SYSTEMTIME after;
    GetLocalTime(&after);
    // Over midnight the date changes and the seconds start again at 0, so the limits below would
    // not hold.
    if (after.wDay != before.wDay)
        GTEST_SKIP() << "midnight passed";
    EXPECT_EQ(t.year, before.wYear);
    EXPECT_EQ(t.month, before.wMonth);
    EXPECT_EQ(t.day, before.wDay);
    // Windows counts Sunday as 0, the program as 7; Monday to Saturday are 1 to 6 in both.
    EXPECT_EQ(t.dayOfWeek, before.wDayOfWeek == 0 ? 7 : before.wDayOfWeek);
    const float b = float(before.wHour * 3600 + before.wMinute * 60 + before.wSecond)
                    + before.wMilliseconds / 1000.0f;
    const float a = float(after.wHour * 3600 + after.wMinute * 60 + after.wSecond)
                    + after.wMilliseconds / 1000.0f;
    // Late in the day neighbouring floats lie 1/128 of a second apart, about 0.008, so rounding
    // alone can move a value past a limit; 0.01 covers one such step.
    EXPECT_GE(s, b - 0.01f);
    EXPECT_LE(s, a + 0.01f);
}

TEST(Win32ElapsedClock, ReadsTheTickCountThatCountsASuspend)
{
    Win32ElapsedClock clock;
    const ULONGLONG before = GetTickCount64();
    const double s = clock.secondsElapsed();
    const ULONGLONG after = GetTickCount64();
    // No tolerance is needed here: the tick counts are read in order, and dividing them as doubles
    // keeps that order.
    EXPECT_GE(s, double(before) / 1000.0);
    EXPECT_LE(s, double(after) / 1000.0);
}

TEST(Win32FileProbe, FilesByTheirWideNamesAndNotFolders)
{
    test::TempFolder dir;
    ASSERT_TRUE(test::TempFolder::writeFile(dir / "壁紙.bmp"));
    ASSERT_TRUE(test::TempFolder::makeFolder(dir / "folder.bmp"));
    Win32FileProbe probe;
    EXPECT_TRUE(probe.isFile(dir / "壁紙.bmp"));
    EXPECT_TRUE(probe.isFile(dir.path() + "/壁紙.bmp"));  // the program's own separator
    EXPECT_FALSE(probe.isFile(dir / "folder.bmp"));
    // A missing file is a plain no, not an error.
    EXPECT_FALSE(probe.isFile(dir / "gone.bmp"));
}

TEST(Win32Cursor, GivesTheCursorsScreenPosition)
{
    if (!SetCursorPos(40, 30))
        GTEST_SKIP() << "no pointer to move";
    Win32Cursor cursor;
    // This is the program's own POINT and not the Windows structure of the same name.
    tapisto::POINT p;
    ASSERT_TRUE(cursor.GetCursorPos(p));
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 30);
    EXPECT_FALSE(cursor.leftButtonHeld());
}

}  // namespace
}  // namespace tapisto

namespace tapisto {
namespace {

// A 2 x 2, 24-bit bitmap of one colour.
std::string oneColourBitmap(uint8_t r, uint8_t g, uint8_t b)
{
    std::string bmp = "BM";
    // The file format wants the low byte first, so 54 is written as 36 00 00 00 in hex.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](uint16_t v) {
        bmp += char(v & 0xFF);
        bmp += char(v >> 8);
    };
    // The two headers take 14 and 40 bytes, so the pixels begin at 54. Each row has 6 bytes of
    // colour and 2 of padding, which makes 16 for both rows and 70 in all.
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(24);
    // The six header fields left, compression and image size among them, are 0, which for
    // compression means plain pixels. Their 24 bytes complete the 40 that the header announced.
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int row = 0; row < 2; ++row) {
        // A pixel is stored blue first, then green and red.
        for (int x = 0; x < 2; ++x)
            bmp += {char(b), char(g), char(r)};
        // Rows are filled up to a multiple of four bytes, from 6 to 8 here.
        bmp += std::string(2, '\0');
    }
    return bmp;
}

TEST(Win32Desktop, PutsTheBitmapOnTheDesktopByItsWideNameForTheSessionOnly)
{
    test::TempFolder dir;
    const std::string name = "壁紙.bmp";
    ASSERT_TRUE(test::TempFolder::writeFile(dir / name, oneColourBitmap(255, 0, 0)));
    // The path goes in with a forward slash, and Windows is expected to report it with a
    // backslash, so it has to be converted on the way.
    std::string slashed = dir.path() + "/" + name;
    Win32Desktop desktop;
    EXPECT_TRUE(desktop.SystemParametersInfoA(spi::SetDeskWallpaper, 0, slashed, 0));
    wchar_t shown[MAX_PATH] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, shown, 0));
    EXPECT_EQ(narrow(shown), dir / name);

    // Flags 0: nothing written to the user's profile.
    HKEY key = nullptr;
    // If the key or the value cannot be read this stays empty, which also differs from the
    // bitmap's path.
    wchar_t stored[MAX_PATH] = {};
    DWORD size = sizeof stored;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key)
        == ERROR_SUCCESS) {
        RegQueryValueExW(key, L"Wallpaper", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size);
        RegCloseKey(key);
    }
    EXPECT_NE(narrow(stored), dir / name);
}

}  // namespace
}  // namespace tapisto


namespace tapisto {
namespace {

TEST(Win32SingleInstance, OnlyTheFirstClaimOfTheSessionHolds)
{
    const std::wstring name = L"Local\\TapistoTest-" + std::to_wstring(GetCurrentProcessId());
    // Held by a pointer so that it can be destroyed in the middle of the test, as happens when a
    // program ends.
    auto first = std::make_unique<Win32SingleInstance>(name);
    EXPECT_TRUE(first->claim());
    EXPECT_TRUE(first->claim());  // claiming again keeps it
    Win32SingleInstance second(name);
    // The second object is refused although it is in the same process, so the claim belongs to the
    // object. Destroying the holder frees the name for the third.
    EXPECT_FALSE(second.claim());
    first.reset();  // the first program ends
    Win32SingleInstance third(name);
    EXPECT_TRUE(third.claim());
}

}  // namespace
}  // namespace tapisto
