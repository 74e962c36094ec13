// SPDX-License-Identifier: MIT
#include "platform/linux/store/ini_file_store.h"

#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <algorithm>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace tapisto {
namespace {

using test::encoded;
using test::readFile;
using test::writeFile;

// QSettings fixes the per-user folder on first use, so the private folder is
// set before any test runs: even a run outside CTest never sees the user's.
struct PrivateConfigHome {
    QTemporaryDir dir;
    PrivateConfigHome() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
};
PrivateConfigHome& configHome()
{
    static PrivateConfigHome home;
    return home;
}
const bool configHomeSet = (configHome(), true);

// A string literal's bytes, NULs included.
template <size_t N>
std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("KWZ.ini"); }
    IniFileStore store() const { return IniFileStore(encoded(dir.path())); }
};

TEST_F(SettingsStoreTest, TextsComeBackExactlyAfterASave)
{
    const std::vector<std::string> texts = {
        "plain",
        "",
        "   leading spaces",
        "trailing spaces   ",
        "a, b,c",
        "/home/ユーザー/壁紙, 2020",
        "日本語のテキスト",
        R"(C:\Windows\Web)",
        "\"quoted\"",
        "semi;colon # hash",
        "=starts with equals",
        "@Variant(looks like a type)",
        "two\nlines",
    };
    IniFileStore writer = store();
    for (size_t i = 0; i < texts.size(); ++i)
        writer.write("KWZ", "Tapisto", "K" + std::to_string(i), texts[i]);
    ASSERT_TRUE(writer.flush());

    IniFileStore reader = store();
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reader.read("KWZ", "Tapisto", "K" + std::to_string(i), "fallback"), texts[i])
            << "text " << i;
}

TEST_F(SettingsStoreTest, HandEditedValuesReadAsWritten)
{
    ASSERT_TRUE(writeFile(ini(),
                          "[Tapisto]\n"
                          "Folder=/x/My pics, 2020\n"
                          "List=a,b\n"
                          "Spaced = a , b \n"
                          "Empty=\n"
                          "Padded=   lead and trail   \n"
                          "Quoted=\"  kept  \"\n"
                          "Japanese=日本語\n"
                          "[Other]\n"
                          "Elsewhere=1\n"));
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        // QSettings reads an unquoted comma as a list; the text comes back.
        {"Tapisto", "Folder", "/x/My pics, 2020"},
        {"Tapisto", "List", "a,b"},
        {"Tapisto", "Spaced", "a , b"},
        // Present but empty is not absent.
        {"Tapisto", "Empty", ""},
        // QSettings trims an unquoted value; quotes keep the spaces.
        {"Tapisto", "Padded", "lead and trail"},
        {"Tapisto", "Quoted", "  kept  "},
        {"Tapisto", "Japanese", "日本語"},
        {"Tapisto", "Missing", "fallback"},
        {"Tapisto", "Elsewhere", "fallback"},
        {"Absent", "Folder", "fallback"},
        {"Other", "Elsewhere", "1"},
    };
    IniFileStore s = store();
    for (const Case& c : cases)
        EXPECT_EQ(s.read("KWZ", c.section, c.key, "fallback"), c.expected) << c.section << "/" << c.key;
}

TEST_F(SettingsStoreTest, AWriteIsReadBackBeforeTheSaveAndOnDiskOnlyAfter)
{
    IniFileStore s = store();
    s.write("KWZ", "Tapisto", "PosX", "120");
    EXPECT_EQ(s.read("KWZ", "Tapisto", "PosX", "0"), "120");
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "0");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "120");
}

