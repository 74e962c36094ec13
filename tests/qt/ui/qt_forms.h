// SPDX-License-Identifier: MIT
#pragma once

// Form1 on the Qt toolkit, for the tests that look at the widgets it makes
// there: their palettes, fonts, geometry and focus chain.

#include <QList>
#include <QWidget>

#include "platform/qt/qt_locale_format.h"
#include "platform/qt/qt_toolkit.h"
#include "tests/qt/test_listing.h"
#include "ui/folder_chooser/form2.h"
#include "ui/main_window/form1.h"

namespace tapisto::testing {

// What the window needs from the Qt side, made before it.
struct QtUiParts {
    explicit QtUiParts(WindowSystem& windows) : ui{toolkit, windows, locale} {}
    QtToolkit toolkit{test::listing()};
    QtLocaleFormat locale;
    UiPlatform ui;
};

class QtForm1 : private QtUiParts, public Form1 {
public:
    QtForm1(Module1& m, Platform& p, WindowSystem& windows) : QtUiParts(windows), Form1(m, p, ui) {}

    QWidget& widget() { return *QtToolkit::widgetOf(window()); }
    template <typename T>
    T findChild(const QString& name) { return widget().findChild<T>(name); }
    template <typename T>
    QList<T> findChildren(Qt::FindChildOptions options) { return widget().findChildren<T>(options); }
    int width() { return widget().width(); }
    int height() { return widget().height(); }
    QRect rect() { return widget().rect(); }
    QFont font() { return widget().font(); }
    QPalette palette() { return widget().palette(); }
    QString windowTitle() { return widget().windowTitle(); }
    bool isVisible() { return widget().isVisible(); }
    bool close() { return widget().close(); }
    void show() { widget().show(); }
    QRect frameGeometry() { return widget().frameGeometry(); }
    WId winId() { return widget().winId(); }
};

// The chooser's widget.
inline QWidget& widgetOf(Form2& chooser) { return *QtToolkit::widgetOf(chooser.window()); }

}  // namespace tapisto::testing
