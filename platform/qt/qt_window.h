#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "platform/toolkit/window.h"

namespace tapisto {

// The events a window reports to its handlers.
struct QtWindowEvents {
    std::function<void()> closeRequest;
    std::function<void()> moved;
};

// A top-level QWidget that reports its close and move events.
class QtToolWidget : public QWidget {
    Q_OBJECT
public:
    QtToolWidget(QtWindowEvents& events, QWidget* parent, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QtWindowEvents& events_;
};

// The same as a dialog, for the modal run; Esc closes nothing.
class QtDialogWidget : public QDialog {
    Q_OBJECT
public:
    QtDialogWidget(QtWindowEvents& events, QWidget* parent, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void reject() override;

private:
    QtWindowEvents& events_;
};

class QtWindow : public Window {
public:
    // `owner` is the owner window's widget (a modal window's), or nullptr.
    QtWindow(const WindowSpec& spec, QWidget* owner);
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
    template <typename Adapter, typename W>
    Adapter& keep(W* w, const ControlRow& row);

    QtWindowEvents events_;
    // The owner deletes a modal window's widget with its own: guarded.
    QPointer<QWidget> widget_;
    QDialog* dialog_ = nullptr;  // the widget, when the window is modal
    std::function<void()> activate_;
    std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace tapisto
