// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_locale_format.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_window.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/qt/test_listing.h"
#include "ui/common/controls_builder.h"
#include "ui/folder_chooser/form2_layout.h"
#include "ui/main_window/form1_layout.h"

namespace tapisto {
namespace {

using K = ControlKind;

// Builds real Qt widgets from a small control table and checks them from two sides: through the
// toolkit's own control interfaces, and through the Qt widgets found by object name. Most tests
// start from a fresh Built, which makes a window and fills it from kTable; the dark palette test
// uses the layouts of the two real windows instead, and the timer and locale tests need no window.
// Input arrives as Qt events, clicks or calls, and the outcome is read from handlers, properties
// or painted pixels.
const std::array<ControlRow, 8> kTable{{
    {"Frame1", K::Frame, "壁紙のフォルダ", 36, 756, 2748, 624, 0x00FFFFC0, {}, {"ＭＳ Ｐゴシック", 9, true}},
    {"Text1", K::TextBox, "", 36, 216, 2100, 336, {}, {}, {}, "Frame1"},
    {"Option1_0", K::Option, "起動時に変更", 72, 1440, 1524, 192, 0x00808000, 0x00FFFFFF, {}},
    {"Option1_1", K::Option, "時間で変更", 72, 1836, 1308, 192, 0x00808000, 0x00FFFFFF, {}},
    {"Check1", K::CheckBox, "常に前面に表示", 108, 2196, 1632, 192, 0x00808000, 0x00FFFFFF, {}},
    {"Label7", K::Label, "Tapisto (Ver 2.00)", 108, 2772, 2064, 156, 0x0000FF00, 0, {}, nullptr, true},
    {"SSPanel1", K::Gauge, "", 36, 36, 2280, 156, {}, {}, {}},
    {"Shape1", K::Shape, "", 36, 1692, 2748, 444, {}, {}, {}},
}};

// Members are initialised in the order written, and the later ones use the earlier: the window
// comes from the toolkit, the controls need the window and the screen, and widget needs the
// window. Destruction runs the other way, so the controls go before their window. Keep this order
// when adding a member.
struct Built {
    testing::FakeScreen screen;
    QtToolkit toolkit{test::listing()};
    std::unique_ptr<Window> window = toolkit.makeWindow({"Form1", "Tapisto", WindowKind::Tool, nullptr, true});
    Controls controls = buildControls(*window, kTable, screen);
    QWidget* widget = QtToolkit::widgetOf(*window);

