// SPDX-License-Identifier: MIT
#pragma once

// What the end-to-end tests share: waiting on X state, pictures to show, and
// the real program started with its own settings folder.

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/conversions.h"

namespace tapisto::testing {

inline constexpr float kTwipsPerPixel = 15;  // 96 DPI, as Xvfb reports

inline int px(float twips) { return tapisto::twipsToPixels(twips, kTwipsPerPixel); }

// The centre of a control given in twips, in its window's pixels.
inline QPoint centreOf(float left, float top, float width, float height)
{
    return QPoint(px(left) + px(width) / 2, px(top) + px(height) / 2);
}

// Polls until the condition holds or the deadline passes.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A tool's standard output.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline void xdotool(const QStringList& args) { run("xdotool", args); }

inline void writeSolidBmp(const QString& path, QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP")) << path.toStdString();
}

// The real program, with its settings in a folder of the test's own.
class ProgramUnderTest {
public:
    ~ProgramUnderTest()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString iniPath() const { return config.filePath("KWZ.ini"); }

    // What the program runs with: its own settings and runtime folders.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        for (const QString& key : extraEnvironment.keys())
            env.insert(key, extraEnvironment.value(key));
        return env;
    }

    bool start()
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(channels);
        process.start(TAPISTO_EXE, {});
        return process.waitForStarted(5000);
    }

    // The window manager's close of `window`, as `wmctrl -c` does it; the
    // program must then end by itself, cleanly.
    void closeFromOutside(uint32_t window)
    {
        QProcess::execute("wmctrl", {"-i", "-c", "0x" + QString::number(window, 16)});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    QTemporaryDir config;
    QTemporaryDir runtime;  // the lock and socket of the one running program
    QProcess process;
    QProcessEnvironment extraEnvironment;  // added to environment()
    QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels;
};

// The program's wall clock, faked by libfaketime through a timestamp file
// that is read afresh at every reading, so the test can set it while the
// program runs. The monotonic and boot clocks stay real.
class FakedWallClock {
public:
    static constexpr const char* kLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

    static bool available() { return QFile::exists(kLibrary); }

    // What the program needs to run on this clock, in the time zone `tz`.
    QProcessEnvironment environment(const QString& tz) const
    {
        QProcessEnvironment env;
        env.insert("LD_PRELOAD", kLibrary);
        env.insert("FAKETIME_TIMESTAMP_FILE", file());
        env.insert("FAKETIME_NO_CACHE", "1");
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("TZ", tz);
        // A sanitizer build's runtime must come first among the libraries
        // unless told that the preload before it is meant.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "verify_asan_link_order=0");
        return env;
    }

    // From now on the clock reads `utc` and runs on from there.
    void set(const QDateTime& utc)
    {
        offsetMs_ = QDateTime::currentDateTimeUtc().msecsTo(utc);
        write();
    }
    // Moves the running clock by `seconds`, as a correction does.
    void shift(double seconds)
    {
        offsetMs_ += qint64(seconds * 1000);
        write();
    }

private:
    QString file() const { return dir_.filePath("faketime"); }
    // Through a rename: a reading of a half-written file would be a jump.
    void write()
    {
        QSaveFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QString(offsetMs_ < 0 ? "-" : "+") + QString::number(qAbs(offsetMs_) / 1000.0, 'f', 3) + "\n")
                    .toUtf8());
        ASSERT_TRUE(f.commit());
    }
    QTemporaryDir dir_;
    qint64 offsetMs_ = 0;
};

}  // namespace tapisto::testing
