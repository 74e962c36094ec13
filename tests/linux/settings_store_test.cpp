#include "platform/linux/store/qt_settings_store.h"

#include "test_support.h"

#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <sys/stat.h>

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

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("KWZ.ini"); }
    QtSettingsStore store() const { return QtSettingsStore(encoded(dir.path())); }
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
    QtSettingsStore writer = store();
    for (size_t i = 0; i < texts.size(); ++i)
        writer.write("KWZ", "Tapisto", "K" + std::to_string(i), texts[i]);
    ASSERT_TRUE(writer.flush());

    QtSettingsStore reader = store();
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
    QtSettingsStore s = store();
    for (const Case& c : cases)
        EXPECT_EQ(s.read("KWZ", c.section, c.key, "fallback"), c.expected) << c.section << "/" << c.key;
}

TEST_F(SettingsStoreTest, AWriteIsReadBackBeforeTheSaveAndOnDiskOnlyAfter)
{
    QtSettingsStore s = store();
    s.write("KWZ", "Tapisto", "PosX", "120");
    EXPECT_EQ(s.read("KWZ", "Tapisto", "PosX", "0"), "120");
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "0");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(store().read("KWZ", "Tapisto", "PosX", "0"), "120");
}

// QSettings keeps every key of every section when it rewrites the file, but
// drops the lines it cannot parse (text without '=', comments) and writes
// other values in its own quoting. Junk also leaves QSettings reporting a
// format error after a save that worked.
TEST_F(SettingsStoreTest, SavingKeepsTheFilesOtherSectionsDespiteJunk)
{
    ASSERT_TRUE(writeFile(ini(),
                          "junk before any section\n"
                          "; a comment\n"
                          "[Other]\n"
                          "k1=v1\n"
                          "not a key line\n"
                          "list=a, b\n"
                          "[Tapisto]\n"
                          "Folder=/old\n"
                          "Kept=yes\n"
                          "[broken\n"
                          "[Zed]\n"
                          "z=1\n"));
    QtSettingsStore s = store();
    s.write("KWZ", "Tapisto", "Folder", "/new");
    ASSERT_TRUE(s.flush());

    QSettings q(ini(), QSettings::IniFormat);
    EXPECT_EQ(q.value("Tapisto/Folder").toString(), "/new");
    EXPECT_EQ(q.value("Tapisto/Kept").toString(), "yes");
    EXPECT_EQ(q.value("Other/k1").toString(), "v1");
    EXPECT_EQ(q.value("Other/list").toStringList(), QStringList({"a", "b"}));
    EXPECT_EQ(q.value("Zed/z").toString(), "1");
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
        QtSettingsStore s(encoded(folder));
        s.write("KWZ", "Tapisto", "Folder", "/pics");
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(s.read("KWZ", "Tapisto", "Folder", ""), "/pics");
    }
}

TEST_F(SettingsStoreTest, AFailedSaveIsDoneByTheNextFlushOnceTheFolderIsWritable)
{
    ASSERT_TRUE(writeFile(dir.filePath("blocker"), "x"));
    const QString folder = dir.filePath("blocker/config");
    QtSettingsStore s(encoded(folder));
    s.write("KWZ", "Tapisto", "Folder", "/pics");
    ASSERT_FALSE(s.flush());

    ASSERT_TRUE(QFile::remove(dir.filePath("blocker")));
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(QtSettingsStore(encoded(folder)).read("KWZ", "Tapisto", "Folder", ""), "/pics");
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
            QtSettingsStore s(encoded(folder));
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

TEST_F(SettingsStoreTest, OnlyLockFilesWithoutALiveOwnerAreRemoved)
{
    const QString lock = ini() + ".lock";
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    struct Case {
        const char* name;
        QByteArray content;
        bool removed;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"garbage", "not a lock\n", true},
        {"owner gone", QByteArray::number(deadPid()) + "\ntapisto\n" + host + "\n", true},
        {"owner alive", QByteArray::number(getpid()) + "\ntapisto\n" + host + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(lock, c.content));
        EXPECT_EQ(QtSettingsStore::removeStaleLock(lock), c.removed);
        EXPECT_EQ(QFile::exists(lock), !c.removed);
        QFile::remove(lock);
    }

    QLockFile held(lock);
    ASSERT_TRUE(held.tryLock());
    EXPECT_FALSE(QtSettingsStore::removeStaleLock(lock));
    EXPECT_TRUE(QFile::exists(lock));
}

TEST_F(SettingsStoreTest, AnEmptyLockLeftByAKillDoesNotHoldUpStartOrSave)
{
    const QString lock = ini() + ".lock";
    ASSERT_TRUE(writeFile(ini(), "[Tapisto]\nFolder=/old\n"));
    ASSERT_TRUE(writeFile(lock, ""));

    // QSettings would wait 30 s for the lock to age; the deadline is far
    // below that.
    QtSettingsStore s = store();
    auto done = std::async(std::launch::async, [&] {
        const bool readOld = s.read("KWZ", "Tapisto", "Folder", "") == "/old";
        s.write("KWZ", "Tapisto", "Folder", "/new");
        return readOld && s.flush();
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(done.get());
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(store().read("KWZ", "Tapisto", "Folder", ""), "/new");
}

TEST(SettingsStoreDefault, TheUserStoreIsKwzIniInTheXdgConfigFolder)
{
    const QString expected = configHome().dir.filePath("KWZ.ini");
    QtSettingsStore s;
    EXPECT_EQ(s.fileName("KWZ"), expected);
    s.write("KWZ", "Tapisto", "Folder", "/pics");
    ASSERT_TRUE(s.flush());
    QSettings q(expected, QSettings::IniFormat);
    EXPECT_EQ(q.value("Tapisto/Folder").toString(), "/pics");
}

}  // namespace
}  // namespace tapisto
