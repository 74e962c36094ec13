// SPDX-License-Identifier: MIT
// The main window's outer position and size, caption and stacking, kept
// right through the window system: Left/Top and the heights are the outer
// frame's, and the frame comes and goes with mini mode.

#include <algorithm>

#include "core/conversions.h"
#include "core/startup.h"
#include "form1.h"
#include "platform/services/screen_metrics.h"
#include "platform/toolkit/window_system.h"

namespace tapisto {

namespace {

// The least of the window that must show on a monitor for the user to get
// hold of it: 40 pixels of the mini strip's height at 96 DPI.
constexpr float kLeastShownWidthTwips = 600;
constexpr float kLeastShownHeightTwips = 256;

// Caption and borders of the classic tool window, top and bottom together
// (25 px at 96 DPI): the frame the outer heights were drawn for.
constexpr double kClassicFrameTwips = 375;

}  // namespace

void Form1::setLeftTwips(float left)
{
    leftTwips_ = left;
    placeWindow();
}

void Form1::setTopTwips(float top)
{
    topTwips_ = top;
    placeWindow();
}

// The window system counts device pixels, the layout logical ones (twips /
// twips per pixel); they differ by the device pixel ratio on a high-DPI
// screen. Every value crosses between the two here and nowhere else.
int Form1::toDevice(double logical) const { return roundToInt32(logical * window_->devicePixelRatio()); }
double Form1::toLogical(int device) const { return device / window_->devicePixelRatio(); }

DevicePoint Form1::outerCorner() const
{
    return outerCornerPixels(window_->devicePixelRatio(), leftTwips_, topTwips_, p_.screen);
}

void Form1::placeWindow()
{
    outerTarget_ = outerCorner();
    // Before the first show the edges are only recorded; Show() places the
    // outer corner once the frame is known.
    if (window_->visible())
        windows_.moveOuter(handle(), outerTarget_.x, outerTarget_.y);
}

void Form1::Form_Move()
{
    if (!window_->visible())
        return;
    // Only a move made by someone else (the user through the window manager)
    // replaces the stored edges; ours keep their exact twips. The server's
    // live rectangle is the judge: the toolkit's frame margins go stale when
    // the frame changes.
    const PixelRect outer = windows_.outerRect(handle());
    if (DevicePoint{outer.x, outer.y} != outerTarget_) {
        outerTarget_ = {outer.x, outer.y};
        leftTwips_ = float(toLogical(outer.x) * p_.screen.twipsPerPixelX());
        topTwips_ = float(toLogical(outer.y) * p_.screen.twipsPerPixelY());
    }
}

float Form1::widthTwips() const
{
    return float(toLogical(windows_.outerRect(handle()).width) * p_.screen.twipsPerPixelX());
}

float Form1::heightTwips() const
{
    return float(toLogical(windows_.outerRect(handle()).height) * p_.screen.twipsPerPixelY());
}

void Form1::setHeightTwips(float height)
{
    showPanel(height > kCompactHeightTwips);
    const FrameExtents f = windows_.frameExtents(handle());
    // The layout was drawn for the classic tool-window frame. A taller one
    // (a modern title bar) would cut the readout and the version banner, so
    // its excess goes onto the outer height instead of off the client area.
    const double frame = std::min(toLogical(f.top + f.bottom), kClassicFrameTwips / p_.screen.twipsPerPixelY());
    const int client = std::max(1, roundToInt32(double(height) / p_.screen.twipsPerPixelY() - frame));
    window_->setClientSize(window_->clientWidth(), client);
    placeWindow();
}

void Form1::showPanel(bool shown)
{
    // The compact height leaves client rows below the top block where the
    // window has no title bar (no window manager, a compositor that draws no
    // frames): they show the window's own colour, not a sliver of the panel.
    for (const char* name : {"Line1", "Frame1", "Option1_0", "Shape1", "Option1_1", "Label1_2", "Text2",
                             "Label1_1", "Command3_1", "Check1", "Label2", "Label8"})
        controls_.get<Control>(name).setVisible(shown);
}

void Form1::setOuterWidthTwips(float width)
{
    const FrameExtents f = windows_.frameExtents(handle());
    const int client =
        std::max(1, roundToInt32(double(width) / p_.screen.twipsPerPixelX() - toLogical(f.left + f.right)));
    window_->setClientSize(client, window_->clientHeight());
    placeWindow();
}

void Form1::announceToolWindow()
{
    // Told while the window is still being built: the window manager works
    // out the frame it will draw meanwhile, so Show() finds its answer in
    // instead of waiting for it.
    const WindowHandle h = handle();
    windows_.makeToolWindow(h);
    windows_.requestFrameExtents(h);
}

void Form1::keepReachable()
{
    // A stored position off every monitor (a monitor gone since, an edited
    // file) would leave no way to get the window back; one the user can
    // reach stays exactly as stored.
    const WindowHandle h = handle();
    PixelRect outer;
    if (window_->visible()) {
        outer = windows_.outerRect(h);
    } else {
        const FrameExtents f = windows_.frameExtents(h);
        outer = {outerTarget_.x, outerTarget_.y, toDevice(window_->clientWidth()) + f.left + f.right,
                 toDevice(window_->clientHeight()) + f.top + f.bottom};
    }
    const PixelRect reached = windows_.reachable(outer, toDevice(px(kLeastShownWidthTwips)),
                                                 toDevice(py(kLeastShownHeightTwips)));
    if (reached.x == outer.x && reached.y == outer.y)
        return;
    outerTarget_ = {reached.x, reached.y};
    leftTwips_ = float(toLogical(reached.x) * p_.screen.twipsPerPixelX());
    topTwips_ = float(toLogical(reached.y) * p_.screen.twipsPerPixelY());
    if (window_->visible())
        windows_.moveOuter(h, outerTarget_.x, outerTarget_.y);
}

void Form1::Show()
{
    const WindowHandle h = handle();
    windows_.waitForFrameExtents(h, 1000);
    sizeForStart();
    keepReachable();
    window_->show();
    windows_.moveOuter(h, outerTarget_.x, outerTarget_.y);
    frameForCaption();
}

void Form1::sizeForStart()
{
    // The start-up size is the one the window first appears with: a manager
    // may drop a resize that comes right after the first map (sway through
    // XWayland) and keep the size the window was built with.
    if (m_.settings.IconFlag == 0) {
        setHeightTwips(kCompactHeightTwips);
        return;
    }
    // The strip appears title-less, so it is measured with the frame the
    // manager gives a window without decorations.
    const WindowHandle h = handle();
    window_->setCaption("");
    decorated_ = false;
    windows_.setDecorated(h, false);
    windows_.requestFrameExtents(h);
    windows_.waitForFrameExtents(h, 1000);
    ChIcon();
}

void Form1::setCaption(const std::string& caption)
{
    // Each tick writes the caption; the window system only hears of changes.
    if (caption == window_->caption())
        return;
    window_->setCaption(caption);
    if (window_->visible())
        frameForCaption();
}

void Form1::frameForCaption()
{
    // An empty caption with no control box shows no title bar: the frame
    // goes with it and comes back with a caption.
    const bool decorated = !window_->caption().empty();
    if (!decorated)
        windows_.clearTitle(handle());  // not the program's name in its place
    if (decorated != decorated_) {
        decorated_ = decorated;
        windows_.setDecorated(handle(), decorated);
        placeWindow();
    }
}

void Form1::ApplyTopmost(bool topmost)
{
    const DevicePoint corner = outerCorner();
    windows_.SetWindowPos(handle(), topmost ? zorder::Topmost : zorder::NoTopmost, corner.x, corner.y,
                          toDevice(m_.WindowWidthPx), toDevice(m_.WindowHeightPx), 0);
}

}  // namespace tapisto
