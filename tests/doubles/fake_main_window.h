// SPDX-License-Identifier: MIT
#pragma once

#include "core/main_window.h"
#include "platform_doubles.h"

namespace tapisto::testing {

// A main window that records what the core does to it.
class FakeMainWindow : public MainWindow {
public:
    // The file list gets the address of the same log, so path changes in the list and calls on the
    // window end up in one sequence. Only a reference is kept, so the log must outlive the window.
    explicit FakeMainWindow(CallLog& log) : log_(log), file1_(&log) {}

    float leftTwips() const override { return left; }
    float topTwips() const override { return top; }
    // The log entry names the call but not the value; a test that wants the number reads the
    // field.
    void setLeftTwips(float v) override { left = v; log_.push_back("window.left"); }
    void setTopTwips(float v) override { top = v; log_.push_back("window.top"); }
    float widthTwips() const override { return width; }
    float heightTwips() const override { return height; }
    void setHeightTwips(float v) override
    {
        height = v;
        // The cast cuts the fraction for the log alone: 3300.7 is logged as "window.height 3300"
        // while the field keeps 3300.7.
        log_.push_back("window.height " + std::to_string(int(v)));
    }
    void Show() override { shown = true; log_.push_back("window.show"); }
    void setCaption(const std::string& c) override { caption = c; log_.push_back("window.caption " + c); }

    FileList& File1() override { return file1_; }
    void setText1(const std::string& t) override { text1 = t; log_.push_back("Text1 " + t); }
    void setText2(const std::string& t) override { text2 = t; log_.push_back("Text2 " + t); }
    void setText2Enabled(bool e) override { text2Enabled = e; log_.push_back(std::string("Text2.enabled ") + (e ? "1" : "0")); }
    void setCheck1(int16_t v) override { check1 = v; log_.push_back("Check1 " + std::to_string(v)); }
    void setOption1(int i, bool s) override
    {
        // The index must be 0 or 1, since the array has two elements and nothing checks it.
        // Setting one option leaves the other as it was: after setOption1(0, true) on a new window
        // both are true until the caller clears option 1.
        option1[i] = s;
        log_.push_back("Option1(" + std::to_string(i) + ") " + (s ? "1" : "0"));
    }
    TwipsRect SSPanel1Rect() const override { return {36, 36, 2280, 156}; }
    void setSSPanel1Visible(bool v) override { panelVisible = v; log_.push_back(std::string("SSPanel1.visible ") + (v ? "1" : "0")); }
    void setSSPanel1FillPercent(int32_t p) override { fill = p; log_.push_back("SSPanel1.percent " + std::to_string(p)); }
    void setSSPanel1FillColor(uint32_t c) override { color = c; log_.push_back("SSPanel1.color " + std::to_string(c)); }
    void setLabel7Visible(bool v) override { label7Visible = v; log_.push_back(std::string("Label7.visible ") + (v ? "1" : "0")); }
    void setLabel7Rect(const TwipsRect& r) override { label7 = r; log_.push_back("Label7.rect"); }
    void setTimer1Enabled(bool e) override { timer1 = e; log_.push_back(std::string("Timer1.enabled ") + (e ? "1" : "0")); }
    // Nothing is looked up here; the entry in the log is the whole effect.
    void GetCpuType() override { log_.push_back("GetCpuType"); }
    void GetMemStatus() override { log_.push_back("GetMemStatus"); }
    void ChIcon() override { log_.push_back("ChIcon"); }
    void ApplyTopmost(bool t) override { topmost = t; log_.push_back(std::string("ApplyTopmost ") + (t ? "1" : "0")); }

    // The same object that File1() returns, but with its concrete type, so a test can fill its
    // folders and errors before the core sets a path.
    FakeFileList& files() { return file1_; }

    float left = 0, top = 0, width = 2904, height = 3300;
    bool shown = false;
    std::string caption = "Tapisto";
    std::string text1, text2;
    bool text2Enabled = true;
    int16_t check1 = 0;
    bool option1[2] = {false, true};
    bool panelVisible = true, label7Visible = true, timer1 = false;
    // Empty until ApplyTopmost first runs, which lets a test tell "not called" from "called with
    // false".
    std::optional<bool> topmost;
    int32_t fill = 0;
    uint32_t color = 0;
    TwipsRect label7{108, 2772, 2064, 156};

private:
    CallLog& log_;
    FakeFileList file1_;
};

}  // namespace tapisto::testing
