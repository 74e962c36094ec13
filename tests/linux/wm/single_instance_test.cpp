// SPDX-License-Identifier: MIT
// The one-program-per-display lock on the test's own X server: a second
// claim hands over to the first, and what a dead first leaves is taken over.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/linux/system/single_instance.h"
#include "qt_wait.h"

using tapisto::SingleInstance;

namespace {

// Environment variables changed (an empty value: unset) while in scope.
class EnvironmentChange {
public:
    EnvironmentChange(std::initializer_list<std::pair<const char*, QByteArray>> changes)
    {
        for (const auto& [name, value] : changes) {
            saved_.emplace_back(name, qgetenv(name));
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~EnvironmentChange()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_FALSE(SingleInstance::displayKey().isEmpty()) << "not on X11";
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

    QString path(const char* suffix) const
    {
        return QDir(runtime.path()).filePath("tapisto-" + SingleInstance::displayKey() + suffix);
    }

    // A second start's whole part: claim, and go if refused.
    static bool secondClaims()
    {
        SingleInstance second;
        return second.claim();
    }

    QTemporaryDir runtime;

private:
    QByteArray saved_;
};

TEST_F(SingleInstanceTest, ASecondClaimIsRefusedAndRaisesTheFirst)
{
    SingleInstance first;
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(secondClaims());
    EXPECT_TRUE(wmtest::waitFor([&] { return raised == 1; }));
    // Each later start raises it again.
    EXPECT_FALSE(secondClaims());
    EXPECT_TRUE(wmtest::waitFor([&] { return raised == 2; }));
    EXPECT_FALSE(secondClaims());
    EXPECT_TRUE(wmtest::waitFor([&] { return raised == 3; }));
}

// A first start that hears nothing (stopped, or another program keeping its
// queue full) must not hold a later start: it gives up and ends.
TEST_F(SingleInstanceTest, ASecondStartDoesNotWaitForAFirstThatDoesNotListen)
{
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->claim());
    // Without its event loop the first accepts nothing, and its queue fills.
    const QByteArray socketPath = QFile::encodeName(path(".socket"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    std::vector<int> clients;
    while (clients.size() < 100) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        clients.push_back(fd);
    }
    ASSERT_LT(clients.size(), 100u) << "the queue never filled";

    auto second = std::async(std::launch::async, &SingleInstanceTest::secondClaims);
    const bool returned = second.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    first.reset();  // lets a connect that still waits go
    for (const int fd : clients)
        ::close(fd);
    EXPECT_TRUE(returned) << "the second start waited on the first's full queue";
    EXPECT_FALSE(second.get());
}

// Later starts coming faster than the first can usefully raise its window
// cost one raise, with the newest activation token.
TEST_F(SingleInstanceTest, RaisesComingTogetherAreMerged)
{
    SingleInstance first;
    QStringList tokens;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&](const QString& t) { tokens << t; });
    ASSERT_TRUE(first.claim());
    const QByteArray saved = qgetenv("XDG_ACTIVATION_TOKEN");
    // As many as the first's queue holds, all waiting before it looks.
    constexpr int kStarts = 8;
    for (int i = 0; i < kStarts; ++i) {
        qputenv("XDG_ACTIVATION_TOKEN", "token-" + QByteArray::number(i));
        EXPECT_FALSE(secondClaims());
    }
    if (saved.isNull())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", saved);
    ASSERT_TRUE(wmtest::waitFor([&] { return tokens.contains("token-7"); }));
    wmtest::waitFor([] { return false; }, 300);  // whatever else would come
    // The first at once and the rest together; one more where the machine
    // stalled between reading them.
    EXPECT_LE(tokens.size(), 3) << tokens.join(' ').toStdString();
    EXPECT_EQ(tokens.front(), "token-0");
    EXPECT_EQ(tokens.back(), "token-7");
}

// Without a runtime folder, Qt's stand-in in the temporary folder has a name
// another user can take first; the lock must still hold, in a folder of the
// user's own.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderAnotherUsersFolderCannotDefeatTheLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder of another user's";
    QTemporaryDir temp, cache;
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    for (const mode_t mode : {mode_t(0700), mode_t(01777)}) {
        SCOPED_TRACE(mode);
        const QByteArray planted = QFile::encodeName(temp.filePath(QStringLiteral("runtime-") + me->pw_name));
        ASSERT_EQ(::mkdir(planted.constData(), mode), 0);
        ASSERT_EQ(::chmod(planted.constData(), mode), 0);
        ASSERT_EQ(::chown(planted.constData(), 65534, 65534), 0);
        const EnvironmentChange env{{"XDG_RUNTIME_DIR", {}},
                                    {"TMPDIR", QFile::encodeName(temp.path())},
                                    {"XDG_CACHE_HOME", QFile::encodeName(cache.path())}};
        {
            SingleInstance first;
            ASSERT_TRUE(first.claim());
            EXPECT_FALSE(secondClaims()) << "two programs run at once";
        }
        const QString own = cache.filePath("tapisto");
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        ASSERT_EQ(::rmdir(planted.constData()), 0);
    }
}

TEST_F(SingleInstanceTest, TheSecondStartsActivationTokenReachesTheFirst)
{
    // The token a launcher gave the later start is the compositor's leave to
    // raise a window; only plain text is passed on.
    SingleInstance first;
    QStringList tokens;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&](const QString& t) { tokens << t; });
    ASSERT_TRUE(first.claim());
    const QByteArray saved = qgetenv("XDG_ACTIVATION_TOKEN");
    const QList<QPair<QByteArray, QString>> cases = {
        {"sway-token_0123.abc", "sway-token_0123.abc"},
        {"", ""},
        {"two words", ""},
        {"line\nraise other", ""},
        {QByteArray(201, 'x'), ""},
        {QByteArray(200, 'x'), QString(200, 'x')},
    };
    for (const auto& [given, passed] : cases) {
        SCOPED_TRACE(given.toStdString());
        if (given.isEmpty())
            qunsetenv("XDG_ACTIVATION_TOKEN");
        else
            qputenv("XDG_ACTIVATION_TOKEN", given);
        const qsizetype before = tokens.size();
        EXPECT_FALSE(secondClaims());
        ASSERT_TRUE(wmtest::waitFor([&] { return tokens.size() == before + 1; }));
        EXPECT_EQ(tokens.back(), passed);
    }
    if (saved.isNull())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", saved);
}

TEST_F(SingleInstanceTest, WhatADeadFirstLeftIsTakenOver)
{
    // A lock file and a socket nobody listens on, as a killed first leaves them.
    QFile lock(path(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("12345\n");
    lock.close();
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path(".socket"));
        ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    SingleInstance first;
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });
    ASSERT_TRUE(first.claim());
    // And it listens on the socket it made anew.
    EXPECT_FALSE(secondClaims());
    EXPECT_TRUE(wmtest::waitFor([&] { return raised == 1; }));
}

TEST_F(SingleInstanceTest, TheLockGoesWithTheFirstNotWithWhatItStarted)
{
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->claim());
    // A process the program starts (a desktop's helper) outlives it.
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    first.reset();

    SingleInstance next;
    EXPECT_TRUE(next.claim());
    child.kill();
    child.waitForFinished();
}

}  // namespace