    // Looks a widget up by object name and Qt type together; a wrong name or a wrong type gives
    // null, so a test can check the class a row was built as.
    template <typename T>
    T* child(const char* name) const
    {
        return widget->findChild<T*>(name);
    }
};

// Delivers one mouse event directly to the widget. sendEvent returns only after the event is
// handled, so handlers have already run when the caller checks them. Qt's "buttons" argument is
// the state after the event, hence NoButton on release, while "button" still names the one let go.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    const QPointF at(2, 2);
    QMouseEvent event(type, at, w->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      mods);
    QApplication::sendEvent(w, &event);
}

TEST(QtToolkit, BuildsTheTableAsNamedWidgetsInTheirParents)
{
    Built b;
    EXPECT_TRUE(b.widget->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(b.widget->objectName(), "Form1");
    EXPECT_EQ(b.widget->windowTitle(), "Tapisto");
    EXPECT_FALSE(b.widget->windowIcon().isNull());
    auto* frame = b.child<QGroupBox>("Frame1");
    ASSERT_NE(frame, nullptr);
    // The table holds twips, 15 to a pixel here, rounded: 36 / 15 = 2.4 gives 2, 756 / 15 = 50.4
    // gives 50, 2748 / 15 = 183.2 gives 183 and 624 / 15 = 41.6 gives 42.
    EXPECT_EQ(frame->geometry(), QRect(2, 50, 183, 42));
    EXPECT_TRUE(frame->font().bold());
    auto* text = b.child<QLineEdit>("Text1");
    ASSERT_NE(text, nullptr);
    // The row names Frame1 as its container, so the text box's position counts from the frame, not
    // from the window.
    EXPECT_EQ(text->parentWidget(), frame);
    // The rounded rectangle lies behind everything made before it too.
    EXPECT_EQ(b.widget->children().indexOf(b.child<QWidget>("Shape1")), 0);
    EXPECT_EQ(b.controls.get<Label>("Label7").caption(), "Tapisto (Ver 2.00)");
    EXPECT_EQ(b.controls.get<Control>("Label7").geometry(), (PixelRect{7, 185, 138, 10}));

    b.controls.get<TextBox>("Text1").setText("/home/u/壁紙");
    EXPECT_EQ(text->text(), QString::fromUtf8("/home/u/壁紙"));
    b.controls.get<Control>("Text1").setEnabled(false);
    EXPECT_FALSE(text->isEnabled());
    b.controls.get<Control>("Label7").setVisible(false);
    EXPECT_FALSE(b.controls.get<Control>("Label7").visible());
    EXPECT_TRUE(b.controls.get<Control>("SSPanel1").visible());  // set, though the window is not shown
}

// The frame takes its caption when first painted: it looks then as a plain
// frame made with it, but for the caption's baseline in the rows above the
// text box, and a screen reader has the caption before.
TEST(QtToolkit, AFramePaintsAsAPlainFrameWithItsCaption)
{
    Built b;
    auto* frame = b.child<QGroupBox>("Frame1");
    EXPECT_EQ(frame->accessibleName(), QString::fromUtf8("壁紙のフォルダ"));
    // The plain frame copies whatever could change the picture: palettes, fonts, background fill,
    // geometry and the text box inside. A pixel that differs then comes from the way the caption
    // is drawn.
    QWidget host;
    host.setPalette(b.widget->palette());
    QGroupBox plain(QString::fromUtf8("壁紙のフォルダ"), &host);
    plain.setFont(frame->font());
    plain.setPalette(frame->palette());
    plain.setAutoFillBackground(frame->autoFillBackground());
    plain.setGeometry(frame->geometry());
    auto* text = b.child<QLineEdit>("Text1");
    QLineEdit plainText(&plain);
    plainText.setFont(text->font());
    plainText.setPalette(text->palette());
    plainText.setGeometry(text->geometry());
    const QImage painted = frame->grab().toImage();
    EXPECT_EQ(frame->title(), QString::fromUtf8("壁紙のフォルダ"));
    const QImage plainPainted = plain.grab().toImage();
    // Below the caption's rows both are the same (the plain one's glyph
    // bottoms show a row or two beside the text box's rounded corner).
    const int below = text->geometry().top();
    // The text box's top is 216 / 15 = 14.4, so 14. At one device pixel per logical pixel, rows 17
    // and down must match, and rows 0 to 13, which hold the caption, must differ.
    EXPECT_EQ(painted.copy(0, below + 3, painted.width(), painted.height() - below - 3),
              plainPainted.copy(0, below + 3, plainPainted.width(), plainPainted.height() - below - 3));
    EXPECT_NE(painted.copy(0, 0, painted.width(), below), plainPainted.copy(0, 0, plainPainted.width(), below))
        << "the caption where a plain frame puts it, cut by the text box";
    // Painted again, it stays the same.
    EXPECT_EQ(frame->grab().toImage(), painted);
}

TEST(QtToolkit, DefaultColoursAndFontsAreTheStandardOnesNotTheParents)
{
    Built b;
    b.window->setBackColour(0x00808000);
    auto* text = b.child<QLineEdit>("Text1");
    // A text box of default colour keeps the standard field, not the frame's colour.
    EXPECT_EQ(text->palette().color(QPalette::Base), QApplication::palette(text).color(QPalette::Base));
    EXPECT_NE(text->palette().color(QPalette::Base), colourOf(0x00FFFFC0));
    // ... and the window's font, not the frame's bold one.
    EXPECT_FALSE(text->font().bold());
    // An option box's colours go to its caption and background.
    auto* option = b.child<QRadioButton>("Option1_0");
    // Colour numbers hold blue, green and red from high to low byte: 0x00808000 is red 0, green
    // 0x80, blue 0x80.
    EXPECT_EQ(option->palette().color(QPalette::Window), colourOf(0x00808000));
    EXPECT_EQ(option->palette().color(QPalette::WindowText), colourOf(0x00FFFFFF));
    EXPECT_EQ(b.window->devicePixelRatio(), b.widget->devicePixelRatioF());
}

// The relative luminance of a colour, and the contrast of two (WCAG).
double luminance(QColor c)
{
    // Undoes the sRGB curve for a channel in 0 to 1: a straight line near black, a power curve
    // above it. The weights add up to 1, so white has luminance 1 and black 0.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // and black give 1.05 / 0.05 = 21, and equal colours give 1; the added 0.05 also keeps black
    // from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's text with its back colour, by its pixels: the
// pixel that stands out most from the back colour is the text's.
double textContrast(QWidget* w, Colour back)
{
    const QImage image = w->grab().toImage();
    const QColor field = colourOf(back);
    // 1 is the contrast of a colour with itself, so a picture holding nothing but the back colour
    // returns 1.
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, contrast(image.pixelColor(x, y), field));
    return most;
}

// Under a dark palette (white text) the controls whose back colour the
// layout fixes still draw their text in black, not the palette's white.
TEST(QtToolkit, FixedBackColoursKeepDarkTextUnderADarkPalette)
{
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application. A destructor puts it back even when an ASSERT
    // leaves the test early; otherwise later tests would run under the dark one. Being declared
    // before the windows, it restores only after they are destroyed.
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{before};
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x23, 0x26, 0x29));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xfc, 0xfc, 0xfc));
    // Must come before the windows are made, so that the controls are built under the dark
    // palette.
    QApplication::setPalette(dark);

    testing::FakeScreen screen;
    QtToolkit toolkit{test::listing()};
    auto form1 = toolkit.makeWindow({"Form1", "Tapisto", WindowKind::Tool, nullptr, true});
    auto form2 = toolkit.makeWindow({"Form2", "Tapisto", WindowKind::Modal, form1.get(), false});
    form2->setBackColour(0x0080FFFF);
    Controls c1 = buildControls(*form1, form1Layout(), screen);
    Controls c2 = buildControls(*form2, form2Layout(), screen);
    // The text box, the picture box and the list are given content here, so that there is text to
    // measure.
    c2.get<TextBox>("Text1").setText("/tmp");
    c2.get<PictureBox>("Picture1").Print(12);
    QtToolkit::widgetOf(*form2)->findChild<QListWidget*>("File1")->addItem("a.bmp");
    const struct {
        QWidget* window;
        const char* name;
        Colour back;
    } cases[] = {
        {QtToolkit::widgetOf(*form1), "Label2", 0x00FFFF00},      // the credit line
        {QtToolkit::widgetOf(*form1), "Frame1", 0x00FFFFC0},      // the frame's caption
        {QtToolkit::widgetOf(*form1), "Command3_1", 0x00FFFF00},  // OK
        {QtToolkit::widgetOf(*form2), "Label1", 0x00C0FFC0},
        {QtToolkit::widgetOf(*form2), "Label5", 0x0080FF80},
        {QtToolkit::widgetOf(*form2), "File1", 0x00FFFFC0},
        {QtToolkit::widgetOf(*form2), "Text1", 0x00C0FFC0},
        {QtToolkit::widgetOf(*form2), "Picture1", 0x00FF80FF},
    };
    for (const auto& c : cases) {
        QWidget* w = c.window->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // Black on these light colours is 12:1 or more; white 1.1:1 to 1.5:1.
        EXPECT_GT(textContrast(w, c.back), 7) << c.name;
    }
}

