// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "core/main_window.h"
#include "core/module1.h"
#include "platform/toolkit/toolkit.h"
#include "ui/common/controls_builder.h"
#include "ui/common/window_pixels.h"

namespace tapisto {

class Form2;

// The main window: a fixed tool window built from its layout table, driven
// by the core's start-up, countdown and shut-down.
class Form1 : public MainWindow {
public:
    Form1(Module1& m, Platform& p, UiPlatform& ui);
    ~Form1() override;

    Window& window() { return *window_; }

    // The load event: runs the whole start-up.
    void Form_Load();
    void Command3_Click(int Index);
    // The window is closed from outside (the window manager, a signal, the
    // end of the session): Form_QueryUnload, then the program ends at once.
    [[noreturn]] void closeFromOutside();
    void Timer1_Timer();
    void Option1_Click(int Index);
    void Command2_Click();
    // The folder chooser, loaded at its first showing.
    Form2& chooser();
    void Label4_MouseDown(int Index, int Button, int Shift);
    void Label5_MouseDown(int Index, int Button, int Shift);
    void Label7_DblClick();
    void SSPanel1_DblClick();
    void Label7_MouseDown(int Button, int Shift);
    void SSPanel1_MouseDown(int Button, int Shift);
    void Label7_MouseUp();
    void SSPanel1_MouseUp();
    void MoveForm();

    // MainWindow
    float leftTwips() const override { return leftTwips_; }
    float topTwips() const override { return topTwips_; }
    void setLeftTwips(float left) override;
    void setTopTwips(float top) override;
    float widthTwips() const override;
    float heightTwips() const override;
    void setHeightTwips(float height) override;
    void Show() override;
    void setCaption(const std::string& caption) override;
    FileList& File1() override;
    void setText1(const std::string& text) override;
    void setText2(const std::string& text) override;
    void setText2Enabled(bool enabled) override;
    void setCheck1(int16_t value) override;
    void setOption1(int index, bool selected) override;
    TwipsRect SSPanel1Rect() const override;
    void setSSPanel1Visible(bool visible) override;
    void setSSPanel1FillPercent(int32_t percent) override;
    void setSSPanel1FillColor(uint32_t bgr) override;
    void setLabel7Visible(bool visible) override;
    void setLabel7Rect(const TwipsRect& rect) override;
    void setTimer1Enabled(bool enabled) override;
    void GetCpuType() override;
    void GetMemStatus() override;
    void ChIcon() override;
    void ApplyTopmost(bool topmost) override;

private:
    void announceToolWindow();
    void sizeForStart();
    void buildControls();
    int px(float twips) const;
    int py(float twips) const;
    void placeWindow();
    void keepReachable();
    void Form_Move();
    DevicePoint outerCorner() const;
    int toDevice(double logical) const;
    double toLogical(int device) const;
    WindowHandle handle() const { return window_->handle(); }
    void setOuterWidthTwips(float width);
    void frameForCaption();
    void leaveMiniMode();
    void showReadout(bool shown);
    // The settings panel below the top block: shown only when the window is
    // taller than compact.
    void showPanel(bool shown);
    void startDrag();
    void connectMouseHandlers();
    void setFocusOrder();
    void openSettingsPanel();
    void acceptSettings();
    void pointFile1Back(const std::string& folder);
    std::string nowCaption();

    Module1& m_;
    Platform& p_;
    UiPlatform& ui_;
    WindowSystem& windows_;
    float leftTwips_ = 0;
    float topTwips_ = 0;
    DevicePoint outerTarget_;
    bool decorated_ = true;

    std::unique_ptr<Window> window_;
    Controls controls_;
    std::unique_ptr<Timer> Timer1_;

    GaugePanel* SSPanel1_ = nullptr;     // the countdown gauge
    Label* Label7_ = nullptr;            // the title, over the gauge in start-up mode
    Label* Label5_[2] = {};              // the CPU type and the memory size
    TextBox* Text1_ = nullptr;           // the wallpaper folder
    TextBox* Text2_ = nullptr;           // the interval in minutes
    CheckBox* Check1_ = nullptr;         // always on top
    OptionButton* Option1_[2] = {};      // change at start-up / by time
    FileListBox* File1_ = nullptr;       // the hidden list of the folder's bitmaps
    std::unique_ptr<Form2> Form2_;
};

}  // namespace tapisto
