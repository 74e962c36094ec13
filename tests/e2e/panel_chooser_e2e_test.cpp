// SPDX-License-Identifier: MIT
// Drives the settings panel and the folder chooser of the real program with
// real pointer events on the test's own Xvfb with openbox, and reads what
// reached the root window and the settings file.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "core/conversions.h"
#include "platform/qt/dir_list_box.h"
#include "platform/qt/file_list_box.h"
#include "platform/qt/font_substitutes.h"
#include "tests/qt/test_listing.h"
#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

void clickAt(uint32_t window, QPoint at, int clicks = 1)
{
    QStringList args{"mousemove", "--window", QString::number(window), QString::number(at.x()),
                     QString::number(at.y()), "click"};
    if (clicks > 1)
        args << "--repeat" << QString::number(clicks) << "--delay" << "80";
    xdotool(args << "1");
}

class PanelAndChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected()) << "no X server";
        ASSERT_TRUE(config.isValid() && pics.isValid());
        // The lists measured here must lay out as the program's do.
        tapisto::registerFontSubstitutes();
    }

    void start() { ASSERT_TRUE(app.start()); }

    // The program's windows: the chooser is owned by the main one, which
    // Qt, as a tool window, makes owned by a window that is not a client.
    uint32_t mainWindow()
    {
        const auto clients = x.clientsOf(program.processId());
        for (uint32_t w : clients)
            if (std::find(clients.begin(), clients.end(), x.transientFor(w)) == clients.end())
                return w;
        return 0;
    }
    uint32_t ownedBy(uint32_t owner)
    {
        for (uint32_t w : x.clientsOf(program.processId()))
            if (x.transientFor(w) == owner)
                return w;
        return 0;
    }

    std::optional<uint32_t> wallpaperPixel()
    {
        return x.rootPixel(x.rootWidth() - 3, x.rootHeight() - 3);
    }

    // Dir1's scrolling follows what it was shown before, so a list of the
    // test's own goes through the same paths and tells where its rows are.
    void mirrorDir1(const QString& folder)
    {
        if (!dir1) {
            dir1 = std::make_unique<tapisto::QtDirListBox>(tapisto::test::listing());
            dir1->setFont(chooserFont("ＭＳ Ｐゴシック", 9));
            dir1->resize(px(2172), px(1656));
            lay(*dir1);
        }
        dir1->setPath(folder.toStdString());
        QCoreApplication::processEvents();
    }

    // The centre of the row of Dir1 that shows `name`, in the chooser's pixels.
    QPoint dir1Row(const QString& name)
    {
        for (int row = 0; row < dir1->count(); ++row)
            if (dir1->item(row)->text() == name) {
                // Long names make rows wider than the list: aim inside what shows.
                const QRect r = dir1->visualItemRect(dir1->item(row)).intersected(dir1->viewport()->rect());
                EXPECT_GE(r.height(), 8) << "row scrolled out of sight";
                return QPoint(px(2592), px(936)) + dir1->viewport()->geometry().topLeft() + r.center();
            }
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    // The centre of File1's row `row` with `folder` listed, and that row's name.
    std::pair<QPoint, QString> fileRow(const QString& folder, int row)
    {
        tapisto::QtFileListBox list(tapisto::test::listing());
        list.setFont(chooserFont("System", 13.2));
        list.resize(px(2172), px(2400));
        list.setPattern("*.bmp");
        lay(list);
        list.setPath(folder.toStdString());
        QCoreApplication::processEvents();
        EXPECT_GT(list.count(), row);
        const QRect r = list.visualItemRect(list.item(row));
        return {QPoint(px(144), px(360)) + list.viewport()->geometry().topLeft() + r.center(),
                QString::fromStdString(list.list(row))};
    }

    // Shown nowhere, but laid out as a shown list is.
    static void lay(QWidget& list)
    {
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.show();
        QCoreApplication::processEvents();
    }

    static QFont chooserFont(const char* family, double points)
    {
        QFont f(QString::fromUtf8(family));
        f.setPointSizeF(points);
        return f;
    }

    X11Probe x;
    ProgramUnderTest app;
    QTemporaryDir& config = app.config;
    QProcess& program = app.process;
    QTemporaryDir pics;
    std::unique_ptr<tapisto::QtDirListBox> dir1;
};

