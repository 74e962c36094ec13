// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>

#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_window_system.h"
#include "qt_forms.h"
#include "ui/main_window/clock_caption.h"
#include "platform/qt/gauge_panel.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Checks the main window as real Qt widgets over a fake platform, whose settings store, random
// draws and desktop calls the tests can set or read. The fixture makes a temporary folder of
// pictures and stores its path as a setting. A test that needs the loaded form puts its other
// settings into the store, builds the form and calls Form_Load, in that order, because loading is
// what reads them. It then calls the form's event methods directly and checks widgets, saved
// values or the positions given to the window system.
struct Form1Fixture : ::testing::Test {
    QTemporaryDir pics;
    FakePlatform fp;
    RecordingWindowSystem windows;
    Module1 m;

    Form1Fixture()
    {
        // Two bitmaps out of order and in mixed case, and one file that must not count as a
        // wallpaper. The start-up test therefore expects two names, with "A.BMP" first.
        for (const char* name : {"b.bmp", "A.BMP", "c.txt"}) {
            QFile f(pics.filePath(name));
            // Opening for writing is enough to create an empty file, and the QFile closes it at
            // the end of each round.
            f.open(QIODevice::WriteOnly);
        }
        fp.store.put("PathName", pics.path().toStdString());
    }

    template <typename T>
    T* child(QtForm1& form, const char* name)
    {
        T* w = form.findChild<T*>(name);
        // ASSERT_NE cannot be used in a function that returns a value, so a wrong name is reported
        // here and null is returned.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

}  // namespace

// The locale's own day names and date separator; the hours' logic is the
// handlers' test's, with the fakes.
TEST(ClockCaption, FormatsInstantsInTheLocale)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        QDate date;
        QTime time;
        const QLocale& locale;
        const char* caption;
    } cases[] = {
        {{1998, 8, 1}, {15, 4, 5}, ja, "'98 08/01 (土) PM 03:04:05"},
        {{1998, 8, 1}, {15, 4, 5}, en, "'98 08/01 (Sat) PM 03:04:05"},
        {{2026, 12, 22}, {12, 0, 0}, ja, "'26 12/22 (火) PM 12:00:00"},
        {{2000, 1, 1}, {11, 59, 59}, de, "'00 01.01 (Sa.) AM 11:59:59"},
    };
    for (const auto& c : cases) {
        QtLocaleFormat format(c.locale);
        const LocalDateTime at{c.date.year(), c.date.month(), c.date.day(), c.time.hour(), c.time.minute(),
                               c.time.second(), c.date.dayOfWeek()};
        EXPECT_EQ(QString::fromStdString(clockCaption(at, format)),
                  QString::fromUtf8(c.caption) + QStringLiteral("\u3000Tapisto"))
            << c.caption;
    }
}

TEST_F(Form1Fixture, ControlsStandWhereTheLayoutPutsThem)
{
    // Form_Load is not called, so these are the places the controls get on construction, before
    // loading can move or hide anything.
    QtForm1 form(m, fp.platform, windows);
    const struct {
        const char* name;
        QRect pixels;  // twips / 15, half to even
        const char* text;
    } cases[] = {
        {"SSPanel1", {2, 2, 152, 10}, nullptr},
        {"Label6_0", {36, 0, 3, 15}, nullptr},  // inside the gauge, which clips it
        {"Label6_2", {113, -2, 3, 15}, nullptr},
        {"Command3_0", {156, 2, 32, 15}, "設定"},
        {"Command3_2", {156, 24, 32, 15}, "終了"},
        {"Label4_0", {2, 14, 61, 13}, "CPU"},
        {"Label4_1", {67, 14, 87, 13}, "Memory"},
        {"Label5_1", {67, 26, 87, 13}, ""},
        {"Frame1", {2, 50, 183, 42}, nullptr},
        {"Text1", {2, 14, 140, 22}, nullptr},
        {"Text2", {144, 118, 30, 20}, nullptr},
        {"Command3_1", {139, 144, 46, 18}, "OK"},
        {"Check1", {7, 146, 109, 13}, "常に前面に表示"},
        {"Label8", {10, 182, 138, 15}, "Tapisto (Ver 2.00)"},
        {"File1", {221, 101, 37, 29}, nullptr},  // right of the client area: never seen
    };
    for (const auto& c : cases) {
        QWidget* w = form.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.pixels) << c.name;
        if (c.text) {
            // Read as a Qt property, because labels, buttons and check boxes all have "text" but
            // share no class that declares it.
            const QString text = w->property("text").toString();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        }
    }
    // The gauge is the parent of this label, so positions in that row count from the gauge's
    // corner and not the window's.
    EXPECT_EQ(form.findChild<QWidget*>("Label6_1")->parentWidget()->objectName(), "SSPanel1");
    EXPECT_EQ(form.findChild<QWidget*>("Label5_0")->palette().color(QPalette::Window), QColor(0, 0, 0xC0));
    EXPECT_EQ(form.findChild<QWidget*>("Label5_0")->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 0x80, 0x80));
    EXPECT_TRUE(form.findChild<QWidget*>("Label4_0")->font().family().startsWith("Times New Roman"));

    // The focus order, from the first control that takes the focus.
    QStringList chain;
    QWidget* w = form.findChild<QWidget*>("Option1_0");
    // The focus chain is a ring with no end, so the loop stops at ten names. With fewer controls
    // that take the focus it would come round and repeat some, and the comparison would fail.
    while (chain.size() < 10) {
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(chain, (QStringList{"Option1_0", "Option1_1", "Text2", "Command3_0", "Command3_1", "Command2",
                                  "Text1", "Command3_2", "File1", "Check1"}));
}

