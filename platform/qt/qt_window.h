// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QCloseEvent>
#include <QDialog>
#include <QMoveEvent>
#include <QPointer>
#include <QWidget>

#include "platform/lists/folder_listing.h"
#include "platform/toolkit/window.h"

namespace tapisto {

// The events a window reports to its handlers.
struct QtWindowEvents {
    std::function<void()> closeRequest;
    std::function<void()> moved;
};

// A top-level widget that hands its close and move events to the handlers.
template <typename Base>
class QtReportingWidget : public Base {
public:
    QtReportingWidget(QtWindowEvents& events, QWidget* parent, Qt::WindowFlags flags)
        : Base(parent, flags), events_(events)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (events_.closeRequest)
            events_.closeRequest();
    }
    void moveEvent(QMoveEvent* event) override
    {
        Base::moveEvent(event);
        if (events_.moved)
            events_.moved();
    }

private:
    QtWindowEvents& events_;
};

using QtToolWidget = QtReportingWidget<QWidget>;

// The same as a modal dialog; Esc closes nothing.
class QtDialogWidget : public QtReportingWidget<QDialog> {
public:
    QtDialogWidget(QtWindowEvents& events, QWidget* parent, Qt::WindowFlags flags)
        : QtReportingWidget(events, parent, flags)
    {
        setModal(true);
    }

protected:
    void reject() override {}
};

class QtWindow : public Window {
public:
    // `owner` is the owner window's widget (a modal window's), or nullptr;
    // the list controls read folders through `listing`.
    QtWindow(const WindowTraits& traits, QWidget* owner, const FolderListing& listing);
    ~QtWindow() override;

    QWidget* widget() const { return widget_; }

    WindowHandle handle() override;
    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    void setBackColour(Colour bgr) override;
    double devicePixelRatio() const override;
    int clientWidth() const override;
    int clientHeight() const override;
    void setClientSize(int width, int height) override;
    bool visible() const override;
    void show() override;
    void hide() override;
    void showModal() override;
    void onActivate(std::function<void()> handler) override;
    void onCloseRequest(std::function<void()> handler) override;
    void onMove(std::function<void()> handler) override;
    void setTabOrder(const std::vector<Control*>& order) override;

    Label& addLabel(const ControlRow& row, Control* parent) override;
    CommandButton& addCommandButton(const ControlRow& row, Control* parent) override;
    Frame& addFrame(const ControlRow& row, Control* parent) override;
    TextBox& addTextBox(const ControlRow& row, Control* parent) override;
    OptionButton& addOptionButton(const ControlRow& row, Control* parent) override;
    Shape& addShape(const ControlRow& row, Control* parent) override;
    CheckBox& addCheckBox(const ControlRow& row, Control* parent) override;
    Line& addLine(const ControlRow& row, Control* parent) override;
    PictureBox& addPictureBox(const ControlRow& row, Control* parent) override;
    GaugePanel& addGaugePanel(const ControlRow& row, Control* parent) override;
    FileListBox& addFileListBox(const ControlRow& row, Control* parent) override;
    DirListBox& addDirListBox(const ControlRow& row, Control* parent) override;
    DriveListBox& addDriveListBox(const ControlRow& row, Control* parent) override;

private:
    // The widget a new control goes in, and the adapter kept for it.
    QWidget* parentOf(Control* parent) const;
    // A new widget of type W in `parent`'s widget (the window's without one).
    template <typename W, typename... Args>
    W* make(Control* parent, Args&&... args);
    template <typename Adapter, typename W>
    Adapter& keep(W* w, const ControlRow& row);

    const FolderListing& listing_;
    QtWindowEvents events_;
    // The owner deletes a modal window's widget with its own: guarded.
    QPointer<QWidget> widget_;
    QDialog* dialog_ = nullptr;  // the widget, when the window is modal
    std::function<void()> activate_;
    bool shownBefore_ = false;
    QPointer<QWidget> firstInOrder_;  // the first control of the focus order
    std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace tapisto
