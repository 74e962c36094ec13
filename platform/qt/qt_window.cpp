// SPDX-License-Identifier: MIT
#include "platform/qt/qt_window.h"

#include <algorithm>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTimer>

#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
#include "platform/qt/fitted_text.h"
#include "platform/qt/focus_return.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/mouse_label.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/gauge_panel.h"

namespace tapisto {

namespace {

// A rounded rectangle drawn behind the controls over it.
class RoundedShape : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

// A frame whose caption is measured only when the frame is first painted.
// Measuring it opens the caption's face, a Japanese bold one of several MB;
// a frame that lies below a compact window's client area is painted only
// once the window grows over it, so until then that face stays unopened.
class CaptionedFrame : public QGroupBox {
public:
    CaptionedFrame(const QString& caption, QWidget* parent) : QGroupBox(parent), caption_(caption)
    {
        // What a screen reader reads for the frame from the start.
        setAccessibleName(caption_);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // The frame's margins follow its caption's font; without a caption
        // there is nothing to measure yet.
        if (pending_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
            QWidget::changeEvent(event);
            return;
        }
        QGroupBox::changeEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (pending_) {
            pending_ = false;
            setTitle(caption_);
        }
        // The caption has the rows above the frame's first control; a face
        // whose line is taller than that (the Japanese ones) is put on a
        // baseline that keeps its glyphs whole.
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        int roomBottom = height();
        for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(this))
                roomBottom = std::min(roomBottom, child->y());
        const QRectF room(label.left(), 0, label.width(), roomBottom);
        if (title().isEmpty() || !lineTallerThan(room, font())) {
            QGroupBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        option.subControls &= ~QStyle::SC_GroupBoxLabel;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        drawFittedText(painter, room, Qt::AlignLeft | Qt::AlignVCenter, title(), font());
    }

private:
    QString caption_;
    bool pending_ = true;
};

// A push button that Return presses while it has the focus, as Space does,
// without becoming the window's default button.
class CommandPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// A tool window has no task-bar button and no close, minimise or maximise box.
constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

QtWindow::QtWindow(const WindowTraits& traits, QWidget* owner, const FolderListing& listing)
    : listing_(listing)
{
    if (traits.kind == WindowKind::Modal) {
        dialog_ = new QtDialogWidget(events_, owner, kDialogFlags);
        widget_ = dialog_;
    } else {
        widget_ = new QtToolWidget(events_, owner, kToolFlags);
    }
    widget_->setObjectName(QString::fromStdString(traits.name));
    widget_->setWindowTitle(QString::fromStdString(traits.caption));
    // A window without the program's icon has none, not its owner's.
    widget_->setWindowIcon(traits.programIcon ? programIcon() : QIcon());
}

QtWindow::~QtWindow()
{
    // The widgets go with the window; the adapters first, as they point at them.
    controls_.clear();
    delete widget_.data();
}

WindowHandle QtWindow::handle() { return WindowHandle(widget_->winId()); }
std::string QtWindow::caption() const { return widget_->windowTitle().toStdString(); }
void QtWindow::setCaption(const std::string& caption) { widget_->setWindowTitle(QString::fromStdString(caption)); }
void QtWindow::setBackColour(Colour bgr) { applyControlColours(widget_.data(), ColourStyle::Plain, bgr, std::nullopt); }
double QtWindow::devicePixelRatio() const { return widget_->devicePixelRatioF(); }
int QtWindow::clientWidth() const { return widget_->width(); }
int QtWindow::clientHeight() const { return widget_->height(); }
void QtWindow::setClientSize(int width, int height) { widget_->setFixedSize(width, height); }
bool QtWindow::visible() const { return widget_->isVisible(); }
void QtWindow::show()
{
    widget_->show();
    // A program's first window takes the keyboard, so Tab works without a
    // click first; some managers (openbox) leave the focus on their own.
    if (!shownBefore_) {
        shownBefore_ = true;
        widget_->activateWindow();
    }
}
void QtWindow::hide() { widget_->hide(); }

void QtWindow::showModal()
{
    // The activation runs once the window is up, as an activation event would.
    QTimer::singleShot(0, widget_.data(), [this] {
        if (activate_)
            activate_();
    });
    // Each showing starts on the first control of the focus order, not on
    // the one that had the focus when the window was last hidden.
    if (firstInOrder_)
        firstInOrder_->setFocus(Qt::OtherFocusReason);
    if (dialog_) {
        dialog_->exec();
        // The owner takes the keyboard back, and with it the control that
        // had the focus.
        if (QWidget* owner = dialog_->parentWidget())
            returnFocusAfterModal(owner->window());
    } else {
        widget_->show();
    }
}

void QtWindow::onActivate(std::function<void()> handler) { activate_ = std::move(handler); }
void QtWindow::onCloseRequest(std::function<void()> handler) { events_.closeRequest = std::move(handler); }
void QtWindow::onMove(std::function<void()> handler) { events_.moved = std::move(handler); }

void QtWindow::setTabOrder(const std::vector<Control*>& order)
{
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(parentOf(order[i]), parentOf(order[i + 1]));
    if (!order.empty())
        firstInOrder_ = parentOf(order.front());
}

QWidget* QtWindow::parentOf(Control* parent) const
{
    if (!parent)
        return widget_.data();
    auto* holder = dynamic_cast<QtWidgetHolder*>(parent);
    return holder ? holder->widget() : widget_.data();
}

template <typename W, typename... Args>
W* QtWindow::make(Control* parent, Args&&... args)
{
    QWidget* into = parentOf(parent);
    if (into == widget_.data())
        return new W(std::forward<Args>(args)..., into);
    // Inside another control (a frame) a control has the window's font, not
    // its container's, from the start: made in its container, it would first
    // lay its text out in the container's font, which opens that face.
    auto* w = new W(std::forward<Args>(args)..., nullptr);
    QFont font = widget_->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(font);
    w->setParent(into);
    return w;
}

template <typename Adapter, typename W>
Adapter& QtWindow::keep(W* w, const ControlRow& row)
{
    w->setObjectName(QString::fromUtf8(row.name));
    auto adapter = std::make_unique<Adapter>(w);
    Adapter& ref = *adapter;
    controls_.push_back(std::move(adapter));
    return ref;
}

Label& QtWindow::addLabel(const ControlRow& row, Control* parent)
{
    auto* label = make<MouseLabel>(parent, QString::fromUtf8(row.caption));
    if (row.centred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return keep<QtLabelControl>(label, row);
}

CommandButton& QtWindow::addCommandButton(const ControlRow& row, Control* parent)
{
    auto* button = make<CommandPushButton>(parent, QString::fromUtf8(row.caption));
    button->setAutoDefault(false);
    return keep<QtCommandButtonControl>(button, row);
}

Frame& QtWindow::addFrame(const ControlRow& row, Control* parent)
{
    return keep<QtFrameControl, QWidget>(make<CaptionedFrame>(parent, QString::fromUtf8(row.caption)), row);
}

TextBox& QtWindow::addTextBox(const ControlRow& row, Control* parent)
{
    return keep<QtTextBoxControl>(make<QLineEdit>(parent), row);
}

OptionButton& QtWindow::addOptionButton(const ControlRow& row, Control* parent)
{
    return keep<QtOptionButtonControl>(make<QRadioButton>(parent, QString::fromUtf8(row.caption)), row);
}

Shape& QtWindow::addShape(const ControlRow& row, Control* parent)
{
    auto* shape = make<RoundedShape>(parent);
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    shape->lower();  // behind the controls drawn over it
    return keep<QtShapeControl, QWidget>(shape, row);
}

CheckBox& QtWindow::addCheckBox(const ControlRow& row, Control* parent)
{
    return keep<QtCheckBoxControl>(make<TwoStateCheckBox>(parent, QString::fromUtf8(row.caption)), row);
}

Line& QtWindow::addLine(const ControlRow& row, Control* parent)
{
    auto* line = make<QFrame>(parent);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(3);
    return keep<QtLineControl, QWidget>(line, row);
}

PictureBox& QtWindow::addPictureBox(const ControlRow& row, Control* parent)
{
    auto* picture = make<QtPictureBox>(parent);
    picture->setFocusPolicy(Qt::TabFocus);
    return keep<QtPictureBoxControl>(picture, row);
}

GaugePanel& QtWindow::addGaugePanel(const ControlRow& row, Control* parent)
{
    return keep<QtGaugePanelControl>(make<QtGaugePanel>(parent), row);
}

FileListBox& QtWindow::addFileListBox(const ControlRow& row, Control* parent)
{
    return keep<QtFileListBoxControl>(make<QtFileListBox>(parent, listing_), row);
}

DirListBox& QtWindow::addDirListBox(const ControlRow& row, Control* parent)
{
    return keep<QtDirListBoxControl>(make<QtDirListBox>(parent, listing_), row);
}

DriveListBox& QtWindow::addDriveListBox(const ControlRow& row, Control* parent)
{
    return keep<QtDriveListBoxControl>(make<QtDriveListBox>(parent, listing_), row);
}

}  // namespace tapisto