TEST_F(PanelAndChooser, PreviewCancelThenCommitAndOkSaveTheChosenFolder)
{
    const QString a = pics.filePath("A"), b = a + "/B";
    ASSERT_TRUE(QDir().mkpath(b));
    std::map<QString, uint32_t> colourOf{{"red.bmp", 0xC81E1E}, {"green.bmp", 0x1EC81E},
                                         {"blue.bmp", 0x1E1EC8}, {"yellow.bmp", 0xC8C81E}};
    writeSolidBmp(a + "/red.bmp", colourOf["red.bmp"]);
    writeSolidBmp(a + "/green.bmp", colourOf["green.bmp"]);
    writeSolidBmp(b + "/blue.bmp", colourOf["blue.bmp"]);
    writeSolidBmp(b + "/yellow.bmp", colourOf["yellow.bmp"]);
    {
        QFile ini(config.filePath("KWZ.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPathName=" + a.toUtf8() +
                  "\nIntervalTime=10\nMode_Flag=0\nPosX=1500\nPosY=1200\nConfFlag=0\nIconFlag=0\n");
    }

    start();
    std::optional<uint32_t> first;
    ASSERT_TRUE(waitUntil([&] {
        first = wallpaperPixel();
        return first && (*first == colourOf["red.bmp"] || *first == colourOf["green.bmp"]);
    })) << "root shows " << std::hex << first.value_or(0);
    uint32_t form1 = 0;
    ASSERT_TRUE(waitUntil([&] { return (form1 = mainWindow()) && x.outerRect(form1).height() == 63; }));
    const QPoint corner = x.outerRect(form1).topLeft();

    clickAt(form1, centreOf(2340, 36, 480, 228));  // 設定
    EXPECT_TRUE(waitUntil([&] { return x.outerRect(form1).height() == 220; }))
        << "outer height " << x.outerRect(form1).height();

    const QPoint browse = centreOf(36 + 2160, 756 + 216, 516, 300);  // 参照 inside Frame1
    const auto openChooser = [&] {
        clickAt(form1, browse);
        uint32_t form2 = 0;
        // Placed at the main window's outer corner + (200, 1500) twips.
        const QPoint place(px(corner.x() * kTwipsPerPixel + 200), px(corner.y() * kTwipsPerPixel + 1500));
        EXPECT_TRUE(waitUntil([&] { return (form2 = ownedBy(form1)) && x.outerRect(form2).topLeft() == place; }))
            << "chooser " << form2 << " at " << x.outerRect(form2).x() << "," << x.outerRect(form2).y();
        return form2;
    };
    // Plain variables, not a structured binding: the lambdas below capture
    // them, which C++20 compilers do not all allow for bindings.
    const std::pair<QPoint, QString> firstRow = fileRow(b, 0);
    const QPoint firstFile = firstRow.first;
    const QString firstName = firstRow.second;
    ASSERT_EQ(colourOf.count(firstName), 1u) << firstName.toStdString();

    // Preview from B, then cancel: the wallpaper shown before comes back.
    uint32_t form2 = openChooser();
    ASSERT_TRUE(form2);
    mirrorDir1(a);
    clickAt(form2, dir1Row("B"), 2);
    mirrorDir1(b);
    clickAt(form2, firstFile);
    std::optional<uint32_t> shown;
    EXPECT_TRUE(waitUntil([&] { return (shown = wallpaperPixel()) == colourOf[firstName]; }))
        << "root shows " << std::hex << shown.value_or(0) << " after a press on " << firstName.toStdString();
    clickAt(form2, centreOf(3744, 3096, 912, 300));  // 取り消し
    EXPECT_TRUE(waitUntil([&] { return !ownedBy(form1); })) << "chooser still up";
    EXPECT_TRUE(waitUntil([&] { return (shown = wallpaperPixel()) == first; }))
        << "root shows " << std::hex << shown.value_or(0) << ", before the chooser " << *first;

    // Choose B and commit it, then the panel's OK.
    form2 = openChooser();
    ASSERT_TRUE(form2);
    mirrorDir1(a);
    clickAt(form2, dir1Row("B"), 2);
    mirrorDir1(b);
    clickAt(form2, centreOf(3744, 2700, 912, 300));  // 了　解
    EXPECT_TRUE(waitUntil([&] { return !ownedBy(form1); })) << "chooser still up";
    clickAt(form1, centreOf(2088, 2160, 696, 264));  // OK
    EXPECT_TRUE(waitUntil([&] { return x.outerRect(form1).height() == 63; }))
        << "outer height " << x.outerRect(form1).height();

    run("wmctrl", {"-i", "-c", "0x" + QString::number(form1, 16)});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    QSettings saved(config.filePath("KWZ.ini"), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Tapisto/PathName").toString().toStdString(), b.toStdString());
    EXPECT_EQ(saved.value("Tapisto/IntervalTime").toString(), "10");
    EXPECT_EQ(saved.value("Tapisto/Mode_Flag").toString(), "0");
}

}  // namespace

namespace {

// One click on "常に前面に表示" and OK keep the window on top; another click
// and OK take it back, each stored at once.
TEST_F(PanelAndChooser, OneClickOnCheck1AndOkTogglesAlwaysOnTop)
{
    writeSolidBmp(pics.filePath("one.bmp"), 0x3C5A78);
    {
        QFile ini(config.filePath("KWZ.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPathName=" + pics.path().toUtf8() +
                  "\nIntervalTime=10\nMode_Flag=0\nPosX=1500\nPosY=1200\nConfFlag=0\nIconFlag=0\n");
    }
    start();
    uint32_t form1 = 0;
    ASSERT_TRUE(waitUntil([&] { return (form1 = mainWindow()) && x.outerRect(form1).height() == 63; }));
    const auto confFlag = [&] {
        return QSettings(config.filePath("KWZ.ini"), QSettings::IniFormat).value("Tapisto/ConfFlag").toString();
    };
    for (const bool above : {true, false}) {
        clickAt(form1, centreOf(2340, 36, 480, 228));  // 設定
        ASSERT_TRUE(waitUntil([&] { return x.outerRect(form1).height() == 220; }));
        clickAt(form1, centreOf(108, 2196, 1632, 192));  // 常に前面に表示
        clickAt(form1, centreOf(2088, 2160, 696, 264));  // OK
        ASSERT_TRUE(waitUntil([&] { return x.outerRect(form1).height() == 63; }));
        EXPECT_TRUE(waitUntil([&] { return x.hasState(form1, "_NET_WM_STATE_ABOVE") == above; }))
            << "above wanted: " << above;
        EXPECT_TRUE(waitUntil([&] { return confFlag() == (above ? "1" : "0"); }))
            << "ConfFlag " << confFlag().toStdString();
    }
    app.closeFromOutside(form1);
}

// The interval warning has an empty title: the box shows a blank one, not
// the program's name that the toolkit would put in its place.
TEST_F(PanelAndChooser, TheIntervalWarningHasABlankTitle)
{
    writeSolidBmp(pics.filePath("one.bmp"), 0x3C5A78);
    {
        QFile ini(config.filePath("KWZ.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPathName=" + pics.path().toUtf8() + "\nMode_Flag=1\nConfFlag=0\nIconFlag=0\n");
    }
    start();
    uint32_t form1 = 0;
    ASSERT_TRUE(waitUntil([&] { return (form1 = mainWindow()) && x.outerRect(form1).height() == 63; }));
    clickAt(form1, centreOf(2340, 36, 480, 228));  // 設定
    ASSERT_TRUE(waitUntil([&] { return x.outerRect(form1).height() == 220; }));
    clickAt(form1, centreOf(2160, 1764, 444, 300));  // Text2
    xdotool({"key", "ctrl+a", "BackSpace"});
    xdotool({"type", "0"});
    clickAt(form1, centreOf(2088, 2160, 696, 264));  // OK
    uint32_t box = 0;
    ASSERT_TRUE(waitUntil([&] { return (box = ownedBy(form1)) != 0; })) << "no warning";
    EXPECT_TRUE(waitUntil([&] { return x.title(box).empty(); }, 2000)) << "title \"" << x.title(box) << "\"";
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return !ownedBy(form1); })) << "warning still up";
    app.closeFromOutside(form1);
}

}  // namespace

