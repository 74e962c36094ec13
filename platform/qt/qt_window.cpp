#include "platform/qt/qt_window.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/qt/dir_list_box.h"
#include "platform/qt/drive_list_box.h"
#include "platform/qt/file_list_box.h"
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

// A tool window has no task-bar button and no close, minimise or maximise box.
constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

QtWindow::QtWindow(const WindowTraits& traits, QWidget* owner)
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
void QtWindow::show() { widget_->show(); }
void QtWindow::hide() { widget_->hide(); }

void QtWindow::showModal()
{
    // The activation runs once the window is up, as an activation event would.
    QTimer::singleShot(0, widget_.data(), [this] {
        if (activate_)
            activate_();
    });
    if (dialog_)
        dialog_->exec();
    else
        widget_->show();
}

void QtWindow::onActivate(std::function<void()> handler) { activate_ = std::move(handler); }
void QtWindow::onCloseRequest(std::function<void()> handler) { events_.closeRequest = std::move(handler); }
void QtWindow::onMove(std::function<void()> handler) { events_.moved = std::move(handler); }

void QtWindow::setTabOrder(const std::vector<Control*>& order)
{
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(parentOf(order[i]), parentOf(order[i + 1]));
}

QWidget* QtWindow::parentOf(Control* parent) const
{
    if (!parent)
        return widget_.data();
    auto* holder = dynamic_cast<QtWidgetHolder*>(parent);
    return holder ? holder->widget() : widget_.data();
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
    auto* label = new MouseLabel(QString::fromUtf8(row.caption), parentOf(parent));
    if (row.centred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return keep<QtLabelControl>(label, row);
}

CommandButton& QtWindow::addCommandButton(const ControlRow& row, Control* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(row.caption), parentOf(parent));
    button->setAutoDefault(false);
    return keep<QtCommandButtonControl>(button, row);
}

Frame& QtWindow::addFrame(const ControlRow& row, Control* parent)
{
    return keep<QtFrameControl, QWidget>(new QGroupBox(QString::fromUtf8(row.caption), parentOf(parent)), row);
}

TextBox& QtWindow::addTextBox(const ControlRow& row, Control* parent)
{
    return keep<QtTextBoxControl>(new QLineEdit(parentOf(parent)), row);
}

OptionButton& QtWindow::addOptionButton(const ControlRow& row, Control* parent)
{
    return keep<QtOptionButtonControl>(new QRadioButton(QString::fromUtf8(row.caption), parentOf(parent)), row);
}

Shape& QtWindow::addShape(const ControlRow& row, Control* parent)
{
    auto* shape = new RoundedShape(parentOf(parent));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    shape->lower();  // behind the controls drawn over it
    return keep<QtShapeControl, QWidget>(shape, row);
}

CheckBox& QtWindow::addCheckBox(const ControlRow& row, Control* parent)
{
    return keep<QtCheckBoxControl>(new TwoStateCheckBox(QString::fromUtf8(row.caption), parentOf(parent)), row);
}

Line& QtWindow::addLine(const ControlRow& row, Control* parent)
{
    auto* line = new QFrame(parentOf(parent));
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(3);
    return keep<QtLineControl, QWidget>(line, row);
}

PictureBox& QtWindow::addPictureBox(const ControlRow& row, Control* parent)
{
    auto* picture = new QtPictureBox(parentOf(parent));
    picture->setFocusPolicy(Qt::TabFocus);
    return keep<QtPictureBoxControl>(picture, row);
}

GaugePanel& QtWindow::addGaugePanel(const ControlRow& row, Control* parent)
{
    return keep<QtGaugePanelControl>(new QtGaugePanel(parentOf(parent)), row);
}

FileListBox& QtWindow::addFileListBox(const ControlRow& row, Control* parent)
{
    return keep<QtFileListBoxControl>(new QtFileListBox(parentOf(parent)), row);
}

DirListBox& QtWindow::addDirListBox(const ControlRow& row, Control* parent)
{
    return keep<QtDirListBoxControl>(new QtDirListBox(parentOf(parent)), row);
}

DriveListBox& QtWindow::addDriveListBox(const ControlRow& row, Control* parent)
{
    return keep<QtDriveListBoxControl>(new QtDriveListBox(parentOf(parent)), row);
}

}  // namespace tapisto