// A save changes the lines of the keys written and nothing else: other
// sections and keys, comments, lines that are no setting, values in
// QSettings' type syntax all stay byte for byte.
TEST_F(SettingsStoreTest, SavingChangesOnlyTheLinesOfTheKeysWritten)
{
    const QByteArray before =
        "junk before any section\n"
        "; a comment\n"
        "[Other]\n"
        "k1=v1\n"
        "not a key line\n"
        "list=a, b\n"
        "rect=@Rect(1 2 3 4)\n"
        "variant=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nnot a type)\n"
        "[Tapisto]\r\n"
        "Folder = /old ; the old one\r\n"
        "Kept=yes\r\n"
        "[broken\n"
        "[Zed]\n"
        "z=1";
    ASSERT_TRUE(writeFile(ini(), before));
    IniFileStore s = store();
    s.write("KWZ", "Tapisto", "Folder", "/new");
    s.write("KWZ", "Tapisto", "Added", "a, b");
    s.write("KWZ", "Zed", "y", "2");
    s.write("KWZ", "New", "n", "@x");
    ASSERT_TRUE(s.flush());

    EXPECT_EQ(readFile(ini()).toStdString(),
              "junk before any section\n"
              "; a comment\n"
              "[Other]\n"
              "k1=v1\n"
              "not a key line\n"
              "list=a, b\n"
              "rect=@Rect(1 2 3 4)\n"
              "variant=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nnot a type)\n"
              "[Tapisto]\r\n"
              "Folder=/new\r\n"
              "Kept=yes\r\n"
              "Added=\"a, b\"\n"
              "[broken\n"
              "[Zed]\n"
              "z=1\n"
              "y=2\n"
              "\n"
              "[New]\n"
              "n=@@x\n");
    // And QSettings still reads it as its own.
    QSettings q(ini(), QSettings::IniFormat);
    EXPECT_EQ(q.value("Tapisto/Folder").toString(), "/new");
    EXPECT_EQ(q.value("Tapisto/Added").toString(), "a, b");
    EXPECT_EQ(q.value("Other/list").toStringList(), QStringList({"a", "b"}));
    EXPECT_EQ(q.value("New/n").toString(), "@x");
}

// A value in QSettings' type syntax is never made into a Qt type: it reads as
// the text it is. (QSettings would run QDataStream over a crafted
// `@Variant(...)`, which can ask for gigabytes.)
TEST_F(SettingsStoreTest, TypedValuesReadAsTheirText)
{
    ASSERT_TRUE(writeFile(ini(),
                          "[Tapisto]\n"
                          "PathName=@Variant(\\0\\0\\0\\x1c\\0\\0\\0\\x1\\xff\\xff\\xff\\xf0)\n"
                          "PosX=@Rect(1 2 3 4)\n"
                          "PosY=@Invalid()\n"
                          "IntervalTime=\"@String(7)\"\n"
                          "Mode_Flag=@@1\n"));
    struct Case {
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"PathName", bytes("@Variant(\0\0\0\x1c\0\0\0\x1\xc3\xbf\xc3\xbf\xc3\xbf\xc3\xb0)")},
        {"PosX", "@Rect(1 2 3 4)"},
        {"PosY", "@Invalid()"},
        // QSettings' form of a text, no other type.
        {"IntervalTime", "7"},
        {"Mode_Flag", "@1"},
    };
    IniFileStore s = store();
    for (const Case& c : cases)
        EXPECT_EQ(s.read("KWZ", "Tapisto", c.key, "fallback"), c.expected) << c.key;
}

// Folder names are bytes; one in another encoding than UTF-8 comes back
// exactly (as QSettings' byte array, which QSettings reads the same).
TEST_F(SettingsStoreTest, TextsThatAreNotUtf8ComeBackByteForByte)
{
    const std::vector<std::string> texts = {
        "/home/u/\xe9t\xe9",                 // Latin-1
        "/srv/\x93\xfa\x96{\x8c\xea",        // Shift JIS
        bytes("\xff\0\x80" "1a"),            // a NUL, and hex digits after escapes
        " /a b\xff ",                        // blanks at both ends
        "@\xfe",
        "a;b,c=\xc3",                        // a cut UTF-8 sequence
        "\xed\xa0\x80",                      // a UTF-16 surrogate, not UTF-8
        "tab\tand\nline\x81\\\"",
    };
    IniFileStore writer = store();
    for (size_t i = 0; i < texts.size(); ++i)
        writer.write("KWZ", "Tapisto", "K" + std::to_string(i), texts[i]);
    ASSERT_TRUE(writer.flush());

    IniFileStore reader = store();
    QSettings q(ini(), QSettings::IniFormat);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string key = "K" + std::to_string(i);
        EXPECT_EQ(reader.read("KWZ", "Tapisto", key, "fallback"), texts[i]) << "text " << i;
        EXPECT_EQ(q.value(QString::fromStdString("Tapisto/" + key)).toByteArray().toStdString(),
                  texts[i])
            << "text " << i;
    }
}