namespace {

// A window manager that frames like openbox (1 px sides, a 20 px title, a
// 1 px bottom), in the window system's device pixels, scaled with the screen.
class FramingWindowSystem : public RecordingWindowSystem {
public:
    explicit FramingWindowSystem(int ratio) : ratio_(ratio) {}
    FrameExtents frameExtents(WindowHandle) override
    {
        // The latest request for decorations counts. Before the first one the window is taken to
        // have a frame.
        if (!decorations.empty() && !decorations.back())
            return {};  // the title-less strip
        return {ratio_, ratio_, 20 * ratio_, ratio_};
    }

private:
    int ratio_;
};

// Reads the ratio from a throwaway widget, which needs the QApplication to exist already. It is
// rounded to a whole number because the frame sizes are multiplied by it.
int screenRatio()
{
    QWidget probe;
    return qRound(probe.devicePixelRatioF());
}

}  // namespace

// Run at device pixel ratio 1 and, by a second run of this binary, at 2.
TEST_F(Form1Fixture, FrameExtentsInDevicePixelsLeaveTheLogicalClientArea)
{
    const int ratio = screenRatio();
    // At ratio 2 this frame reports 40 + 2 device pixels of height, which are again 21 logical
    // ones. The form must divide by the ratio before it subtracts, so the heights below are the
    // same in both runs: 940 / 15 = 62.7 rounds to 63, and 63 - 21 = 42.
    FramingWindowSystem framing(ratio);
    QtForm1 form(m, fp.platform, framing);
    form.Form_Load();
    // 940 twips outer: 63 logical pixels less the 21 of title and bottom.
    EXPECT_EQ(form.height(), 42) << "device pixel ratio " << ratio;
    form.Label4_MouseDown(0, 1, 1);  // mini mode: no frame
    EXPECT_EQ(form.height(), 17);
    form.Label7_DblClick();
    form.SSPanel1_DblClick();
    // The frame is back after the two double clicks, so the height is again that of the compact
    // window and not the strip's 17.
    EXPECT_EQ(form.height(), 42);
    // 2916 / 15 = 194.4 rounds to 194, and each side of the frame takes one logical pixel.
    EXPECT_EQ(form.width(), 194 - 2) << "2916 twips outer less the sides";
}

