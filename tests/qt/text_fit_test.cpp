// SPDX-License-Identifier: MIT
// Every caption of the windows' labels and frames shows whole in its box on
// the real faces: none of its glyphs' rows is cut off by the box's edges or
// by a control laid over them. Run at 96 DPI and again at 120, 144 and 192
// (QT_FONT_DPI), the screens' pixels as the program counts them on X11.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "platform/qt/font_substitutes.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/qt_toolkit.h"
#include "tests/qt/test_listing.h"
#include "ui/common/controls_builder.h"
#include "ui/folder_chooser/form2_layout.h"
#include "ui/main_window/form1_layout.h"

namespace tapisto {
namespace {

// The rows of `image` within `area` where a pixel differs from `other`'s by
// more than a quarter of the text's contrast: the caption's ink.
std::pair<int, int> inkRows(const QImage& image, const QImage& other, const QRect& area, int contrast)
{
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = image.pixel(x, y), b = other.pixel(x, y);
            const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (d * 4 > contrast) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

int contrastOf(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// How many rows of ink `text` has in `font`, drawn with nothing in its way.
int freeInkRows(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    QImage blank(fm.horizontalAdvance(text) + 20, fm.height() * 3, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage drawn = blank;
    QPainter painter(&drawn);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, fm.height() * 3 / 2), text);
    painter.end();
    const auto [first, last] = inkRows(drawn, blank, drawn.rect(), 3 * 255);
    return first < 0 ? 0 : last - first + 1;
}

struct Shown {
    QString text;
    QFont font;
    QRect box;  // in the window
    QColor fore, back;
};

class TextFit : public ::testing::TestWithParam<const char*> {};

TEST_P(TextFit, EveryCaptionShowsWhole)
{
    registerFontSubstitutes();
    QtScreenMetrics screen;
    QtToolkit toolkit(test::listing());
    const bool chooser = std::string(GetParam()) == "Form2";
    auto window = toolkit.makeWindow({GetParam(), "Tapisto", WindowKind::Tool, nullptr, true});
    const auto table = chooser ? form2Layout() : form1Layout();
    Controls controls = buildControls(*window, table, screen);
    QWidget* top = QtToolkit::widgetOf(*window);
    top->resize(2 * 3168 / screen.twipsPerPixelX(), 2 * 3804 / screen.twipsPerPixelY());
    // The window as the program shows it: the panel and the labels shown.
    for (QWidget* w : top->findChildren<QWidget*>())
        w->setVisible(true);
    int checked = 0;
    for (const ControlRow& row : table) {
        if ((row.kind != ControlKind::Label && row.kind != ControlKind::Frame) || !*row.caption)
            continue;
        SCOPED_TRACE(testing::Message() << row.name << " \"" << row.caption << "\" at "
                                        << 1440 / screen.twipsPerPixelY() << " DPI");
        auto* w = top->findChild<QWidget*>(row.name);
        ASSERT_NE(w, nullptr);
        if (std::string(row.name) == "Label7") {
            // Shown only over the gauge, in its box.
            w->setGeometry(top->findChild<QWidget*>("SSPanel1")->geometry());
            w->raise();
        }
        const QString text = QString::fromUtf8(row.caption).trimmed();
        const QImage shown = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect area = w->rect();
        if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            // The rows above the frame's first control.
            for (const QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                area.setBottom(std::min(area.bottom(), c->y() - 1));
            frame->setTitle(QString());
        } else {
            static_cast<QLabel*>(w)->setText(QString());
        }
        area.translate(w->mapTo(top, QPoint(0, 0)));
        const QImage without = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor fore = w->palette().color(QPalette::WindowText);
        const QColor back = without.pixelColor(area.center());
        const auto [first, last] = inkRows(shown, without, area, contrastOf(fore, back));
        ASSERT_GE(first, 0) << "no ink at all";
        EXPECT_GE(last - first + 1, freeInkRows(text, w->font()))
            << "ink rows " << first - area.top() << " to " << last - area.top() << " of a box "
            << area.height() << " high";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFit, ::testing::Values("Form1", "Form2"));

}  // namespace
}  // namespace tapisto
