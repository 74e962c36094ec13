// SPDX-License-Identifier: MIT
#include "platform/qt/qt_msg_box.h"
#include "platform/qt/qt_screen_metrics.h"

#include "tests/doubles/fake_window_system.h"
#include "tests/linux/test_support.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using SB = QMessageBox::StandardButton;

// Checks the Qt message box and the screen metrics against real widgets. A message box blocks its
// caller until it is answered, so a helper starts a timer first, and the timer's callback copies
// what the box shows into a record and presses a button from within the box's own event loop. The
// tests then compare the record and the returned answer with what the code, title and prompt call
// for. A record whose found flag is still false means that no box came up in time.
struct Seen {
    bool found = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    SB defaultButton = QMessageBox::NoButton;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
};

// Shows the box and, once it is up, notes what it shows and clicks `press`.
int showAndPress(const std::string& prompt, int code, const std::optional<std::string>& title,
                 SB press, Seen& seen, QWidget* parent = nullptr, WindowSystem* windows = nullptr)
{
    // The application object must exist before the timer and the box are made.
    test::app();
    QElapsedTimer deadline;
    deadline.start();
    QTimer poll;
    poll.setInterval(5);
    // The lambda holds references to this function's locals. That works because poll is one of
    // them and stops firing when it is destroyed on return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Not up yet: try again at the next tick. After ten seconds the event loop is told to
        // quit, so a box that never appears fails the test instead of hanging it.
        if (!box || !box->isVisible()) {
            if (deadline.hasExpired(10'000))
                QApplication::exit();
            return;
        }
        // Stopped before the click, so that no later tick reads or presses the box again.
        poll.stop();
        seen.found = true;
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->standardButton(box->defaultButton());
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.modal = box->isModal();
        // button() returns null when the box does not offer the wanted button. It is then closed
        // by done(0), so that show() still returns and the test can report the mismatch.
        if (QAbstractButton* b = box->button(press))
            b->click();
        else
            box->done(0);
    });
    poll.start();
    QtMsgBox mb(parent);
    mb.setWindowSystem(windows);
    return mb.show(prompt, code, title);
}

TEST(QtMsgBox, TheCodeGivesIconButtonsDefaultAndAnswer)
{
    using B = QMessageBox;
    struct Case {
        // The code is a sum of button set, icon and default button. 36 is 32 + 4, the question
        // icon with Yes and No; adding 256 makes the second button the default and 512 the third,
        // so 3 + 512 defaults to Cancel.
        int code;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        SB defaultButton;
        SB press;
        int answer;
    };
    const Case cases[] = {
        {0, B::NoIcon, B::Ok, B::Ok, B::Ok, 1},
        {48, B::Warning, B::Ok, B::Ok, B::Ok, 1},
        {36, B::Question, B::Yes | B::No, B::Yes, B::Yes, 6},
        {36, B::Question, B::Yes | B::No, B::Yes, B::No, 7},
        {65, B::Information, B::Ok | B::Cancel, B::Ok, B::Ok, 1},
        {65, B::Information, B::Ok | B::Cancel, B::Ok, B::Cancel, 2},
        {16, B::Critical, B::Ok, B::Ok, B::Ok, 1},
        {2, B::NoIcon, B::Abort | B::Retry | B::Ignore, B::Abort, B::Ignore, 5},
        {3 + 512, B::NoIcon, B::Yes | B::No | B::Cancel, B::Cancel, B::Cancel, 2},
        {5, B::NoIcon, B::Retry | B::Cancel, B::Retry, B::Retry, 4},
        {4 + 256, B::NoIcon, B::Yes | B::No, B::No, B::No, 7},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, since all rows share the same checks.
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " press " << c.press);
        Seen seen;
        const int answer = showAndPress("prompt", c.code, std::nullopt, c.press, seen);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(QtMsgBox, TitleAndPromptAreShownAsGiven)
{
    struct Case {
        // Nothing and an empty string differ: without a title the box shows the program's name,
        // while an empty one stays blank.
        std::optional<std::string> title;
        QString shownTitle;
    };
    const Case cases[] = {
        {std::nullopt, "Tapisto"},
        {"", ""},
        {"壁紙の設定", "壁紙の設定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownTitle.toStdString());
        Seen seen;
        // The prompt looks like markup on purpose. Under Qt's automatic format it could be taken
        // for rich text and lose its tags; as plain text it appears as written, with CR LF turned
        // into a single LF.
        showAndPress("<b>a</b> < b\r\nline 2", 0, c.title, QMessageBox::Ok, seen);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.title, c.shownTitle);
        EXPECT_EQ(seen.text, "<b>a</b> < b\nline 2");
        EXPECT_EQ(seen.format, Qt::PlainText);
    }
}

// The blank title is cleared on the box's own window; the controls of the
// window it opens over stay plain widgets (Qt makes a native window's
// siblings native too, one X window each).
TEST(QtMsgBox, ABlankTitleLeavesTheParentsControlsWithoutWindowsOfTheirOwn)
{
    test::app();
    QWidget parent;
    parent.resize(200, 100);
    // The labels belong to parent, which deletes them, and they are the siblings that would turn
    // native if the title were cleared on the wrong window.
    for (int i = 0; i < 5; ++i)
        (new QLabel(QStringLiteral("label %1").arg(i), &parent))->move(0, i * 20);
    parent.show();
    testing::FakeToolkit toolkit;
    testing::FakeWindowSystem windows(toolkit);
    Seen seen;
    showAndPress("prompt", 48, std::string(), QMessageBox::Ok, seen, &parent, &windows);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "");
    // Exactly one window may have its title cleared, the box's own.
    EXPECT_EQ(std::count_if(windows.states.begin(), windows.states.end(),
                            [](const auto& s) { return s.second.titleCleared; }),
              1);
    for (QWidget* child : parent.findChildren<QWidget*>()) {
        EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow)) << child->objectName().toStdString();
        // internalWinId() just reports the handle, 0 if there is none. winId() would create one
        // and so spoil the check.
        EXPECT_EQ(child->internalWinId(), WId(0)) << child->objectName().toStdString();
    }
}

TEST(QtScreenMetrics, IsTwipsPerInchOverThePrimaryScreensLogicalDpi)
{
    test::app();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QtScreenMetrics m;
    // An inch has 1440 twips, so 96 dots per inch gives 1440 / 96 = 15 twips per pixel.
    EXPECT_FLOAT_EQ(m.twipsPerPixelX(), float(1440.0 / screen->logicalDotsPerInchX()));
    EXPECT_FLOAT_EQ(m.twipsPerPixelY(), float(1440.0 / screen->logicalDotsPerInchY()));
    // The exact value is checked at 96 dpi alone, as the density depends on the screen the tests
    // run on.
    if (screen->logicalDotsPerInchX() == 96) {
        EXPECT_EQ(m.twipsPerPixelX(), 15.0f);
    }
}

}  // namespace
}  // namespace tapisto