// Every caller that places the window gets the same position, converted
// and clamped once, whatever the store held.
TEST(Form1Position, FarOffPositionsAreClampedForEveryCaller)
{
    const int ratio = screenRatio();
    // 100 twips are 6.67 logical pixels: 7 at ratio 1, and 13.3, so 13, at ratio 2. Rounding
    // before scaling would give 14. -600000 twips are -40000 pixels and are held to -32000. 1e400
    // is too large for a double, yet it must end at the limit like any other large value.
    const struct {
        const char* stored;
        int pixels;  // device pixels
    } cases[] = {
        {"100", ratio == 1 ? 7 : 13},
        {"-600000", -32000},
        {"1e400", 32000},
        {"-1e400", -32000},
        {"4e9", 32000},
    };
    for (const char* conf : {"0", "1"})
        for (const auto& c : cases) {
            // Everything is made anew for each case, so that the positions recorded in one are not
            // counted in the next.
            FakePlatform fp;
            RecordingWindowSystem windows;
            Module1 m;
            QTemporaryDir pics;
            QFile(pics.filePath("a.bmp")).open(QIODevice::WriteOnly);
            fp.store.put("PathName", pics.path().toStdString());
            fp.store.put("PosX", c.stored);
            fp.store.put("PosY", c.stored);
            fp.store.put("ConfFlag", conf);
            QtForm1 form(m, fp.platform, windows);
            form.Form_Load();
            form.Command3_Click(0);
            form.Command3_Click(1);  // the panel's OK: ApplyTopmost with 0 and 1 alike
            const std::string what = std::string("PosX/PosY ") + c.stored + ", ConfFlag " + conf;
            // With ConfFlag 1 the window is placed twice, with 0 once. The std::string makes this
            // a comparison of text; two plain char pointers would compare addresses.
            ASSERT_EQ(windows.positions.size(), conf == std::string("1") ? 2u : 1u) << what;
            for (const auto& pos : windows.positions) {
                EXPECT_EQ(pos.x, c.pixels) << what;
                EXPECT_EQ(pos.y, c.pixels) << what;
            }
        }
}

// A caption wider than its label keeps every character: the font shrinks just
// enough, the label keeps its size.
TEST_F(Form1Fixture, AMemoryCaptionFitsItsLabel)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // With separators these read "24,680,656 KByte", too wide for the label at 9 points, and
    // "65,536 KByte", which fits.
    for (const auto& [kilobytes, shrinks] : {std::pair{24680656ull, true}, {65536ull, false}}) {
        // The platform reports bytes. The first value comes to about 25 billion, more than 32 bits
        // hold, hence the ull literals.
        fp.systemInfo.totalPhys = kilobytes * 1024;
        Module1 fresh;
        QtForm1 form(fresh, fp.platform, windows);
        form.Form_Load();
        auto* label = child<QLabel>(form, "Label5_1");
        const QString text = label->text();
        EXPECT_EQ(text, QLocale().toString(qulonglong(kilobytes)) + " KByte");
        EXPECT_EQ(label->geometry(), QRect(67, 26, 87, 13));
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(text), label->contentsRect().width()) << text.toStdString();
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(label->font().family().startsWith("Times New Roman"));
        if (shrinks) {
            EXPECT_LT(label->font().pointSizeF(), 9);
            EXPECT_GE(label->font().pointSizeF(), 6);
            // Just enough: a tenth of a point more would not fit.
            QFont bigger = label->font();
            bigger.setPointSizeF(bigger.pointSizeF() + 0.1);
            EXPECT_GT(QFontMetricsF(bigger).horizontalAdvance(text), label->contentsRect().width());
        } else {
            // A caption that fits keeps the full 9 points: the font is reduced on need, not for
            // each caption.
            EXPECT_EQ(label->font().pointSizeF(), 9);
        }
    }
    QLocale::setDefault(before);
}

// The strip shows the gauge row and nothing of the labels below it.
TEST_F(Form1Fixture, TheMiniStripShowsTheGaugeRowOnly)
{
    FramingWindowSystem framing(screenRatio());
    fp.store.put("IconFlag", "1");
    QtForm1 form(m, fp.platform, framing);
    form.Form_Load();
    ASSERT_EQ(form.height(), 17);
    // Collects the direct children that are not hidden and whose rectangle meets the client area.
    // Widgets inside the gauge are not direct children, so they do not appear in the list.
    const auto shownInside = [&] {
        QStringList names;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(&form.widget()) && child->geometry().intersects(form.rect()))
                names << child->objectName();
        return names;
    };
    // Label4_0 is laid out from y = 14 and the strip is 17 pixels high, so clipping alone would
    // leave the top of it in view. The labels have to be hidden or moved as well.
    EXPECT_EQ(shownInside(), QStringList{"SSPanel1"});
    fp.cursor.held = false;
    form.SSPanel1_DblClick();
    EXPECT_TRUE(shownInside().contains("Label4_0"));
    EXPECT_TRUE(shownInside().contains("Label5_1"));
}

