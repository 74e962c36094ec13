// SPDX-License-Identifier: MIT
#include "platform/qt/qt_controls.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
#include "platform/qt/mouse_label.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/gauge_panel.h"

namespace tapisto {

// Carries calls on the toolkit's control interfaces to the Qt widgets behind them, and the
// widgets' signals back to handlers. Getters read the widget on each call, as nothing is cached
// here. Handlers sit in lambdas connected with the widget itself as context, so a connection ends
// with its widget, and a second onClick or onMouseDown adds a handler instead of replacing the
// first. Colours arrive with red in the low byte: 0x00FF8000 becomes red 0, green 128, blue 255.
QColor colourOf(Colour bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {

// A fixed back colour with no text colour of its own gets the classic text
// colour, black: the palette's would be white in a dark theme, on a
// back colour chosen for black text.
constexpr Colour kClassicText = 0x00000000;

// A given text colour wins; a back colour alone brings black with it; with neither, the empty
// result tells the callers to leave the text roles as they are.
std::optional<Colour> textFor(std::optional<Colour> back, std::optional<Colour> fore)
{
    return fore ? fore : back ? std::optional<Colour>(kClassicText) : std::nullopt;
}

void applyPlainColours(QWidget* w, std::optional<Colour> back, std::optional<Colour> fore)
{
    fore = textFor(back, fore);
    // Starts from the widget's present palette, so a later call without a back colour keeps the
    // earlier one. Each colour goes to three roles because kinds of widget differ in the role they
    // draw with.
    QPalette pal = w->palette();
    if (back) {
        pal.setColor(QPalette::Window, colourOf(*back));
        pal.setColor(QPalette::Button, colourOf(*back));
        pal.setColor(QPalette::Base, colourOf(*back));
        w->setAutoFillBackground(true);
    }
    if (fore) {
        pal.setColor(QPalette::WindowText, colourOf(*fore));
        pal.setColor(QPalette::ButtonText, colourOf(*fore));
        pal.setColor(QPalette::Text, colourOf(*fore));
    }
    w->setPalette(pal);
}

void applyStandardColours(QWidget* w, ColourStyle style, std::optional<Colour> back, std::optional<Colour> fore)
{
    fore = textFor(back, fore);
    // Starts from the application's palette for this kind of widget, not from the widget's own, so
    // colours from an earlier call do not linger.
    QPalette pal = QApplication::palette(w);
    // Every role set on the control itself, so none is taken from the parent.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            // Writing a brush back unchanged still has an effect: setBrush marks the role as set,
            // and when Qt merges palettes it fills only unmarked roles from the parent.
            pal.setBrush(group, role, pal.brush(group, role));
        }
    if (back) {
        const QPalette::ColorRole role = style == ColourStyle::Button    ? QPalette::Button
                                         : style == ColourStyle::TextBox ? QPalette::Base
                                                                         : QPalette::Window;
        pal.setColor(role, colourOf(*back));
        // A box's caption is drawn on its button colour; the indicator keeps
        // the standard one (Base).
        if (style == ColourStyle::Box)
            pal.setColor(QPalette::Button, colourOf(*back));
        // A check or option box leaves part of its rectangle unpainted, so Qt has to fill it
        // first; a button or text field draws its own face from the role set above.
        w->setAutoFillBackground(style == ColourStyle::Box);
    }
    if (fore) {
        const QPalette::ColorRole role = style == ColourStyle::Button    ? QPalette::ButtonText
                                         : style == ColourStyle::TextBox ? QPalette::Text
                                                                         : QPalette::WindowText;
        pal.setColor(role, colourOf(*fore));
    }
    w->setPalette(pal);
}

}  // namespace

void applyControlColours(QWidget* w, ColourStyle style, std::optional<Colour> back, std::optional<Colour> fore)
{
    if (style == ColourStyle::Plain)
        applyPlainColours(w, back, fore);
    else
        applyStandardColours(w, style, back, fore);
}

// A named family is applied as given. Without one, a control inside a container gets a copy of the
// window's font, taken once, so a later change of that font needs another call; a direct child of
// the window is left as it is.
void applyControlFont(QWidget* w, const FontChoice& font)
{
    if (font.family) {
        QFont f(QString::fromUtf8(font.family));
        f.setPointSizeF(font.points);
        f.setBold(font.bold);
        w->setFont(f);
    } else if (w->parentWidget() && w->parentWidget() != w->window()) {
        QFont f = w->window()->font();
        // Marks every attribute as set by the control; otherwise setFont would fill the unmarked
        // ones from the container's font.
        f.setResolveMask(QFont::AllPropertiesResolved);
        w->setFont(f);
    }
}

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

// The handler bodies above are visible in this source file only, so other files link against these
// two instantiations; a further interface and widget pair needs its own line here.
template class QtMouseControl<Label, MouseLabel>;
template class QtMouseControl<GaugePanel, QtGaugePanel>;

QtLabelControl::QtLabelControl(MouseLabel* w) : QtMouseControl(w) {}
std::string QtLabelControl::caption() const { return typed()->text().toStdString(); }
void QtLabelControl::setCaption(const std::string& caption) { typed()->setText(QString::fromStdString(caption)); }

// Shrinks the font by 0.1 point at a time until the caption fits or the next step would pass below
// the floor: at 10 points with a floor of 9.95 it stays at 10, fitting or not. Caption, geometry
// and font must be set first, as all three are read here. It never enlarges the font again.
void QtLabelControl::fitCaption(double smallestPoints)
{
    QLabel* label = typed();
    QFont font = label->font();
    const int room = label->contentsRect().width();
    while (QFontMetricsF(font).horizontalAdvance(label->text()) > room && font.pointSizeF() - 0.1 >= smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 0.1);
    label->setFont(font);
}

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
    // toggled also fires for the button that loses the selection, so moving between two options
    // signals twice and the test lets only the newly chosen one's handler run. setValue(true) on
    // an unselected button runs it too; a click on a selected one does not.
    QObject::connect(typed(), &QRadioButton::toggled, typed(), [handler](bool on) {
        if (on)
            handler();
    });
}

void TwoStateCheckBox::nextCheckState()
{
    // Qt turns on the three-state cycle once a box is set to partly checked, so without this
    // override the user's clicks could bring the grey state back.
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
    // Any value other than 1 and 2 unticks the box, so after setValue(-1) value() gives 0.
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
        // Left comes first when several buttons are held, and also stands in when none is, as when
        // the button is already up by now.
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
    // Goes through the widget's own setter, not through a signal connection as onMouseDown does.
    typed()->setChangeHandler(std::move(handler));
}

}  // namespace tapisto
