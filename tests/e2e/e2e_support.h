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
        return env;
    }

    bool start()
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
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
};

}  // namespace tapisto::testing