// Files written by QSettings (earlier versions of the program) read the same,
// and a UTF-8 text is written in the very bytes QSettings writes.
TEST_F(SettingsStoreTest, UnicodeTextsAreWrittenAndReadAsQSettingsDoes)
{
    const std::vector<std::string> texts = {
        "plain", "", "  lead", "trail  ", "a, b,c", "semi;colon # hash", "=eq", "@Variant(x)",
        "@@x", "two\nlines", "tab\there", "q\"uote", R"(C:\Windows\Web)", "\x7f" "1del",
        bytes("\x01" "a\0" "7"), "/home/ユーザー/壁紙", "é1", "x\x1b" "7", "🎨 art",
    };
    const QString qtFile = dir.filePath("qt.ini");
    {
        QSettings q(qtFile, QSettings::IniFormat);
        for (size_t i = 0; i < texts.size(); ++i)
            q.setValue(QString("Tapisto/K%1").arg(i), QString::fromStdString(texts[i]));
    }
    IniFileStore fromQt(encoded(dir.path()));
    IniFileStore ours(encoded(dir.path()));
    for (size_t i = 0; i < texts.size(); ++i)
        ours.write("KWZ", "Tapisto", "K" + std::to_string(i), texts[i]);
    ASSERT_TRUE(ours.flush());

    const QByteArray qtText = readFile(qtFile);
    const QByteArray ourText = readFile(ini());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        EXPECT_EQ(fromQt.read("qt", "Tapisto", "K" + std::to_string(i), "fallback"), texts[i]);
        // The line QSettings wrote for the key is in our file too.
        const QByteArray key = "\nK" + QByteArray::number(qsizetype(i)) + "=";
        const qsizetype at = qtText.indexOf(key);
        ASSERT_GE(at, 0);
        const QByteArray line = qtText.mid(at, qtText.indexOf('\n', at + 1) - at + 1);
        EXPECT_TRUE(ourText.contains(line)) << line.toStdString();
    }
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenFailsAndKeepsTheWrites)
{
    struct Case {
        const char* name;
        std::function<QString(const QString& root)> makeFolder;
    };
    const Case cases[] = {
        {"folder below a plain file",
         [](const QString& root) {
             writeFile(root + "/file", "x");
             return root + "/file/config";
         }},
        {"KWZ.ini is a folder",
         [](const QString& root) {
             QDir(root).mkpath("config/KWZ.ini");
             return root + "/config";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = c.makeFolder(root.path());
        IniFileStore s(encoded(folder));
        s.write("KWZ", "Tapisto", "Folder", "/pics");
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(s.read("KWZ", "Tapisto", "Folder", ""), "/pics");
    }
}

TEST_F(SettingsStoreTest, AFailedSaveIsDoneByTheNextFlushOnceTheFolderIsWritable)
{
    ASSERT_TRUE(writeFile(dir.filePath("blocker"), "x"));
    const QString folder = dir.filePath("blocker/config");
    IniFileStore s(encoded(folder));
    s.write("KWZ", "Tapisto", "Folder", "/pics");
    ASSERT_FALSE(s.flush());

    ASSERT_TRUE(QFile::remove(dir.filePath("blocker")));
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(IniFileStore(encoded(folder)).read("KWZ", "Tapisto", "Folder", ""), "/pics");
}

// Files the user may not write or read: the save fails, the file is untouched.
TEST_F(SettingsStoreTest, AProtectedFileIsLeftAsItWas)
{
    const QByteArray original = "[Other]\nk=v\n[Tapisto]\nFolder=/old\n";
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        const char* folderReadsAs;
    };
    const Case cases[] = {
        {"read-only folder and file", 0555, 0444, "/old"},
        {"read-only file in a folder the user may write", 0777, 0444, "/old"},
        {"unreadable file", 0755, 0000, "fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath("config");
        const QString file = folder + "/KWZ.ini";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(file, original));
        ASSERT_EQ(chmod(encoded(root.path()).c_str(), 0755), 0);
        ASSERT_EQ(chmod(encoded(file).c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(encoded(folder).c_str(), c.folderMode), 0);

        const std::optional<int> rc = test::runRestricted([&] {
            IniFileStore s(encoded(folder));
            if (s.read("KWZ", "Tapisto", "Folder", "fallback") != c.folderReadsAs)
                return 1;
            s.write("KWZ", "Tapisto", "Folder", "/new");
            return s.flush() ? 2 : 0;
        });
        chmod(encoded(folder).c_str(), 0755);
        chmod(encoded(file).c_str(), 0644);
        if (!rc)
            GTEST_SKIP() << "cannot drop root to test permissions";
        EXPECT_EQ(*rc, 0) << "1: wrong read, 2: flush claimed success";
        EXPECT_EQ(readFile(file), original);
    }
}

pid_t deadPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// The name of this process as QLockFile checks it against a lock's owner.
QByteArray ownProcessName()
{
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName().toUtf8();
}

// Sets a file's times `seconds` into the past.
void age(const QString& file, int seconds)
{
    const timeval then{time(nullptr) - seconds, 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(::utimes(encoded(file).c_str(), times), 0);
}

// QLockFile's own rules: a lock whose owner is gone, or one that has not
// changed for longer than any save holds it, is left over and taken at
// once; a fresh one that names no owner yet may be another writer's in the
// making, and the save waits and then fails rather than take it.
TEST_F(SettingsStoreTest, ALockLeftByAKillIsTakenAndANewOneIsNot)
{
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray reused = QByteArray::number(getpid()) + "\n" + ownProcessName() + "\n" + host + "\n";
    struct Case {
        const char* name;
        QByteArray content;
        int ageSeconds;
        bool taken;
    };
    const Case cases[] = {
        {"owner gone", QByteArray::number(deadPid()) + "\ntapisto\n" + host + "\n", 0, true},
        {"empty, left long ago", "", 3600, true},
        {"garbage, left long ago", "not a lock\n", 3600, true},
        // Left by a kill, its process id since taken by a live process.
        {"process id reused, left long ago", reused, 3600, true},
        {"empty and fresh: a new lock not yet written", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString lock = ini() + ".lock";
        ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nFolder=/old\n"));
        ASSERT_TRUE(writeFile(lock, c.content));
        age(lock, c.ageSeconds);

        IniFileStore s = store();
        auto done = std::async(std::launch::async, [&] {
            const bool readOld = s.read("KWZ", "Tapisto", "Folder", "") == "/old";
            s.write("KWZ", "Tapisto", "Folder", "/new");
            return readOld && s.flush();
        });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(done.get(), c.taken);
        EXPECT_EQ(QFile::exists(lock), !c.taken);
        EXPECT_EQ(store().read("KWZ", "Tapisto", "Folder", ""), c.taken ? "/new" : "/old");
        QFile::remove(lock);
    }

    QLockFile held(ini() + ".lock");
    ASSERT_TRUE(held.tryLock());
    IniFileStore s = store();
    s.write("KWZ", "Tapisto", "Folder", "/newer");
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(QFile::exists(ini() + ".lock"));
}

struct WriterRun {
    int status = -1;
    std::string error;
};

// Runs the QSettings writer: KEY=VALUE into `file`, `slowFlockMs` added to
// each of its flock() calls.
std::future<WriterRun> qsettingsWrites(const QString& file, const QString& key, const QString& value,
                                 int slowFlockMs = 0)
{
    return std::async(std::launch::async, [=] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (slowFlockMs > 0)
            env.insert("SLOW_FLOCK_MS", QString::number(slowFlockMs));
        p.setProcessEnvironment(env);
        p.start(QSETTINGS_WRITER, {file, key, value});
        WriterRun run;
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit)
            run.status = p.exitCode();
        run.error = p.readAllStandardError().toStdString();
        return run;
    });
}

bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Another program saving the same file with QSettings, at the same moment:
// each save waits for the other's, so neither loses the other's key.
TEST_F(SettingsStoreTest, TwoWritersAtOnceKeepBothKeys)
{
    const QString lock = ini() + ".lock";
    {
        SCOPED_TRACE("QSettings first: its lock made but not yet held");
        ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nFolder=/old\n"));
        auto other = qsettingsWrites(ini(), "Other/Key", "theirs", 400);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(lock); }));
        IniFileStore s = store();
        // Read before the other program writes, replaced after.
        s.setWhileLocked([] { std::this_thread::sleep_for(std::chrono::milliseconds(800)); });
        s.write("KWZ", "Tapisto", "Folder", "/ours");
        EXPECT_TRUE(s.flush());
        const WriterRun run = other.get();
        EXPECT_EQ(run.status, 0) << run.error;
        QSettings check(ini(), QSettings::IniFormat);
        EXPECT_EQ(check.value("Tapisto/Folder").toString(), "/ours");
        EXPECT_EQ(check.value("Other/Key").toString(), "theirs");
    }
    {
        SCOPED_TRACE("the store first: QSettings comes while it holds the lock");
        ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nFolder=/old\n"));
        IniFileStore s = store();
        std::future<WriterRun> other;
        s.setWhileLocked([&] {
            other = qsettingsWrites(ini(), "Other/Key", "theirs");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
        s.write("KWZ", "Tapisto", "Folder", "/ours");
        EXPECT_TRUE(s.flush());
        const WriterRun run = other.get();
        EXPECT_EQ(run.status, 0) << run.error;
        QSettings check(ini(), QSettings::IniFormat);
        EXPECT_EQ(check.value("Tapisto/Folder").toString(), "/ours");
        EXPECT_EQ(check.value("Other/Key").toString(), "theirs");
    }
}

// Another writer that saves again and again frees the lock only now and
// then, for a moment: each save must still find such a moment within its
// wait, not give up with the settings unsaved.
TEST_F(SettingsStoreTest, ABusyWriterDoesNotMakeASaveFail)
{
    ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nFolder=/old\n"));
    std::atomic<bool> stop = false;
    std::atomic<int> holds = 0;
    std::thread writer([&] {
        QLockFile lock(ini() + ".lock");
        while (!stop) {
            if (!lock.tryLock(0))
                continue;
            ++holds;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() { stop = true, thread.join(); }
    } join{stop, writer};
    IniFileStore s = store();
    int failed = 0;
    for (int i = 0; i < 3; ++i) {
        // Each save starts while the other holds the lock: a wait that looks
        // again 100, 300, 700, 1500 and 2000 ms later finds it held each time.
        const int before = holds;
        ASSERT_TRUE(waitFor([&] { return holds > before; }));
        s.write("KWZ", "Tapisto", "Folder", "/saved-" + std::to_string(i));
        if (!s.flush())
            ++failed;
    }
    EXPECT_EQ(failed, 0) << "saves gave up against a busy writer";
    EXPECT_EQ(store().read("KWZ", "Tapisto", "Folder", ""), "/saved-2");
}

// A kill between writing the new copy and renaming it over KWZ.ini leaves
// the copy; the next save removes such copies, and nothing else.
TEST_F(SettingsStoreTest, ASaveRemovesCopiesThatKilledSavesLeft)
{
    ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nFolder=/old\n"));
    QStringList left;
    for (int i = 0; i < 3; ++i) {
        QTemporaryFile copy(ini() + ".tapisto-XXXXXX");  // the names a save's copy gets
        copy.setAutoRemove(false);
        ASSERT_TRUE(copy.open());
        copy.write("[Tapisto]\nFolder=/old\n");
        left << copy.fileName();
    }
    const QStringList kept = {ini() + ".bak", ini() + ".backup", ini() + ".Qw3rt9",
                              ini() + ".tapisto-1234567", ini() + ".tapisto-12345",
                              ini() + ".tapisto-ab-def", dir.filePath("KWZ.ini2.abcdef"),
                              dir.filePath("Other.ini.abcdef")};
    for (const QString& k : kept)
        ASSERT_TRUE(writeFile(k, "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("KWZ.ini.Folder"));
    // Another user's file of that name is not ours to remove.
    const QString foreign = ini() + ".tapisto-Qw3rt9";
    ASSERT_TRUE(writeFile(foreign, "x"));
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(chown(encoded(foreign).c_str(), 65534, 65534), 0);
    }

    IniFileStore s = store();
    s.write("KWZ", "Tapisto", "Folder", "/new");
    ASSERT_TRUE(s.flush());

    for (const QString& l : left)
        EXPECT_FALSE(QFile::exists(l)) << l.toStdString();
    for (const QString& k : kept)
        EXPECT_TRUE(QFile::exists(k)) << k.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("KWZ.ini.Folder")).isDir());
    EXPECT_EQ(QFile::exists(foreign), asRoot);
    EXPECT_EQ(store().read("KWZ", "Tapisto", "Folder", ""), "/new");
}

// The copy that replaces the file is made private; the file it becomes must
// keep the mode the user gave it, and a new file follows the umask.
TEST_F(SettingsStoreTest, ASaveKeepsTheFilesModeAndANewFileFollowsTheUmask)
{
    const mode_t old = ::umask(022);
    {
        IniFileStore s = store();
        s.write("KWZ", "Tapisto", "Folder", "/new");
        ASSERT_TRUE(s.flush());
    }
    struct stat st {};
    ASSERT_EQ(::stat(encoded(ini()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(::chmod(encoded(ini()).c_str(), 0640), 0);
    {
        IniFileStore s = store();
        s.write("KWZ", "Tapisto", "Folder", "/newer");
        ASSERT_TRUE(s.flush());
    }
    ::umask(old);
    ASSERT_EQ(::stat(encoded(ini()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(store().read("KWZ", "Tapisto", "Folder", ""), "/newer");
}

// Something other than a settings file under its name is read by nobody:
// every key gives its fallback at once, and no save goes over it.
TEST_F(SettingsStoreTest, WhatIsNoSettingsFileReadsAsUnreadableAndIsKept)
{
    struct Case {
        const char* name;
        std::function<bool(const QString& file)> make;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const QString& f) { return QFile::link("/dev/zero", f); }},
        {"a FIFO", [](const QString& f) { return ::mkfifo(encoded(f).c_str(), 0600) == 0; }},
        {"larger than any settings file",
         [](const QString& f) {
             QFile file(f);
             return file.open(QIODevice::WriteOnly) && file.write("[Tapisto]\nFolder=/big\n") > 0
                    && file.resize(IniFileStore::kMaxFileBytes + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath("KWZ.ini");
        ASSERT_TRUE(c.make(file));
        struct stat before {};
        ASSERT_EQ(::lstat(encoded(file).c_str(), &before), 0);

        IniFileStore s(encoded(folder.path()));
        auto done = std::async(std::launch::async, [&] {
            const bool fallback = s.read("KWZ", "Tapisto", "Folder", "fallback") == "fallback";
            s.write("KWZ", "Tapisto", "Folder", "/new");
            return fallback && !s.flush();
        });
        const bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!finished) {
            // Let a blocked open of the FIFO go before the test ends.
            const int fd = ::open(encoded(file).c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(finished);
        EXPECT_TRUE(done.get()) << "a fallback read and a failed save";
        struct stat after {};
        ASSERT_EQ(::lstat(encoded(file).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// A save through a symbolic link replaces the file it names, beside that
// file, and the link stays; a dangling link's file is created.
TEST_F(SettingsStoreTest, ASaveThroughALinkReplacesItsTarget)
{
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        QString target;       // as the link gives it
        QString targetFile;   // where the text must end up
        QByteArray before;    // the target's text, or nothing
    };
    const Case cases[] = {
        {"to a file in another folder", elsewhere.filePath("real.ini"), elsewhere.filePath("real.ini"),
         "; mine\n[Other]\nk=v\n"},
        {"relative, to a link beside it", "chain.ini", elsewhere.filePath("real.ini"), "[Other]\nk=v\n"},
        {"dangling", elsewhere.filePath("new.ini"), elsewhere.filePath("new.ini"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini());
        QFile::remove(dir.filePath("chain.ini"));
        QFile::remove(c.targetFile);
        if (!c.before.isNull()) {
            ASSERT_TRUE(writeFile(c.targetFile, c.before));
        }
        ASSERT_TRUE(QFile::link(elsewhere.filePath("real.ini"), dir.filePath("chain.ini")));
        ASSERT_EQ(::symlink(encoded(c.target).c_str(), encoded(ini()).c_str()), 0);

        IniFileStore s = store();
        s.write("KWZ", "Tapisto", "Folder", "/new");
        ASSERT_TRUE(s.flush());

        EXPECT_TRUE(QFileInfo(ini()).isSymLink());
        EXPECT_EQ(readFile(c.targetFile),
                  (c.before.isNull() ? QByteArray() : c.before + "\n") + "[Tapisto]\nFolder=/new\n");
        EXPECT_EQ(store().read("KWZ", "Tapisto", "Folder", ""), "/new");
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).filter(".tapisto-"), QStringList());
    }
}

// The number of times `file` is opened while `body` runs.
int opensOf(const QString& file, const std::function<void()>& body)
{
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes are watched too: the kernel merges repeated events left unread.
    if (fd < 0 || inotify_add_watch(fd, encoded(file).c_str(), IN_OPEN | IN_CLOSE) < 0)
        return -1;
    body();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
    }
    ::close(fd);
    return opens;
}

TEST_F(SettingsStoreTest, ALoadReadsTheFileOnceAndAChangedFileAgain)
{
    ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nPathName=/pics\nIntervalTime=5\n"));
    IniFileStore s = store();
    const char* keys[] = {"PathName", "IntervalTime", "Mode_Flag", "PosX", "PosY", "ConfFlag", "IconFlag"};
    EXPECT_EQ(opensOf(ini(), [&] {
                  for (const char* key : keys)
                      s.read("KWZ", "Tapisto", key, "0");
              }),
              1);
    // Another program's save in between is seen.
    QSettings other(ini(), QSettings::IniFormat);
    other.setValue("Tapisto/IntervalTime", "7");
    other.sync();
    EXPECT_EQ(s.read("KWZ", "Tapisto", "IntervalTime", "0"), "7");
    EXPECT_EQ(s.read("KWZ", "Tapisto", "PathName", "0"), "/pics");
}

// Calls of fsync() on folders, by inode: the store's own calls come here.
std::vector<ino_t>& syncedFolders()
{
    static std::vector<ino_t> folders;
    return folders;
}

}  // namespace
}  // namespace tapisto

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        tapisto::syncedFolders().push_back(st.st_ino);
    return real(fd);
}

namespace tapisto {
namespace {

// The rename is on disk only once its folder is: a power cut after a save
// must not bring the old file back.
TEST_F(SettingsStoreTest, ASaveSyncsTheFolderAfterTheRename)
{
    syncedFolders().clear();
    IniFileStore s = store();
    s.write("KWZ", "Tapisto", "Folder", "/new");
    ASSERT_TRUE(s.flush());
    struct stat folder {};
    ASSERT_EQ(::stat(encoded(dir.path()).c_str(), &folder), 0);
    EXPECT_NE(std::find(syncedFolders().begin(), syncedFolders().end(), folder.st_ino), syncedFolders().end());
}

// A full file system, for real: a small tmpfs in a mount namespace of a
// child process. The save fails, the old file stays whole and stderr says
// why in one line.
TEST_F(SettingsStoreTest, ASaveOnAFullDiskKeepsTheOldFileAndSaysSoOnce)
{
    const QByteArray original = "[Tapisto]\nFolder=/old\n";
    struct Case {
        const char* name;
        qint64 roomLeft;
    };
    // No room even for the lock file; room for the lock but not the copy.
    const Case cases[] = {{"full", 0}, {"room for the lock only", 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString errors = dir.filePath("stderr");
        const QString mountPoint = dir.filePath("full");
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int flags = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
            if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("tapisto-test", encoded(mountPoint).c_str(), "tmpfs", 0, "size=64k") != 0)
                _exit(77);
            const QString file = mountPoint + "/KWZ.ini";
            if (!writeFile(file, original))
                _exit(10);
            {
                QFile filler(mountPoint + "/filler");
                if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                    _exit(11);
                const QByteArray block(4096, 'x');
                while (filler.write(block) == block.size()) {
                }
                filler.resize(std::max<qint64>(0, filler.size() - c.roomLeft));
            }
            const int err = ::open(encoded(errors).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err < 0 || ::dup2(err, 2) < 0)
                _exit(12);
            IniFileStore s(encoded(mountPoint));
            s.write("KWZ", "Tapisto", "Folder", std::string(16384, 'n'));
            if (s.flush())
                _exit(13);
            if (readFile(file) != original)
                _exit(14);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "no mount namespace for a small tmpfs";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "13: the save claimed success, 14: the old file changed";
        const QByteArray said = readFile(errors);
        EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
        EXPECT_TRUE(said.startsWith("tapisto: ")) << said.toStdString();
        EXPECT_TRUE(said.contains("KWZ.ini")) << said.toStdString();
        EXPECT_TRUE(said.contains(std::strerror(ENOSPC))) << said.toStdString();
    }
}

TEST(SettingsStoreDefault, TheUserStoreIsKwzIniInTheXdgConfigFolder)
{
    const QString expected = configHome().dir.filePath("KWZ.ini");
    IniFileStore s;
    EXPECT_EQ(s.fileName("KWZ"), expected);
    s.write("KWZ", "Tapisto", "Folder", "/pics");
    ASSERT_TRUE(s.flush());
    QSettings q(expected, QSettings::IniFormat);
    EXPECT_EQ(q.value("Tapisto/Folder").toString(), "/pics");
}

}  // namespace
}  // namespace tapisto