TEST(QtToolkit, ALongCaptionShrinksItsFontJustEnoughToFit)
{
    Built b;
    auto& label = b.controls.get<Label>("Label7");
    auto* widget = b.child<QLabel>("Label7");
    const double before = widget->font().pointSizeF();
    label.setCaption("Tapisto (Ver 2.00)");
    // The argument is the smallest point size allowed. A caption that fits leaves the font
    // untouched; the longer one below must end up under the starting size but not under 6.
    label.fitCaption(6);
    EXPECT_EQ(widget->font().pointSizeF(), before);  // it fits already
    label.setCaption("24,680,656 KByte 24,680,656 KByte");
    label.fitCaption(6);
    EXPECT_LT(widget->font().pointSizeF(), before);
    EXPECT_GE(widget->font().pointSizeF(), 6);
    EXPECT_EQ(label.caption(), "24,680,656 KByte 24,680,656 KByte");
    // Still 2064 / 15 = 137.6, rounded to 138: the font gives way, not the label's width.
    EXPECT_EQ(widget->width(), 138);
}

TEST(QtToolkit, TheUserTicksAndUnticksTheCheckBoxGreyedComesFromCodeOnly)
{
    Built b;
    auto& check = b.controls.get<CheckBox>("Check1");
    auto* box = b.child<QCheckBox>("Check1");
    struct Case {
        int16_t before, afterClick;
    };
    // The values are 0 for clear, 1 for ticked and 2 for greyed, which is not Qt's numbering,
    // where 1 is partially checked and 2 checked. A click from clear must go straight to ticked,
    // where Qt's own three-state cycle would stop at partially checked, and a click from greyed
    // gives ticked.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 1}}) {
        check.setValue(c.before);
        EXPECT_EQ(check.value(), c.before);
        box->click();
        EXPECT_EQ(check.value(), c.afterClick) << "from " << c.before;
    }
}

