// SPDX-License-Identifier: MIT
#include "app/linux/outside_close.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

#include "core/settings.h"
#include "platform/linux/system/close_signals.h"
#include "platform/linux/system/exit_watch.h"
#include "platform/services/program_end.h"
#include "platform/qt/qt_toolkit.h"
#include "ui/main_window/form1.h"

namespace tapisto {

struct OutsideClose::Parts {
    Parts(Form1& f, Module1& module, Platform& platform) : form(f), m(module), p(platform) {}
    Form1& form;
    Module1& m;
    Platform& p;
    CloseSignals closeSignals;
    std::unique_ptr<ExitWatch> exitWatch;
};

OutsideClose::OutsideClose(Form1& form, Module1& m, Platform& p)
    : parts_(std::make_unique<Parts>(form, m, p))
{
    // The main window's widget, so nothing comes through once it is gone.
    QObject* context = QtToolkit::widgetOf(form.window());
    QObject::connect(&parts_->closeSignals, &CloseSignals::received, context, [&form](int) { form.closeFromOutside(); });
    // Qt asks before the session ends; the session may still go on, so the
    // window stays as it is.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, context,
                     [&form, &m, &p](QSessionManager&) { SaveSettings(m, p, form); });
}

OutsideClose::~OutsideClose() = default;

void OutsideClose::arm()
{
    parts_->closeSignals.setEnabled(true);
    // The display is gone: nothing can be shown or asked any more, so the
    // save is all that is left of the close.
    Parts& x = *parts_;
    parts_->exitWatch = std::make_unique<ExitWatch>([&x] {
        SaveSettings(x.m, x.p, x.form);
        x.p.end.endNow();
    });
}

}  // namespace tapisto
