// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tapisto {

class FileList;

struct TwipsRect {
    float left = 0, top = 0, width = 0, height = 0;
};

// What the core's start-up, shut-down and countdown do to the main window.
// Lengths are twips; window sizes are outer (frame and title bar included).
class MainWindow {
public:
    virtual ~MainWindow() = default;

    virtual float leftTwips() const = 0;
    virtual float topTwips() const = 0;
    virtual void setLeftTwips(float left) = 0;
    virtual void setTopTwips(float top) = 0;
    virtual float widthTwips() const = 0;
    virtual float heightTwips() const = 0;
    virtual void setHeightTwips(float height) = 0;
    virtual void Show() = 0;
    virtual void setCaption(const std::string& caption) = 0;

    virtual FileList& File1() = 0;
    virtual void setText1(const std::string& text) = 0;
    virtual void setText2(const std::string& text) = 0;
    virtual void setText2Enabled(bool enabled) = 0;
    virtual void setCheck1(int16_t value) = 0;  // 0, 1 or 2 (greyed)
    virtual void setOption1(int index, bool selected) = 0;

    virtual TwipsRect SSPanel1Rect() const = 0;
    virtual void setSSPanel1Visible(bool visible) = 0;
    virtual void setSSPanel1FillPercent(int32_t percent) = 0;
    virtual void setSSPanel1FillColor(uint32_t bgr) = 0;
    virtual void setLabel7Visible(bool visible) = 0;
    virtual void setLabel7Rect(const TwipsRect& rect) = 0;
    virtual void setTimer1Enabled(bool enabled) = 0;

    virtual void GetCpuType() = 0;
    virtual void GetMemStatus() = 0;
    virtual void ChIcon() = 0;
    // Gives or takes the always-on-top state at the window's current
    // rectangle; the caller has measured WindowWidthPx/WindowHeightPx.
    virtual void ApplyTopmost(bool topmost) = 0;
};

}  // namespace tapisto