// A logout's SIGTERM while the chooser is open is a close from outside: the
// save, then the end at once. No handler runs after it, so the chooser is not
// cancelled on the way out and the previewed wallpaper stays. (The window
// manager's close of the main window waits while the modal chooser is up.)
TEST_F(PanelAndChooser, ATermWithTheChooserOpenSavesAndRunsNothingAfter)
{
    const QString a = pics.filePath("A"), b = a + "/B";
    ASSERT_TRUE(QDir().mkpath(b));
    writeSolidBmp(a + "/red.bmp", 0xC81E1E);
    writeSolidBmp(b + "/blue.bmp", 0x1E1EC8);
    {
        QFile ini(config.filePath("KWZ.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPathName=" + a.toUtf8() + "\nMode_Flag=0\nPosX=1500\nPosY=1200\n");
    }
    start();
    ASSERT_TRUE(waitUntil([&] { return wallpaperPixel() == 0xC81E1Eu; }));
    uint32_t form1 = 0;
    ASSERT_TRUE(waitUntil([&] { return (form1 = mainWindow()) && x.outerRect(form1).height() == 63; }));
    clickAt(form1, centreOf(2340, 36, 480, 228));  // 設定
    ASSERT_TRUE(waitUntil([&] { return x.outerRect(form1).height() == 220; }));
    clickAt(form1, centreOf(36 + 2160, 756 + 216, 516, 300));  // 参照
    uint32_t form2 = 0;
    ASSERT_TRUE(waitUntil([&] { return (form2 = ownedBy(form1)) && x.viewable(form2); }));
    mirrorDir1(a);
    clickAt(form2, dir1Row("B"), 2);
    const auto [blueRow, blueName] = fileRow(b, 0);
    ASSERT_EQ(blueName, "blue.bmp");
    clickAt(form2, blueRow);
    ASSERT_TRUE(waitUntil([&] { return wallpaperPixel() == 0x1E1EC8u; })) << "no preview";

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(wallpaperPixel(), 0x1E1EC8u) << "the chooser was cancelled after the close";
    QSettings ini(config.filePath("KWZ.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Tapisto/PathName").toString(), b);
}
