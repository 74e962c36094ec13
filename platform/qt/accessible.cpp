// SPDX-License-Identifier: MIT
#include "platform/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/qt/drive_list_box.h"
#include "platform/qt/gauge_panel.h"
#include "platform/qt/picture_box.h"

namespace tapisto {

namespace {

// Gives screen readers a view of three custom-painted or relabelled widgets: a gauge as a progress
// bar, a picture as static text, a drive box as a combo box. Once the factory is installed, Qt
// calls it when a client asks about a widget, and the adapter it returns reads the widget's
// present state at each query, keeping no copy. Changes travel the other way: the announce
// functions send Qt an event with the new value or text. Install the factory before clients query
// these widgets, since Qt caches the interface it first creates for an object.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(QtGaugePanel* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void*: the value interface is a second base
        // at its own address, and a bare `this` would make Qt call through the wrong base.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The marks over the bar say nothing a reader needs: the value says it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(gauge()->fillPercent()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return gauge()->fillPercent(); }
    void setCurrentValue(const QVariant&) override {}  // only the countdown moves it
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The cast is unchecked; it holds because the constructor accepts nothing but a QtGaugePanel.
    QtGaugePanel* gauge() const { return static_cast<QtGaugePanel*>(widget()); }
};

// The printed text without the blank the runtime prints before a number.
QString readable(const QString& printed) { return printed.trimmed(); }

class PictureAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PictureAccessible(QtPictureBox* picture) : QAccessibleWidget(picture, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return content();
        return QAccessibleWidget::text(t);
    }

    // `end` is exclusive, and a negative one means up to the end of the text. With "12:34", (1, 3)
    // takes two characters, "2:", while (1, -1) gives "2:34".
    QString text(int start, int end) const override { return content().mid(start, end < 0 ? -1 : end - start); }
    int characterCount() const override { return int(content().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    // Offsets and counts refer to the trimmed text: a printed " 42" has two characters, and offset
    // 0 is the "4".
    QString content() const { return readable(static_cast<QtPictureBox*>(widget())->printed()); }
};

// Qt names a combo box on Linux by its current entry and leaves its label to
// a relation, which a control named from a layout table has not got: here
// the name is the control's own and the entry its value.
class DriveAccessible : public QAccessibleWidget {
public:
    explicit DriveAccessible(QtDriveListBox* drives) : QAccessibleWidget(drives, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<QComboBox*>(widget())->currentText();
        return QAccessibleWidget::text(t);
    }
};

// The class name goes unused because qobject_cast also recognises subclasses. Returning null lets
// Qt go on to its other factories; a returned adapter belongs to Qt, which deletes it.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* drives = qobject_cast<QtDriveListBox*>(object))
        return new DriveAccessible(drives);
    if (auto* gauge = qobject_cast<QtGaugePanel*>(object))
        return new GaugeAccessible(gauge);
    if (auto* picture = qobject_cast<QtPictureBox*>(object))
        return new PictureAccessible(picture);
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces()
{
    // The static's initialiser runs once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void announceValueChange(QObject* gauge, int percent)
{
    // Spares building an event when no accessibility client is active.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(gauge, percent);
    QAccessible::updateAccessibility(&event);
}

void announceValueChange(QObject* drives, const QString& entry)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(drives, entry);
    QAccessible::updateAccessibility(&event);
}

void announceTextChange(QObject* picture, const QString& before, const QString& after)
{
    if (!QAccessible::isActive())
        return;
    // Reports the whole text as replaced from position 0, trimmed as in content() so that
    // positions agree: " 10" becoming " 9" is sent as "10" replaced by "9".
    QAccessibleTextUpdateEvent event(picture, 0, readable(before), readable(after));
    QAccessible::updateAccessibility(&event);
}

}  // namespace tapisto
