#include "platform/qt/qt_controls.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
#include "ui/common/control_table.h"
#include "ui/common/mouse_label.h"
#include "ui/common/picture_box.h"
#include "ui/main_window/gauge_panel.h"

namespace tapisto {

void applyControlColours(QWidget* w, std::optional<Colour> back, std::optional<Colour> fore)
{
    applyColours(w, back, fore);
}

void applyControlFont(QWidget* w, const FontChoice& font) { applyFont(w, font); }

template <typename Interface, typename W>
void QtMouseControl<Interface, W>::onMouseDown(MouseHandler handler)
{
    QObject::connect(this->typed(), &MouseLabel::mousePressed, this->typed(),
                     [handler](Qt::MouseButton b, Qt::KeyboardModifiers k) { handler(buttonCode(b), shiftCode(k)); });
}

template <typename Interface, typename W>
void QtMouseControl<Interface, W>::onMouseUp(MouseHandler handler)
{
    QObject::connect(this->typed(), &MouseLabel::mouseReleased, this->typed(),
                     [handler](Qt::MouseButton b, Qt::KeyboardModifiers k) { handler(buttonCode(b), shiftCode(k)); });
}

template <typename Interface, typename W>
void QtMouseControl<Interface, W>::onDblClick(std::function<void()> handler)
{
    QObject::connect(this->typed(), &MouseLabel::doubleClicked, this->typed(), [handler] { handler(); });
}

template class QtMouseControl<Label, MouseLabel>;
template class QtMouseControl<GaugePanel, QtGaugePanel>;

QtLabelControl::QtLabelControl(MouseLabel* w) : QtMouseControl(w) {}
std::string QtLabelControl::caption() const { return typed()->text().toStdString(); }
void QtLabelControl::setCaption(const std::string& caption) { typed()->setText(QString::fromStdString(caption)); }

std::string QtTextBoxControl::text() const { return typed()->text().toStdString(); }
void QtTextBoxControl::setText(const std::string& text) { typed()->setText(QString::fromStdString(text)); }
void QtTextBoxControl::setReadOnly(bool readOnly) { typed()->setReadOnly(readOnly); }

void QtCommandButtonControl::onClick(std::function<void()> handler)
{
    QObject::connect(typed(), &QPushButton::clicked, typed(), [handler] { handler(); });
}

bool QtOptionButtonControl::value() const { return typed()->isChecked(); }

void QtOptionButtonControl::setValue(bool selected)
{
    // Deselecting one of an exclusive group needs the exclusivity off.
    if (!selected) {
        typed()->setAutoExclusive(false);
        typed()->setChecked(false);
        typed()->setAutoExclusive(true);
    } else {
        typed()->setChecked(true);
    }
}

void QtOptionButtonControl::onClick(std::function<void()> handler)
{
    QObject::connect(typed(), &QRadioButton::toggled, typed(), [handler](bool on) {
        if (on)
            handler();
    });
}

void TwoStateCheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

int16_t QtCheckBoxControl::value() const
{
    switch (typed()->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void QtCheckBoxControl::setValue(int16_t value)
{
    typed()->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QtGaugePanelControl::QtGaugePanelControl(QtGaugePanel* w) : QtMouseControl(w) {}
int QtGaugePanelControl::fillPercent() const { return typed()->fillPercent(); }
void QtGaugePanelControl::setFillPercent(int percent) { typed()->setFillPercent(percent); }
Colour QtGaugePanelControl::fillColor() const { return typed()->fillColor(); }
void QtGaugePanelControl::setFillColor(Colour bgr) { typed()->setFillColor(bgr); }

void QtPictureBoxControl::Cls() { typed()->Cls(); }
void QtPictureBoxControl::Print(int number) { typed()->Print(number); }
std::string QtPictureBoxControl::printed() const { return typed()->printed().toStdString(); }

QtFileListBoxControl::QtFileListBoxControl(QtFileListBox* w) : QtControl(w) {}
void QtFileListBoxControl::setPath(const std::string& path) { typed()->setPath(path); }
std::string QtFileListBoxControl::path() const { return typed()->path(); }
void QtFileListBoxControl::setPattern(const std::string& pattern) { typed()->setPattern(pattern); }
std::string QtFileListBoxControl::pattern() const { return typed()->pattern(); }
int QtFileListBoxControl::listCount() const { return typed()->listCount(); }
std::string QtFileListBoxControl::list(int index) const { return typed()->list(index); }
int QtFileListBoxControl::listIndex() const { return typed()->listIndex(); }
void QtFileListBoxControl::setListIndex(int index) { typed()->setListIndex(index); }

void QtFileListBoxControl::onMouseDown(MouseHandler handler)
{
    // The list's press carries no button; the application's state at that
    // moment has it.
    QObject::connect(typed(), &QtFileListBox::mousePressed, typed(), [handler] {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        const Qt::MouseButton button = held.testFlag(Qt::LeftButton)    ? Qt::LeftButton
                                       : held.testFlag(Qt::RightButton) ? Qt::RightButton
                                       : held.testFlag(Qt::MiddleButton) ? Qt::MiddleButton
                                                                          : Qt::LeftButton;
        handler(buttonCode(button), shiftCode(QGuiApplication::keyboardModifiers()));
    });
}

void QtDirListBoxControl::setPath(const std::string& path) { typed()->setPath(path); }
std::string QtDirListBoxControl::path() const { return typed()->path(); }
int QtDirListBoxControl::listCount() const { return typed()->listCount(); }
std::string QtDirListBoxControl::list(int index) const { return typed()->list(index); }
int QtDirListBoxControl::listIndex() const { return typed()->listIndex(); }
void QtDirListBoxControl::setChangeHandler(std::function<void()> handler) { typed()->setChangeHandler(std::move(handler)); }

void QtDriveListBoxControl::setDrive(const std::string& path) { typed()->setDrive(path); }
std::string QtDriveListBoxControl::drive() const { return typed()->drive(); }
int QtDriveListBoxControl::listCount() const { return typed()->listCount(); }
std::string QtDriveListBoxControl::list(int index) const { return typed()->list(index); }
int QtDriveListBoxControl::listIndex() const { return typed()->listIndex(); }
void QtDriveListBoxControl::setChangeHandler(std::function<void()> handler)
{
    typed()->setChangeHandler(std::move(handler));
}

}  // namespace tapisto
