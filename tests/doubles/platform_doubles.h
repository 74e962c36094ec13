// SPDX-License-Identifier: MIT
#pragma once

// Test doubles of the platform services: a wall clock and an elapsed-time
// clock you set, files that are there or not, a random source you script, message boxes with scripted answers, a desktop that records calls,
// an in-memory store, and an end that unwinds instead of exiting.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/module1.h"
#include "platform/services/clock.h"
#include "platform/toolkit/cursor.h"
#include "platform/toolkit/event_loop.h"
#include "platform/services/desktop.h"
#include "platform/services/elapsed_clock.h"
#include "platform/services/file_probe.h"
#include "platform/lists/file_list.h"
#include "platform/services/msg_box.h"
#include "platform/common/numbered_error.h"
#include "platform/services/program_end.h"
#include "platform/services/program_folder.h"
#include "platform/services/random_source.h"
#include "platform/services/screen_metrics.h"
#include "platform/services/settings_store.h"
#include "platform/services/system_info.h"

namespace tapisto::testing {

// Every call to a double is appended here, so tests can check the order of
// what the core did across services and the window.
using CallLog = std::vector<std::string>;

// Writes go through two stages: write() puts text in pending, and a successful flush() copies it
// to values, where read() looks. After writing "/a" over a stored "/b", read() still gives "/b"
// until the flush.
class FakeStore : public SettingsStore {
public:
    explicit FakeStore(CallLog* log = nullptr) : log_(log) {}

    std::string read(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view fallback) override
    {
        if (log_)
            log_->push_back("store.read " + std::string(key));
        auto it = values.find(fullKey(app, section, key));
        return it == values.end() ? std::string(fallback) : it->second;
    }
    void write(std::string_view app, std::string_view section, std::string_view key,
               std::string_view text) override
    {
        if (log_)
            log_->push_back("store.write " + std::string(key) + "=" + std::string(text));
        // Writing one key twice before a flush keeps the last text, while the counter goes up by
        // two.
        pending[fullKey(app, section, key)] = std::string(text);
        ++writes;
    }
    bool flush() override
    {
        if (log_)
            log_->push_back("store.flush");
        // Failed attempts count as well. When the store isn't writable, pending keeps its entries,
        // so a later flush with writable set back to true still stores them.
        ++flushes;
        if (!writable)
            return false;
        for (auto& [k, v] : pending)
            values[k] = v;
        pending.clear();
        return true;
    }

