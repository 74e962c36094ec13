#include "control_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "core/conversions.h"
#include "mouse_label.h"
#include "picture_box.h"
#include "platform/screen_metrics.h"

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

// A check box that can show the greyed state it is given, while the user's
// clicks only tick and untick it: a click on a greyed box ticks it.
class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

QWidget* makeCommon(const ControlRow& row, QWidget* parent)
{
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
    case ControlKind::Label: {
        auto* label = new MouseLabel(caption, parent);
        if (row.centred)
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return label;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(caption, parent);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::Frame:
        return new QGroupBox(caption, parent);
    case ControlKind::TextBox:
        return new QLineEdit(parent);
    case ControlKind::Option:
        return new QRadioButton(caption, parent);
    case ControlKind::CheckBox: {
        auto* box = new CheckBox(caption, parent);
        box->setTristate(true);
        return box;
    }
    case ControlKind::Shape: {
        auto* shape = new RoundedShape(parent);
        shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        return shape;
    }
    case ControlKind::Line: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setLineWidth(3);
        return line;
    }
    case ControlKind::Picture:
        return new QtPictureBox(parent);
    default:
        return nullptr;
    }
}

}  // namespace

QColor fromBgr(uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void applyColours(QWidget* w, std::optional<uint32_t> back, std::optional<uint32_t> fore)
{
    QPalette pal = w->palette();
    if (back) {
        pal.setColor(QPalette::Window, fromBgr(*back));
        pal.setColor(QPalette::Button, fromBgr(*back));
        pal.setColor(QPalette::Base, fromBgr(*back));
        w->setAutoFillBackground(true);
    }
    if (fore) {
        pal.setColor(QPalette::WindowText, fromBgr(*fore));
        pal.setColor(QPalette::ButtonText, fromBgr(*fore));
        pal.setColor(QPalette::Text, fromBgr(*fore));
    }
    w->setPalette(pal);
}

void applyFont(QWidget* w, const FontChoice& font)
{
    if (!font.family)
        return;
    QFont f(QString::fromUtf8(font.family));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    w->setFont(f);
}

namespace {

// Push buttons, text boxes and the check and option boxes draw with the
// platform's standard colours where the table says "default", not with the
// colours of the window or frame they sit on; the colours the table gives go
// to the part of the control they name.
bool hasStandardColours(ControlKind kind)
{
    return kind == ControlKind::Button || kind == ControlKind::TextBox || kind == ControlKind::Option ||
           kind == ControlKind::CheckBox;
}

void applyStandardColours(QWidget* w, ControlKind kind, std::optional<uint32_t> back, std::optional<uint32_t> fore)
{
    QPalette pal = QApplication::palette(w);
    // Every role set on the control itself, so none is taken from the parent.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            pal.setBrush(group, role, pal.brush(group, role));
        }
    const bool box = kind == ControlKind::Option || kind == ControlKind::CheckBox;
    if (back) {
        const QPalette::ColorRole role =
            kind == ControlKind::Button ? QPalette::Button : kind == ControlKind::TextBox ? QPalette::Base : QPalette::Window;
        pal.setColor(role, fromBgr(*back));
        // A box's caption is drawn on its button colour; the indicator keeps
        // the standard one (Base).
        if (box)
            pal.setColor(QPalette::Button, fromBgr(*back));
        w->setAutoFillBackground(box);
    }
    if (fore) {
        const QPalette::ColorRole role = kind == ControlKind::Button    ? QPalette::ButtonText
                                         : kind == ControlKind::TextBox ? QPalette::Text
                                                                        : QPalette::WindowText;
        pal.setColor(role, fromBgr(*fore));
    }
    w->setPalette(pal);
}

}  // namespace

void buildControls(QWidget* window, std::span<const ControlRow> table, ScreenMetrics& screen,
                   const MakeControl& makeOwn)
{
    const float tx = screen.twipsPerPixelX(), ty = screen.twipsPerPixelY();
    for (const ControlRow& row : table) {
        QWidget* parent = row.parent ? window->findChild<QWidget*>(row.parent) : window;
        QWidget* w = makeCommon(row, parent);
        if (!w)
            w = makeOwn(row, parent);
        w->setObjectName(row.name);
        if (row.kind == ControlKind::Line)  // a 3-pixel line centred on its top
            w->setGeometry(twipsToPixels(row.left, tx), twipsToPixels(row.top, ty) - 1,
                           twipsToPixels(row.width, tx), 3);
        else
            w->setGeometry(twipsToPixels(row.left, tx), twipsToPixels(row.top, ty),
                           twipsToPixels(row.width, tx), twipsToPixels(row.height, ty));
        if (hasStandardColours(row.kind))
            applyStandardColours(w, row.kind, row.back, row.fore);
        else
            applyColours(w, row.back, row.fore);
        if (row.font.family) {
            applyFont(w, row.font);
        } else if (parent != window) {
            // "Default" is the window's font, not that of the frame around it.
            QFont f = window->font();
            f.setResolveMask(QFont::AllPropertiesResolved);
            w->setFont(f);
        }
    }
}

}  // namespace tapisto
