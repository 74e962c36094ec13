// SPDX-License-Identifier: MIT
#pragma once

// The Qt Widgets side of the control interfaces: each adapter owns nothing
// and forwards to one widget, which its parent widget owns.

#include <type_traits>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
#include "platform/qt/gauge_panel.h"
#include "platform/qt/mouse_label.h"
#include "platform/qt/picture_box.h"
#include "platform/toolkit/controls.h"

namespace tapisto {

// 0x00BBGGRR as Qt's colour.
QColor colourOf(Colour bgr);

// How a control takes the table's colours: a plain widget fills its
// background; a button, a text box and the check and option boxes keep the
// platform's standard colours where the table gives none, and put the ones it
// gives on the part they name (the face, the field, the caption).
enum class ColourStyle { Plain, Button, TextBox, Box };
void applyControlColours(QWidget* w, ColourStyle style, std::optional<Colour> back, std::optional<Colour> fore);
// The table's font; none is the window's font, not the font of a frame
// the control sits in.
void applyControlFont(QWidget* w, const FontChoice& font);

// The widget behind any of the adapters below.
class QtWidgetHolder {
public:
    virtual ~QtWidgetHolder() = default;
    virtual QWidget* widget() const = 0;
};

// What every control does, on a widget of type W.
template <typename Interface, typename W>
class QtControl : public Interface, public QtWidgetHolder {
public:
    explicit QtControl(W* w) : w_(w) {}

    QWidget* widget() const override { return w_; }
    W* typed() const { return w_; }

    std::string name() const override { return w_->objectName().toStdString(); }
    PixelRect geometry() const override
    {
        const QRect r = w_->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    void setGeometry(const PixelRect& r) override { w_->setGeometry(r.x, r.y, r.width, r.height); }
    // The control's own setting, whether or not its window is shown.
    bool visible() const override { return !w_->isHidden(); }
    void setVisible(bool v) override { w_->setVisible(v); }
    bool enabled() const override { return w_->isEnabled(); }
    void setEnabled(bool e) override { w_->setEnabled(e); }
    void setColours(std::optional<Colour> back, std::optional<Colour> fore) override
    {
        applyControlColours(w_, style(), back, fore);
    }
    void setFont(const FontChoice& font) override { applyControlFont(w_, font); }
    void setAccessibleName(const std::string& name) override { w_->setAccessibleName(QString::fromStdString(name)); }

private:
    static constexpr ColourStyle style()
    {
        if constexpr (std::is_same_v<Interface, CommandButton>)
            return ColourStyle::Button;
        else if constexpr (std::is_same_v<Interface, TextBox>)
            return ColourStyle::TextBox;
        else if constexpr (std::is_same_v<Interface, OptionButton> || std::is_same_v<Interface, CheckBox>)
            return ColourStyle::Box;
        else
            return ColourStyle::Plain;
    }

    W* w_;
};

// Mouse handlers connected to a widget with MouseLabel's signals.
template <typename Interface, typename W>
class QtMouseControl : public QtControl<Interface, W> {
public:
    using QtControl<Interface, W>::QtControl;
    void onMouseDown(MouseHandler handler) override;
    void onMouseUp(MouseHandler handler) override;
    void onDblClick(std::function<void()> handler) override;
};

class QtLabelControl : public QtMouseControl<Label, MouseLabel> {
public:
    explicit QtLabelControl(MouseLabel* w);
    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    void fitCaption(double smallestPoints) override;
};

class QtTextBoxControl : public QtControl<TextBox, QLineEdit> {
public:
    using QtControl::QtControl;
    std::string text() const override;
    void setText(const std::string& text) override;
    void setReadOnly(bool readOnly) override;
};

class QtCommandButtonControl : public QtControl<CommandButton, QPushButton> {
public:
    using QtControl::QtControl;
    void onClick(std::function<void()> handler) override;
};

class QtOptionButtonControl : public QtControl<OptionButton, QRadioButton> {
public:
    using QtControl::QtControl;
    bool value() const override;
    void setValue(bool selected) override;
    void onClick(std::function<void()> handler) override;
};

// A check box whose greyed state comes from code only: the user's click
// ticks an unticked or greyed box and unticks a ticked one.
class TwoStateCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

class QtCheckBoxControl : public QtControl<CheckBox, TwoStateCheckBox> {
public:
    using QtControl::QtControl;
    int16_t value() const override;
    void setValue(int16_t value) override;
};

class QtGaugePanelControl : public QtMouseControl<GaugePanel, QtGaugePanel> {
public:
    explicit QtGaugePanelControl(QtGaugePanel* w);
    int fillPercent() const override;
    void setFillPercent(int percent) override;
    Colour fillColor() const override;
    void setFillColor(Colour bgr) override;
};

class QtPictureBoxControl : public QtControl<PictureBox, QtPictureBox> {
public:
    using QtControl::QtControl;
    void Cls() override;
    void Print(int number) override;
    std::string printed() const override;
};

class QtFrameControl : public QtControl<Frame, QWidget> {
public:
    using QtControl::QtControl;
};
class QtShapeControl : public QtControl<Shape, QWidget> {
public:
    using QtControl::QtControl;
};
class QtLineControl : public QtControl<Line, QWidget> {
public:
    using QtControl::QtControl;
};

class QtFileListBoxControl : public QtControl<FileListBox, QtFileListBox> {
public:
    explicit QtFileListBoxControl(QtFileListBox* w);
    void setPath(const std::string& path) override;
    std::string path() const override;
    void setPattern(const std::string& pattern) override;
    std::string pattern() const override;
    int listCount() const override;
    std::string list(int index) const override;
    int listIndex() const override;
    void setListIndex(int index) override;
    void onMouseDown(MouseHandler handler) override;
};

class QtDirListBoxControl : public QtControl<DirListBox, QtDirListBox> {
public:
    using QtControl::QtControl;
    void setPath(const std::string& path) override;
    std::string path() const override;
    int listCount() const override;
    std::string list(int index) const override;
    int listIndex() const override;
    void setChangeHandler(std::function<void()> handler) override;
};

class QtDriveListBoxControl : public QtControl<DriveListBox, QtDriveListBox> {
public:
    using QtControl::QtControl;
    void setDrive(const std::string& path) override;
    std::string drive() const override;
    int listCount() const override;
    std::string list(int index) const override;
    int listIndex() const override;
    void setChangeHandler(std::function<void()> handler) override;
};

}  // namespace tapisto
