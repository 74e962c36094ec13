#include "form1.h"

#include <cstdlib>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "core/conversions.h"
#include "core/countdown.h"
#include "core/startup.h"
#include "core/system_information.h"
#include "clock_caption.h"
#include "form1_layout.h"
#include "gauge_panel.h"
#include "ui/common/mouse_label.h"
#include "platform/qt/file_list_box.h"
#include "platform/program_end.h"
#include "platform/screen_metrics.h"
#include "platform/system_info.h"
#include "ui/common/program_icon.h"
#include "ui/folder_chooser/form2.h"

namespace tapisto {

Form1::Form1(Module1& m, Platform& p, WindowSystem& windows)
    : QWidget(nullptr), m_(m), p_(p), windows_(windows)
{
    setObjectName("Form1");
    // A tool window: no task-bar button, and no close, minimise or maximise box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Tapisto");
    setWindowIcon(programIcon());
    applyColours(this, kTeal, std::nullopt);
    buildControls();
    setFixedSize(px(kClientWidthTwips), py(kClientHeightTwips));

    Timer1_.setInterval(1000);
    connect(&Timer1_, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

Form1::~Form1() = default;

int Form1::px(float twips) const { return twipsToPixels(twips, p_.screen.twipsPerPixelX()); }
int Form1::py(float twips) const { return twipsToPixels(twips, p_.screen.twipsPerPixelY()); }

void Form1::buildControls()
{
    tapisto::buildControls(this, form1Layout(), p_.screen, [this](const ControlRow& row, QWidget* parent) -> QWidget* {
        if (row.kind == ControlKind::Gauge)
            return SSPanel1_ = new QtGaugePanel(parent);
        File1_ = new QtFileListBox(parent);
        File1_->setPattern("*.bmp");
        return File1_;
    });
    // The rounded rectangle lies behind the controls drawn over it.
    if (auto* shape = findChild<QWidget*>("Shape1"))
        shape->lower();

    Label7_ = findChild<QLabel*>("Label7");
    Label5_[0] = findChild<QLabel*>("Label5_0");
    Label5_[1] = findChild<QLabel*>("Label5_1");
    Text1_ = findChild<QLineEdit*>("Text1");
    Text2_ = findChild<QLineEdit*>("Text2");
    Check1_ = findChild<QCheckBox*>("Check1");
    Option1_[0] = findChild<QRadioButton*>("Option1_0");
    Option1_[1] = findChild<QRadioButton*>("Option1_1");
    Option1_[1]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        connect(Option1_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });

    connectMouseHandlers();
    setFocusOrder();
    connect(findChild<QPushButton*>("Command2"), &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(findChild<QPushButton*>("Command3_0"), &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(findChild<QPushButton*>("Command3_1"), &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(findChild<QPushButton*>("Command3_2"), &QPushButton::clicked, this, [this] { Command3_Click(2); });
}

void Form1::connectMouseHandlers()
{
    for (int i = 0; i < 2; ++i) {
        connect(findChild<MouseLabel*>(QString("Label4_%1").arg(i)), &MouseLabel::mousePressed, this,
                [this, i](Qt::MouseButton b, Qt::KeyboardModifiers k) { Label4_MouseDown(i, buttonCode(b), shiftCode(k)); });
        connect(findChild<MouseLabel*>(QString("Label5_%1").arg(i)), &MouseLabel::mousePressed, this,
                [this, i](Qt::MouseButton b, Qt::KeyboardModifiers k) { Label5_MouseDown(i, buttonCode(b), shiftCode(k)); });
    }
    auto* label7 = findChild<MouseLabel*>("Label7");
    connect(label7, &MouseLabel::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers k) { Label7_MouseDown(buttonCode(b), shiftCode(k)); });
    connect(label7, &MouseLabel::mouseReleased, this, [this] { Label7_MouseUp(); });
    connect(label7, &MouseLabel::doubleClicked, this, [this] { Label7_DblClick(); });
    connect(SSPanel1_, &QtGaugePanel::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers k) { SSPanel1_MouseDown(buttonCode(b), shiftCode(k)); });
    connect(SSPanel1_, &QtGaugePanel::mouseReleased, this, [this] { SSPanel1_MouseUp(); });
    connect(SSPanel1_, &QtGaugePanel::doubleClicked, this, [this] { SSPanel1_DblClick(); });
}

void Form1::setFocusOrder()
{
    const char* order[] = {"Option1_0", "Option1_1", "Text2", "Command3_0", "Command3_1",
                           "Command2",  "Text1",     "Command3_2", "File1", "Check1"};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(findChild<QWidget*>(order[i]), findChild<QWidget*>(order[i + 1]));
}

void Form1::Form_Load() { tapisto::Form_Load(m_, p_, *this); }

void Form1::Command3_Click(int Index)
{
    switch (Index) {
    case 0: openSettingsPanel(); break;
    case 1: acceptSettings(); break;
    case 2: ConfirmExit(m_, p_, *this); break;
    default: break;
    }
}

void Form1::Timer1_Timer()
{
    if (m_.settings.IconFlag != 0)
        setCaption("");
    else
        setCaption(clockCaption(QDateTime::currentDateTime()).toStdString());
    if (m_.settings.Mode_Flag == 1)
        CountdownTick(m_, p_, *this);
}

FileList& Form1::File1() { return *File1_; }

void Form1::setText1(const std::string& text) { Text1_->setText(QString::fromStdString(text)); }
void Form1::setText2(const std::string& text) { Text2_->setText(QString::fromStdString(text)); }
void Form1::setText2Enabled(bool enabled) { Text2_->setEnabled(enabled); }

void Form1::setCheck1(int16_t value)
{
    Check1_->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void Form1::setOption1(int index, bool selected)
{
    // Deselecting one of an exclusive pair needs the group's exclusivity off.
    if (!selected) {
        Option1_[index]->setAutoExclusive(false);
        Option1_[index]->setChecked(false);
        Option1_[index]->setAutoExclusive(true);
    } else {
        Option1_[index]->setChecked(true);
    }
}

TwipsRect Form1::SSPanel1Rect() const
{
    const QRect r = SSPanel1_->geometry();
    const float tx = p_.screen.twipsPerPixelX(), ty = p_.screen.twipsPerPixelY();
    return {r.x() * tx, r.y() * ty, r.width() * tx, r.height() * ty};
}

void Form1::setSSPanel1Visible(bool visible) { SSPanel1_->setVisible(visible); }
void Form1::setSSPanel1FillPercent(int32_t percent) { SSPanel1_->setFillPercent(percent); }
void Form1::setSSPanel1FillColor(uint32_t bgr) { SSPanel1_->setFillColor(bgr); }
void Form1::setLabel7Visible(bool visible) { Label7_->setVisible(visible); }

void Form1::setLabel7Rect(const TwipsRect& r)
{
    Label7_->setGeometry(px(r.left), py(r.top), px(r.width), py(r.height));
}

void Form1::setTimer1Enabled(bool enabled)
{
    if (enabled && !Timer1_.isActive())
        Timer1_.start();
    else if (!enabled)
        Timer1_.stop();
}

void Form1::GetCpuType()
{
    Label5_[0]->setText(QString::fromStdString(cpuTypeCaption(p_.systemInfo.GetSystemInfo())));
}

namespace {

// The smallest size a caption shrinks to: still readable, every character.
constexpr double kSmallestPoints = 6;

// Shrinks the label's font, in tenths of a point, just enough for its text to
// fit its width; the text and the label's size stay as they are.
void fitText(QLabel* label)
{
    QFont font = label->font();
    const int room = label->contentsRect().width();
    while (QFontMetricsF(font).horizontalAdvance(label->text()) > room && font.pointSizeF() - 0.1 >= kSmallestPoints)
        font.setPointSizeF(font.pointSizeF() - 0.1);
    label->setFont(font);
}

}  // namespace

void Form1::GetMemStatus()
{
    const std::string separator = QLocale().groupSeparator().toStdString();
    Label5_[1]->setText(QString::fromStdString(memoryCaption(p_.systemInfo.GlobalMemoryStatus(), separator)));
    // Many gigabytes make a caption wider than the label.
    fitText(Label5_[1]);
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    closeFromOutside();
}

void Form1::closeFromOutside()
{
    int16_t Cancel = 0;
    int16_t UnloadMode = 0;
    Form_QueryUnload(m_, p_, *this, Cancel, UnloadMode);
    // Then the program ends at once: a tool window's close does not end it by
    // itself, and leaving through the event loop would run the toolkit's
    // teardown, which can hang (Qt 6.4 on Wayland) or close the chooser.
    p_.end.endNow();
    std::abort();  // endNow() does not return
}

}  // namespace tapisto
