/*
 * Runs Form1 on real Qt widgets, with doubles for the settings store, the desktop, the random
 * draws and the window system. The fixture makes a temporary picture folder and stores its path; a
 * test adds any further settings, builds the form and calls Form_Load, because the form takes its
 * start-up state from the store. Results are then read from the widgets, found by object name,
 * from the shared Module1 state and from what the doubles recorded. The last test needs no form
 * and calls clockCaption directly with fixed instants and locales.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>

#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_window_system.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/clock_caption.h"
#include "ui/main_window/gauge_panel.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

struct Form1Fixture : ::testing::Test {
    QTemporaryDir pics;
    FakePlatform fp;
    RecordingWindowSystem windows;
    Module1 m;

    Form1Fixture()
    {
        // Only the two bitmaps count as wallpapers, whatever the case of their extension; c.txt is
        // there to be left out. The files stay empty, as the tests go by their names.
        for (const char* name : {"b.bmp", "A.BMP", "c.txt"}) {
            QFile f(pics.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
        fp.store.put("PathName", pics.path().toStdString());
    }

    template <typename T>
    T* child(Form1& form, const char* name)
    {
        // The lookup goes by type as well as name, so a widget of the right name but another class
        // is reported as missing too.
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

}  // namespace

TEST_F(Form1Fixture, StartUpFillsTheControls)
{
    fp.store.put("ConfFlag", "2");
    fp.store.put("IntervalTime", "25");
    // Fixes the draw, so that the wallpaper set at start-up is known: 0 picks the first entry,
    // A.BMP.
    fp.random.draws = {0.0f};
    Form1 form(m, fp.platform, windows);
    form.Form_Load();

    EXPECT_EQ(m.wallpapers.WallpaperCount, 2);
    EXPECT_EQ(m.wallpapers.WallpaperTable[0], "A.BMP");  // sorted without regard to case
    ASSERT_EQ(fp.desktop.calls.size(), 1u);
    EXPECT_EQ(fp.desktop.calls[0].path, pics.path().toStdString() + "/A.BMP");
    EXPECT_EQ(child<QLineEdit>(form, "Text1")->text(), pics.path());
    EXPECT_EQ(child<QLineEdit>(form, "Text2")->text(), "25");
    // ConfFlag 2 is the third, greyed state. Qt numbers PartiallyChecked 1 and Checked 2, so the
    // flag cannot simply be cast to a Qt::CheckState.
    EXPECT_EQ(child<QCheckBox>(form, "Check1")->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(child<QRadioButton>(form, "Option1_1")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(form, "Option1_0")->isChecked());
    // A child is visible in Qt only when its window is, so this also shows that Form_Load has
    // shown the form.
    EXPECT_TRUE(child<GaugePanel>(form, "SSPanel1")->isVisible());
    EXPECT_FALSE(child<QLabel>(form, "Label7")->isVisible());
    // The title and the gauge share one place, and the mode decides which of them is seen.
    EXPECT_EQ(child<QLabel>(form, "Label7")->geometry(), child<GaugePanel>(form, "SSPanel1")->geometry());
    EXPECT_EQ(child<GaugePanel>(form, "SSPanel1")->fillPercent(), 100);
    EXPECT_EQ(child<GaugePanel>(form, "SSPanel1")->fillColor(), 0x00FF0000u);
}

TEST_F(Form1Fixture, StartUpModeShowsTheTitleOverTheGauge)
{
    fp.store.put("Mode_Flag", "0");
    Form1 form(m, fp.platform, windows);
    form.Form_Load();
    EXPECT_FALSE(child<GaugePanel>(form, "SSPanel1")->isVisible());
    EXPECT_TRUE(child<QLabel>(form, "Label7")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(form, "Text2")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(form, "Option1_0")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(form, "Option1_1")->isChecked());
}

TEST_F(Form1Fixture, ACloseFromOutsideSavesTheSettings)
{
    Form1 form(m, fp.platform, windows);
    form.Form_Load();
    form.close();
    EXPECT_EQ(fp.store.stored("PathName"), pics.path().toStdString());
    // Neither this interval nor the position was put in the store beforehand: 10 and 100 are
    // defaults, written out on closing.
    EXPECT_EQ(fp.store.stored("IntervalTime"), "10");
    EXPECT_EQ(fp.store.stored("PosX"), "100");
    EXPECT_EQ(fp.store.flushes, 1);
}

TEST_F(Form1Fixture, TheCaptionIsBlankInMiniMode)
{
    fp.store.put("IconFlag", "1");
    Form1 form(m, fp.platform, windows);
    form.Form_Load();
    form.Timer1_Timer();
    EXPECT_EQ(form.windowTitle(), "");
    // The tick reads the flag anew each time, so changing the setting is enough to bring the
    // caption back.
    m.settings.IconFlag = 0;
    form.Timer1_Timer();
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("\u3000Tapisto"))) << form.windowTitle().toStdString();
}

TEST(ClockCaption, FormatsInstantsInTheLocale)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The rows hold references to the locales, which must outlive the table. The hour runs from 12
    // through 11: 0:30 is AM 12:30, noon is PM 12:00 and 15:04 is PM 03:04. The year keeps two
    // digits, so 2000 gives '00.
    const struct {
        QDate date;
        QTime time;
        const QLocale& locale;
        const char* caption;
    } cases[] = {
        {{1998, 8, 1}, {15, 4, 5}, ja, "'98 08/01 (土) PM 03:04:05"},
        {{1998, 8, 1}, {15, 4, 5}, en, "'98 08/01 (Sat) PM 03:04:05"},
        {{2026, 12, 22}, {0, 30, 15}, en, "'26 12/22 (Tue) AM 12:30:15"},
        {{2026, 12, 22}, {12, 0, 0}, ja, "'26 12/22 (火) PM 12:00:00"},
        {{2026, 12, 22}, {23, 59, 59}, en, "'26 12/22 (Tue) PM 11:59:59"},
        {{2000, 1, 1}, {0, 0, 0}, ja, "'00 01/01 (土) AM 12:00:00"},
        {{2000, 1, 1}, {11, 59, 59}, de, "'00 01.01 (Sa.) AM 11:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockCaption(QDateTime(c.date, c.time), c.locale),
                  QString::fromUtf8(c.caption) + QStringLiteral("\u3000Tapisto"))
            << c.caption;
}
