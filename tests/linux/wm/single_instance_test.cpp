// SPDX-License-Identifier: MIT
// The one-program-per-display lock on the test's own X server: a second
// claim hands over to the first, and what a dead first leaves is taken over.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/linux/system/single_instance.h"
#include "qt_wait.h"

using tapisto::SingleInstance;

namespace {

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
    EXPECT_FALSE(secondClaims());
    EXPECT_TRUE(wmtest::waitFor([&] { return raised == 3; }));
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
