// SPDX-License-Identifier: MIT
// The folder chooser's stacking under a real window manager (openbox on a
// private Xvfb): hidden between visits, it keeps the always-on-top state it
// was given.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/linux/x11/x11_window_system.h"
#include "qt_wait.h"
#include "tests/doubles/platform_doubles.h"
#include "ui/folder_chooser/form2.h"
#include "tests/qt/ui/qt_forms.h"
#include "x_reader.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Opens the folder chooser modally from the main form and reads from the X server whether its
// window has the above state. SetUp() fills a fake platform with a picture folder and settings
// before loading the form. Each visit() is one open, check and close, and the tests change the
// in-memory ConfFlag around these visits.
constexpr int kDeadlineMs = 5000;

class ChooserStacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(pics.path()).mkpath(".");
        for (const char* name : {"a.bmp", "b.bmp"}) {
            // Opening for writing is enough to create the file; both stay empty.
            QFile f(pics.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        fp.programFolder.folder = pics.path().toStdString();
        fp.store.put("PathName", pics.path().toStdString());
        fp.store.put("ConfFlag", "1");
        fp.random.draws = {0.0f};
        form = std::make_unique<QtForm1>(m, fp.platform, windows);
        form->Form_Load();
    }

    // Opens the chooser as the panel does, runs `whileOpen` once it is up and
    // managed, then leaves it with "取り消し".
    void visit(const std::function<void(xcb_window_t)>& whileOpen)
    {
        Form2& chooser = form->chooser();
        // Queued before showModal(), whose event loop runs it. The captured references stay valid
        // because visit() is still waiting there.
        QTimer::singleShot(0, &widgetOf(chooser), [&] {
            const auto w = static_cast<xcb_window_t>(widgetOf(chooser).winId());
            // Not an ASSERT: that would return from the lambda before Command2_Click() and leave
            // the chooser open.
            EXPECT_TRUE(wmtest::waitFor([&] { return x.managed(w) && x.viewable(w); }, kDeadlineMs));
            whileOpen(w);
            chooser.Command2_Click();
        });
        chooser.showModal();
    }

    QTemporaryDir pics;
    FakePlatform fp;
    X11WindowSystem windows;
    Module1 m;
    // Built on m, fp.platform and windows, so it is declared after them and destroyed first.
    std::unique_ptr<QtForm1> form;
    wmtest::XReader x;
};

TEST_F(ChooserStacking, StaysTopmostOnLaterVisitsAfterAlwaysOnTopIsSwitchedOff)
{
    // Polls, since the window manager may set the state only after the window is viewable.
    const auto above = [&](xcb_window_t w) {
        return wmtest::waitFor([&] { return x.hasState(w, "_NET_WM_STATE_ABOVE"); }, kDeadlineMs);
    };
    visit([&](xcb_window_t w) { EXPECT_TRUE(above(w)) << "first visit, always on top"; });
    m.settings.ConfFlag = 0;
    for (int i = 0; i < 2; ++i)
        visit([&](xcb_window_t w) { EXPECT_TRUE(above(w)) << "visit " << i + 2 << " after switching it off"; });
}

TEST_F(ChooserStacking, NeverMadeTopmostStaysNormal)
{
    // Cleared after Form_Load() but ahead of the first visit, so the chooser never opens with the
    // flag on.
    m.settings.ConfFlag = 0;
    for (int i = 0; i < 2; ++i)
        visit([&](xcb_window_t w) {
            EXPECT_FALSE(x.hasState(w, "_NET_WM_STATE_ABOVE")) << "visit " << i + 1;
        });
}

}  // namespace