    // What the key would read as, for tests: "KWZ/Tapisto/PathName".
    std::optional<std::string> stored(const std::string& key) const
    {
        // Looks at flushed values alone, so a test can tell a setting that was written from one
        // that was really saved. The key is just the last part, such as "PathName".
        auto it = values.find(fullKey("KWZ", "Tapisto", key));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    // Goes straight to the flushed values, without a log entry or a counted write, so preparing a
    // test doesn't disturb what it checks later.
    void put(const std::string& key, const std::string& text) { values[fullKey("KWZ", "Tapisto", key)] = text; }

    std::map<std::string, std::string> values;   // on "disk"
    std::map<std::string, std::string> pending;  // written, not yet flushed
    int writes = 0;
    int flushes = 0;
    bool writable = true;

private:
    static std::string fullKey(std::string_view a, std::string_view s, std::string_view k)
    {
        return std::string(a) + "/" + std::string(s) + "/" + std::string(k);
    }
    CallLog* log_;
};

// Time stands still until a test changes a field. The two fields are independent: setting one
// doesn't move the other.
class FakeClock : public Clock {
public:
    float secondsSinceMidnight() override { return seconds; }
    LocalDateTime now() override { return dateTime; }
    // 36000 seconds are 10 hours, so this is just after 10:00 in the morning.
    float seconds = 36000.3f;
    LocalDateTime dateTime{1998, 8, 1, 15, 4, 5, 6};
};

// The countdown's clock, apart from the wall clock: a test moves one without
// the other, as a suspend or a clock set by hand does.
class FakeElapsedClock : public ElapsedClock {
public:
    double secondsElapsed() override { return seconds; }
    double seconds = 36000.3;
};

// Every path is a file unless the test has taken it away.
class FakeFileProbe : public FileProbe {
public:
    bool isFile(const std::string& path) override
    {
        ++probes;
        return gone.count(path) == 0;
    }
    std::set<std::string> gone;
    int probes = 0;
};

// Draws are handed out from front to back and removed. Seeding is counted but doesn't touch them,
// so a script stays the same whether or not the core calls randomize().
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(CallLog* log = nullptr) : log_(log) {}
    void randomize() override
    {
        if (log_)
            log_->push_back("random.randomize");
        ++seeds;
    }
    float next() override
    {
        if (log_)
            log_->push_back("random.next");
        // A script that has run out gives 0.0, the lowest draw, instead of failing the test.
        if (draws.empty())
            return 0.0f;
        float r = draws.front();
        draws.pop_front();
        return r;
    }
    std::deque<float> draws;
    int seeds = 0;

private:
    CallLog* log_;
};

// One call to the message box as the core made it; the title is empty when the caller gave none,
// which differs from an empty string.
struct ShownBox {
    std::string prompt;
    int code;
    std::optional<std::string> title;
};

class ScriptedMsgBox : public MsgBox {
public:
    explicit ScriptedMsgBox(CallLog* log = nullptr) : log_(log) {}
    int show(const std::string& prompt, int code, const std::optional<std::string>& title) override
    {
        if (log_)
            log_->push_back("messageBox " + prompt);
        shown.push_back({prompt, code, title});
        if (answers.empty())
            return mb::Ok;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    std::vector<ShownBox> shown;

private:
    CallLog* log_;
};

// Thrown by FakeProgramEnd so a test sees that nothing after the end ran.
struct EndedAtOnce {};

class FakeProgramEnd : public ProgramEnd {
public:
    explicit FakeProgramEnd(CallLog* log = nullptr) : log_(log) {}
    [[noreturn]] void endNow() override
    {
        if (log_)
            log_->push_back("end");
        throw EndedAtOnce{};
    }

private:
    CallLog* log_;
};

class FakeProgramFolder : public ProgramFolder {
public:
    std::string path() override { return folder; }
    std::string folder = "/opt/tapisto";
};

class FakeScreen : public ScreenMetrics {
public:
    float twipsPerPixelX() override { return x; }
    float twipsPerPixelY() override { return y; }
    // An inch has 1440 twips, so 15 twips per pixel stands for 96 pixels per inch.
    float x = 15, y = 15;
};

// Reports success for each call and changes no real desktop; the arguments are kept in calls, the
// path alone in the log.
class RecordingDesktop : public Desktop {
public:
    explicit RecordingDesktop(CallLog* log = nullptr) : log_(log) {}
    bool SystemParametersInfoA(unsigned action, unsigned uiParam, const std::string& path,
                               unsigned fWinIni) override
    {
        if (log_)
            log_->push_back("desktop " + path);
        calls.push_back({action, uiParam, path, fWinIni});
        return true;
    }
    struct Call {
        unsigned action, uiParam;
        std::string path;
        unsigned fWinIni;
    };
    std::vector<Call> calls;

private:
    CallLog* log_;
};

// A file list over a scripted folder map: folder -> names, or folder -> error.
class FakeFileList : public FileList {
public:
    explicit FakeFileList(CallLog* log = nullptr) : log_(log) {}
    void setPath(const std::string& path) override
    {
        if (log_)
            log_->push_back("File1.Path " + path);
        // Errors are looked up first, so a folder listed in both maps fails. Both throws come
        // before any member changes, so after a failure the old path and names are still there,
        // though the attempt is already in the log.
        if (auto e = errors.find(path); e != errors.end())
            throw NumberedError(e->second, path);
        auto f = folders.find(path);
        if (f == folders.end())
            throw NumberedError(error::PathNotFound, path);
        path_ = path;
        // The names are copied: changing folders afterwards has no effect until the path is set
        // again. The selected index isn't reset.
        names_ = f->second;
    }
    std::string path() const override { return path_; }
    // The pattern is kept for reading back and filters nothing; a test lists just the names it
    // wants shown.
    void setPattern(const std::string& pattern) override { pattern_ = pattern; }
    std::string pattern() const override { return pattern_; }
    int listCount() const override { return int(names_.size()); }
    std::string list(int i) const override
    {
        return i >= 0 && i < int(names_.size()) ? names_[i] : std::string();
    }
    int listIndex() const override { return index_; }
    // Taken as given, without a range check or a log entry; list() is what handles an index
    // outside the names.
    void setListIndex(int i) override { index_ = i; }

    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, int> errors;

private:
    CallLog* log_;
    std::string path_;
    std::string pattern_ = "*.bmp";
    std::vector<std::string> names_;
    int index_ = -1;
};

class FakeSystemInfo : public SystemInfo {
public:
    uint32_t GetSystemInfo() override { return processorType; }
    uint64_t GlobalMemoryStatus() override { return totalPhys; }
    uint32_t processorType = 586;
    // 64 MB: 64 * 1024 * 1024 bytes.
    uint64_t totalPhys = 67108864;
};

// A cursor moved by the test; positions are taken in turn, the last one stays.
class ScriptedCursor : public Cursor {
public:
    bool GetCursorPos(POINT& point) override
    {
        // With positions A and B the reads give A, B, B and so on. An empty queue leaves the
        // caller's point untouched, but the read still counts and succeeds.
        if (positions.size() > 1) {
            point = positions.front();
            positions.pop_front();
        } else if (!positions.empty()) {
            point = positions.front();
        }
        ++reads;
        return true;
    }
    bool leftButtonHeld() override { return held; }
    std::deque<POINT> positions{{0, 0}};
    bool held = true;
    int reads = 0;
};

// Each yield runs the test's stand-in for the events that arrive.
class ScriptedEventLoop : public EventLoop {
public:
    // Returns without waiting; the requested wait is just recorded. The pass is counted before the
    // callback, so the first call gets 1. A loop in the core that waits for a change ends only if
    // the callback brings it about.
    void yield(int maxWaitMs) override
    {
        lastWaitMs = maxWaitMs;
        ++passes;
        if (onYield)
            onYield(passes);
    }
    std::function<void(int pass)> onYield;
    int passes = 0;
    int lastWaitMs = -1;
};

// All the doubles together, wired into a Platform.
struct FakePlatform {
    CallLog log;
    FakeStore store{&log};
    FakeClock clock;
    ScriptedRandom random{&log};
    ScriptedMsgBox messageBox{&log};
    FakeProgramEnd end{&log};
    FakeProgramFolder programFolder;
    FakeScreen screen;
    RecordingDesktop desktop{&log};
    FakeSystemInfo systemInfo;
    ScriptedCursor cursor;
    ScriptedEventLoop events;
    FakeElapsedClock elapsed;
    FakeFileProbe files;
    Platform platform{store,   clock,   random,     messageBox, end,    programFolder,
                      screen,  desktop, systemInfo, cursor,     events, elapsed, files};
};

}  // namespace tapisto::testing