TEST(QtToolkit, OptionButtonsReportSelectionAndCanAllBeCleared)
{
    Built b;
    auto& o0 = b.controls.get<OptionButton>("Option1_0");
    auto& o1 = b.controls.get<OptionButton>("Option1_1");
    std::vector<int> clicks;
    o0.onClick([&] { clicks.push_back(0); });
    o1.onClick([&] { clicks.push_back(1); });
    // Selecting from code reports a click just as the user's click below does. The button that
    // loses its selection reports nothing, so the list ends as 1, 0 with no third entry.
    o1.setValue(true);
    b.child<QRadioButton>("Option1_0")->click();
    EXPECT_TRUE(o0.value());
    EXPECT_FALSE(o1.value());
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
    // Qt normally refuses to uncheck the selected button of an exclusive group, so clearing it has
    // to get round that rule and leave neither button selected.
    o0.setValue(false);
    EXPECT_FALSE(o0.value());
    EXPECT_FALSE(o1.value());
}

TEST(QtToolkit, MouseEventsCarryButtonAndShiftCodes)
{
    Built b;
    std::vector<std::string> seen;
    auto& label = b.controls.get<Label>("Label7");
    label.onMouseDown([&](int button, int shift) { seen.push_back("down " + std::to_string(button) + " " + std::to_string(shift)); });
    label.onMouseUp([&](int button, int shift) { seen.push_back("up " + std::to_string(button) + " " + std::to_string(shift)); });
    label.onDblClick([&] { seen.push_back("dbl"); });
    QWidget* w = b.child<QWidget>("Label7");
    // Buttons are coded left 1, right 2, middle 4. The shift code adds Shift 1, Ctrl 2 and Alt 4,
    // so Ctrl with Alt below arrives as 6.
    sendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::ShiftModifier);
    sendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::ShiftModifier);
    sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    // A double-click event reports "dbl" alone, without another "down".
    sendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 2 1", "up 2 1", "down 1 6", "dbl"}));

    auto& gauge = b.controls.get<GaugePanel>("SSPanel1");
    int gaugeButton = 0;
    gauge.onMouseDown([&](int button, int) { gaugeButton = button; });
    sendMouse(b.child<QWidget>("SSPanel1"), QEvent::MouseButtonPress, Qt::MiddleButton, Qt::NoModifier);
    EXPECT_EQ(gaugeButton, 4);
    // The share is held to at most 100, and reading it back gives the held value, not the 140
    // passed in.
    gauge.setFillPercent(140);
    EXPECT_EQ(gauge.fillPercent(), 100);
    gauge.setFillColor(0x000000FF);
    EXPECT_EQ(gauge.fillColor(), 0x000000FFu);
}

