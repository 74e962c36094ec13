// The main window's outer position and size, caption and stacking, kept
// right through the window system: Left/Top and the heights are the outer
// frame's, and the frame comes and goes with mini mode.

#include <algorithm>

#include <QMoveEvent>

#include "core/conversions.h"
#include "form1.h"
#include "platform/screen_metrics.h"
#include "platform/window_system.h"

namespace tapisto {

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

void Form1::placeWindow()
{
    // X11 coordinates are 16-bit: keep a far-off stored position in range.
    outerTarget_ = QPoint(std::clamp(px(leftTwips_), -32000, 32000), std::clamp(py(topTwips_), -32000, 32000));
    // Before the first show the edges are only recorded; Show() places the
    // outer corner once the frame is known.
    if (isVisible())
        windows_.moveOuter(handle(), outerTarget_.x(), outerTarget_.y());
}

void Form1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!isVisible())
        return;
    // Only a move made by someone else (the user through the window manager)
    // replaces the stored edges; ours keep their exact twips. The server's
    // live rectangle is the judge: Qt's frame margins go stale when the
    // frame changes.
    const PixelRect outer = windows_.outerRect(handle());
    if (QPoint(outer.x, outer.y) != outerTarget_) {
        outerTarget_ = QPoint(outer.x, outer.y);
        leftTwips_ = outer.x * p_.screen.twipsPerPixelX();
        topTwips_ = outer.y * p_.screen.twipsPerPixelY();
    }
}

float Form1::widthTwips() const
{
    return windows_.outerRect(handle()).width * p_.screen.twipsPerPixelX();
}

float Form1::heightTwips() const
{
    return windows_.outerRect(handle()).height * p_.screen.twipsPerPixelY();
}

void Form1::setHeightTwips(float height)
{
    const FrameExtents f = windows_.frameExtents(handle());
    setFixedHeight(std::max(1, py(height) - f.top - f.bottom));
    placeWindow();
}

void Form1::setOuterWidthTwips(float width)
{
    const FrameExtents f = windows_.frameExtents(handle());
    setFixedWidth(std::max(1, px(width) - f.left - f.right));
    placeWindow();
}

void Form1::Show()
{
    const WindowHandle h = handle();
    windows_.makeToolWindow(h);
    windows_.requestFrameExtents(h);
    windows_.waitForFrameExtents(h, 1000);
    show();
    windows_.moveOuter(h, outerTarget_.x(), outerTarget_.y());
    frameForCaption();
}

void Form1::setCaption(const std::string& caption)
{
    const QString title = QString::fromStdString(caption);
    // Each tick writes the caption; the window system only hears of changes.
    if (title == windowTitle())
        return;
    setWindowTitle(title);
    if (isVisible())
        frameForCaption();
}

void Form1::frameForCaption()
{
    // An empty caption with no control box shows no title bar: the frame
    // goes with it and comes back with a caption.
    const bool decorated = !windowTitle().isEmpty();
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
    const int x = px(leftTwips_);
    const int y = py(topTwips_);
    windows_.SetWindowPos(handle(), topmost ? zorder::Topmost : zorder::NoTopmost, x, y, m_.WindowWidthPx,
                          m_.WindowHeightPx, 0);
}

}  // namespace tapisto