// The compact window shows its top block and nothing of the panel, whatever
// the frame: without a title bar its client area takes all 940 twips and
// reaches below the separator. Expanded, the panel shows.
TEST_F(Form1Fixture, TheCompactWindowShowsTheTopBlockOnlyWhateverTheFrame)
{
    const QStringList topBlock = {"SSPanel1", "Command3_0", "Command3_2", "Label4_0", "Label4_1", "Label5_0", "Label5_1"};
    FramingWindowSystem framing(screenRatio());
    RecordingWindowSystem frameless;  // no window manager: no frame at all
    struct Case {
        const char* name;
        WindowSystem& windows;
    };
    // Framed, the client area is 42 pixels high; frameless it is the full 63. Frame1 starts at y =
    // 50, so in the second case it would show if the form relied on the window's edge to cut it
    // off.
    const Case cases[] = {{"framed", framing}, {"frameless", frameless}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Module1 module;
        QtForm1 form(module, fp.platform, c.windows);
        form.Form_Load();
        const auto shownInside = [&] {
            QStringList names;
            for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(&form.widget()) && child->geometry().intersects(form.rect()))
                    names << child->objectName();
            // findChildren() follows the stacking order, which changes when a widget is raised or
            // lowered. Sorting both sides compares the names alone.
            names.sort();
            return names.join(' ').toStdString();
        };
        QStringList expected = topBlock;
        expected.sort();
        EXPECT_EQ(shownInside(), expected.join(' ').toStdString());
        form.Command3_Click(0);  // 設定
        EXPECT_NE(shownInside().find("Frame1"), std::string::npos);
        // Label8 stands at y = 182, so finding it shows that the window grew as well as that the
        // panel is no longer hidden.
        EXPECT_NE(shownInside().find("Label8"), std::string::npos);
        EXPECT_NE(shownInside().find("Line1"), std::string::npos);
    }
}

// "Default" in the tables is the platform's standard colour and the window's
// font, not what the window or the frame around a control has.
TEST_F(Form1Fixture, DefaultColoursAndFontsAreThePlatformsOwn)
{
    QtForm1 form(m, fp.platform, windows);
    const struct {
        const char* name;
        QPalette::ColorRole role;
        std::optional<QColor> given;  // none: the standard colour
    } cases[] = {
        {"Text1", QPalette::Base, {}},
        {"Text1", QPalette::Text, {}},
        {"Text2", QPalette::Base, {}},
        {"Command3_0", QPalette::Button, {}},
        {"Command3_2", QPalette::ButtonText, {}},
        {"Command2", QPalette::Button, {}},
        {"Command3_1", QPalette::Button, QColor(0, 0xFF, 0xFF)},  // cyan
        {"Command3_1", QPalette::ButtonText, {}},
        {"Option1_0", QPalette::Base, {}},  // the indicator
        {"Option1_0", QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF)},
        {"Option1_1", QPalette::Window, QColor(0, 0x80, 0x80)},
        {"Check1", QPalette::Base, {}},
        {"Check1", QPalette::Window, QColor(0, 0x80, 0x80)},
        {"Check1", QPalette::Button, QColor(0, 0x80, 0x80)},  // under its caption
    };
    for (const auto& c : cases) {
        QWidget* w = form.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // The palette is asked for this widget, because the standard colours can differ from one
        // widget class to another.
        const QColor wanted = c.given ? *c.given : QApplication::palette(w).color(c.role);
        EXPECT_EQ(w->palette().color(c.role), wanted) << c.name << " role " << int(c.role);
    }
    EXPECT_TRUE(form.findChild<QWidget*>("Frame1")->font().bold());
    for (const char* name : {"Text1", "Command2"}) {
        const QFont f = form.findChild<QWidget*>(name)->font();
        // Text1 lies in Frame1, whose font is bold, so plain Qt inheritance would make it bold
        // too.
        EXPECT_EQ(f, form.font()) << name;
        EXPECT_FALSE(f.bold()) << name;
    }
}