TEST(QtToolkit, ACloseRequestLeavesTheWindowToItsHandler)
{
    Built b;
    int requests = 0;
    b.window->onCloseRequest([&] { ++requests; });
    b.window->show();
    // The handler is only told of the request; the window stays visible until code hides it.
    b.widget->close();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(b.window->visible());
    b.window->hide();
}

TEST(QtToolkit, AModalWindowRunsItsActivationAndReturnsOnceHidden)
{
    Built b;
    // Its parent widget is b's window, so it is declared after b and destroyed before it.
    auto modal = b.toolkit.makeWindow({"Form2", "Tapisto", WindowKind::Modal, b.window.get(), false});
    EXPECT_TRUE(QtToolkit::widgetOf(*modal)->isModal());
    EXPECT_TRUE(QtToolkit::widgetOf(*modal)->windowIcon().isNull());  // none, not its owner's
    EXPECT_EQ(QtToolkit::widgetOf(*modal)->parentWidget(), b.widget);
    int activations = 0;
    // Hiding from inside the handler is what lets showModal() return; without it the test would
    // wait here for good.
    modal->onActivate([&] {
        ++activations;
        EXPECT_TRUE(modal->visible());
        modal->hide();
    });
    modal->showModal();
    // The second call shows that activation runs again on a later showing, not just on the first.
    modal->showModal();
    EXPECT_EQ(activations, 2);
    EXPECT_FALSE(modal->visible());
}

TEST(QtToolkit, TimerTicksWhileEnabled)
{
    QtToolkit toolkit{test::listing()};
    auto timer = toolkit.makeTimer();
    int ticks = 0;
    timer->onTimer([&] { ++ticks; });
    timer->setInterval(1);
    EXPECT_FALSE(timer->enabled());
    timer->setEnabled(true);
    EXPECT_TRUE(timer->enabled());
    QElapsedTimer deadline;
    deadline.start();
    // Qt timers fire only while events are processed, so the loop keeps processing them. Waiting
    // for two ticks proves that the timer repeats, and the five-second deadline turns a dead timer
    // into a failed check instead of a hang.
    while (ticks < 2 && !deadline.hasExpired(5000))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ticks, 2);
    timer->setEnabled(false);
    EXPECT_FALSE(timer->enabled());
}

TEST(QtLocaleFormat, SeparatorsAndDayNamesOfTheLocale)
{
    struct Case {
        QLocale locale;
        std::string date, time, group, saturday;
    };
    // The locales are spelled out, so the result does not hang on the machine's own settings. The
    // German row differs from the American one in all but the time separator.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "/", ":", ",", "Sat"},
        {QLocale(QLocale::German, QLocale::Germany), ".", ":", ".", "Sa."},
        {QLocale(QLocale::Japanese, QLocale::Japan), "/", ":", ",", "土"},
    };
    for (const Case& c : cases) {
        QtLocaleFormat format(c.locale);
        EXPECT_EQ(format.dateSeparator(), c.date) << c.locale.name().toStdString();
        EXPECT_EQ(format.timeSeparator(), c.time) << c.locale.name().toStdString();
        EXPECT_EQ(format.groupSeparator(), c.group) << c.locale.name().toStdString();
        // Days count from Monday as 1, as in Qt, so 6 is Saturday.
        EXPECT_EQ(format.shortDayName(6), c.saturday) << c.locale.name().toStdString();
    }
}

}  // namespace
}  // namespace tapisto
