// SPDX-License-Identifier: MIT
#include "form1.h"

#include <cstdlib>

#include "clock_caption.h"
#include "core/conversions.h"
#include "core/countdown.h"
#include "core/startup.h"
#include "core/system_information.h"
#include "form1_layout.h"
#include "platform/services/locale_format.h"
#include "platform/services/program_end.h"
#include "platform/services/screen_metrics.h"
#include "platform/services/system_info.h"
#include "ui/folder_chooser/form2.h"

namespace tapisto {

namespace {

// The smallest size the memory caption shrinks to: still readable, every
// character.
constexpr double kSmallestPoints = 6;

}  // namespace

// Creates the window and timer first, since the body configures both. The controls are built
// before the window callbacks are attached, and those callbacks capture this, so the form must
// stay at one address.
Form1::Form1(Module1& m, Platform& p, UiPlatform& ui)
    : m_(m), p_(p), ui_(ui), windows_(ui.windows),
      window_(ui.toolkit.makeWindow({"Form1", "Tapisto", WindowKind::Tool, nullptr, true})),
      Timer1_(ui.toolkit.makeTimer())
{
    window_->setBackColour(kTeal);
    announceToolWindow();
    buildControls();
    window_->setClientSize(px(kClientWidthTwips), py(kClientHeightTwips));
    window_->onCloseRequest([this] { closeFromOutside(); });
    window_->onMove([this] { Form_Move(); });
    // A monitor unplugged under the window must not take it out of reach.
    windows_.onMonitorsChanged([this] {
        // A hidden window has nothing to bring back, and one being dragged is left to the drag.
        if (window_->visible() && !m_.Dragging)
            keepReachable();
    });

    // The clock caption and the countdown share this one timer; setTimer1Enabled switches both on
    // or off together.
    Timer1_->setInterval(1000);
    Timer1_->onTimer([this] { Timer1_Timer(); });
}

// The window system is only referenced and may outlive the form. Replacing the handler with an
// empty one keeps a later monitor change from calling into a destroyed object.
Form1::~Form1() { windows_.onMonitorsChanged({}); }

// Horizontal and vertical scales are separate, so use px for lefts and widths and py for tops and
// heights.
int Form1::px(float twips) const { return twipsToPixels(twips, p_.screen.twipsPerPixelX()); }
int Form1::py(float twips) const { return twipsToPixels(twips, p_.screen.twipsPerPixelY()); }

void Form1::buildControls()
{
    // Qualified because the member of the same name hides the free function. The typed lookups
    // that follow throw if a name or kind in the layout table does not match.
    controls_ = tapisto::buildControls(*window_, form1Layout(), p_.screen, form1AccessibleNames());
    SSPanel1_ = &controls_.get<GaugePanel>("SSPanel1");
    Label7_ = &controls_.get<Label>("Label7");
    Label5_[0] = &controls_.get<Label>("Label5_0");
    Label5_[1] = &controls_.get<Label>("Label5_1");
    Text1_ = &controls_.get<TextBox>("Text1");
    Text2_ = &controls_.get<TextBox>("Text2");
    Check1_ = &controls_.get<CheckBox>("Check1");
    Option1_[0] = &controls_.get<OptionButton>("Option1_0");
    Option1_[1] = &controls_.get<OptionButton>("Option1_1");
    File1_ = &controls_.get<FileListBox>("File1");
    File1_->setPattern("*.bmp");
    // Selected before the click handlers are attached, so this initial choice cannot reach
    // Option1_Click.
    Option1_[1]->setValue(true);
    for (int i = 0; i < 2; ++i)
        Option1_[i]->onClick([this, i] { Option1_Click(i); });

    connectMouseHandlers();
    setFocusOrder();
    controls_.get<CommandButton>("Command2").onClick([this] { Command2_Click(); });
    // The table names these buttons Command3_0 to Command3_2; the number in the name is the Index
    // that Command3_Click switches on.
    for (int i = 0; i < 3; ++i)
        controls_.get<CommandButton>("Command3_" + std::to_string(i)).onClick([this, i] { Command3_Click(i); });
}

void Form1::connectMouseHandlers()
{
    // The index is captured by value because the handlers run long after the loop variable is
    // gone. Label4 and Label5 come in pairs and each pair shares one handler.
    for (int i = 0; i < 2; ++i) {
        controls_.get<Label>("Label4_" + std::to_string(i)).onMouseDown([this, i](int Button, int Shift) {
            Label4_MouseDown(i, Button, Shift);
        });
        Label5_[i]->onMouseDown([this, i](int Button, int Shift) { Label5_MouseDown(i, Button, Shift); });
    }
    Label7_->onMouseDown([this](int Button, int Shift) { Label7_MouseDown(Button, Shift); });
    Label7_->onMouseUp([this](int, int) { Label7_MouseUp(); });
    Label7_->onDblClick([this] { Label7_DblClick(); });
    SSPanel1_->onMouseDown([this](int Button, int Shift) { SSPanel1_MouseDown(Button, Shift); });
    SSPanel1_->onMouseUp([this](int, int) { SSPanel1_MouseUp(); });
    SSPanel1_->onDblClick([this] { SSPanel1_DblClick(); });
}

void Form1::setFocusOrder()
{
    // Tab order is spelled out here and so does not depend on the order of rows in the layout
    // table. A renamed control makes the lookup throw while the form is being constructed.
    std::vector<Control*> order;
    for (const char* name : {"Option1_0", "Option1_1", "Text2", "Command3_0", "Command3_1", "Command2", "Text1",
                             "Command3_2", "File1", "Check1"})
        order.push_back(&controls_.get<Control>(name));
    window_->setTabOrder(order);
}

// The qualification picks the free function in the namespace; unqualified, the name would find
// this member, which takes no arguments.
void Form1::Form_Load() { tapisto::Form_Load(m_, p_, *this); }

void Form1::Command3_Click(int Index)
{
    // 0 opens the settings panel, 1 accepts the settings and 2 asks about leaving; other values do
    // nothing.
    switch (Index) {
    case 0: openSettingsPanel(); break;
    case 1: acceptSettings(); break;
    case 2: ConfirmExit(m_, p_, *this); break;
    default: break;
    }
}

std::string Form1::nowCaption() { return clockCaption(p_.clock.now(), ui_.locale); }

void Form1::Timer1_Timer()
{
    // With IconFlag set the title is blanked on each tick instead of showing the time.
    if (m_.settings.IconFlag != 0)
        setCaption("");
    else
        setCaption(nowCaption());
    // Independent of IconFlag, so the countdown goes on while the caption is blank. It runs after
    // the caption has been set.
    if (m_.settings.Mode_Flag == 1)
        CountdownTick(m_, p_, *this);
}

FileList& Form1::File1() { return *File1_; }

void Form1::setText1(const std::string& text) { Text1_->setText(text); }
void Form1::setText2(const std::string& text) { Text2_->setText(text); }
void Form1::setText2Enabled(bool enabled) { Text2_->setEnabled(enabled); }
void Form1::setCheck1(int16_t value) { Check1_->setValue(value); }
void Form1::setOption1(int index, bool selected) { Option1_[index]->setValue(selected); }

// The reverse of px and py: 10 pixels at 15 twips per pixel give 150 twips. Since the geometry is
// in whole pixels, the result can differ slightly from the twips in the layout table.
TwipsRect Form1::SSPanel1Rect() const
{
    const PixelRect r = SSPanel1_->geometry();
    const float tx = p_.screen.twipsPerPixelX(), ty = p_.screen.twipsPerPixelY();
    return {r.x * tx, r.y * ty, r.width * tx, r.height * ty};
}

void Form1::setSSPanel1Visible(bool visible) { SSPanel1_->setVisible(visible); }
void Form1::setSSPanel1FillPercent(int32_t percent) { SSPanel1_->setFillPercent(percent); }
void Form1::setSSPanel1FillColor(uint32_t bgr) { SSPanel1_->setFillColor(bgr); }
void Form1::setLabel7Visible(bool visible) { Label7_->setVisible(visible); }

void Form1::setLabel7Rect(const TwipsRect& r)
{
    // Each value is converted on its own, so a rectangle taken from SSPanel1Rect, already on whole
    // pixels, suits this call well.
    Label7_->setGeometry({px(r.left), py(r.top), px(r.width), py(r.height)});
}

void Form1::setTimer1Enabled(bool enabled) { Timer1_->setEnabled(enabled); }

void Form1::GetCpuType() { Label5_[0]->setCaption(cpuTypeCaption(p_.systemInfo.GetSystemInfo())); }

void Form1::GetMemStatus()
{
    // The caption must be set before fitCaption, which has to work on the new text.
    Label5_[1]->setCaption(memoryCaption(p_.systemInfo.GlobalMemoryStatus(), ui_.locale.groupSeparator()));
    // Many gigabytes make a caption wider than the label.
    Label5_[1]->fitCaption(kSmallestPoints);
}

void Form1::closeFromOutside()
{
    int16_t Cancel = 0;
    int16_t UnloadMode = 0;
    // Must come before endNow, after which nothing here runs. Cancel is not looked at afterwards,
    // so a close from outside ends the program whatever value it holds.
    Form_QueryUnload(m_, p_, *this, Cancel, UnloadMode);
    // Then the program ends at once: a tool window's close does not end it by
    // itself, and leaving through the event loop would run the toolkit's
    // teardown, which can hang (Qt 6.4 on Wayland) or close the chooser.
    p_.end.endNow();
    std::abort();  // endNow() does not return
}

}  // namespace tapisto
