// SPDX-License-Identifier: MIT
#pragma once

// Fake controls, windows and toolkit: plain objects that keep what the
// handlers set and let a test play the user (click, press, pick an entry),
// with no display at all.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/locale_format.h"
#include "platform/common/numbered_error.h"
#include "platform/toolkit/toolkit.h"
#include "platform_doubles.h"

namespace tapisto::testing {

// What every fake control keeps.
template <typename Interface>
class FakeControl : public Interface {
public:
    // Name and caption are copied into strings, so the row need not outlive the control. A null
    // caption becomes an empty text, because a std::string must not be built from a null pointer.
    // The parent is only pointed to, not owned.
    explicit FakeControl(const ControlRow& row, Control* parent)
        : centred(row.centred), parent(parent), name_(row.name), caption_(row.caption ? row.caption : "")
    {
    }

    std::string name() const override { return name_; }
    PixelRect geometry() const override { return rect; }
    void setGeometry(const PixelRect& r) override { rect = r; }
    bool visible() const override { return visible_; }
    void setVisible(bool v) override { visible_ = v; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool e) override { enabled_ = e; }
    void setColours(std::optional<Colour> b, std::optional<Colour> f) override
    {
        back = b;
        fore = f;
    }
    void setFont(const FontChoice& f) override { font = f; }
    void setAccessibleName(const std::string& n) override { accessibleName = n; }

    PixelRect rect;
    std::string accessibleName;
    std::optional<Colour> back, fore;
    FontChoice font;
    bool centred = false;
    Control* parent = nullptr;

protected:
    std::string name_;
    std::string caption_;
    bool visible_ = true;
    // The flag is only recorded here. Each derived fake decides whether its user actions respect
    // it: the buttons, the check box and the text box do, the mouse and list actions do not.
    bool enabled_ = true;
};

// The mouse handlers, and the test's hand on them.
template <typename Interface>
class FakeMouseControl : public FakeControl<Interface> {
public:
    using FakeControl<Interface>::FakeControl;

    // One handler is kept per event, so a later call replaces the earlier handler. The same holds
    // for the other handlers in these fakes.
    void onMouseDown(MouseHandler h) override { down_ = std::move(h); }
    void onMouseUp(MouseHandler h) override { up_ = std::move(h); }
    void onDblClick(std::function<void()> h) override { dbl_ = std::move(h); }

    // Runs the handler even when the control is hidden or disabled, and does nothing when no
    // handler is set.
    void press(int Button, int Shift = 0)
    {
        if (down_)
            down_(Button, Shift);
    }
    void release(int Button, int Shift = 0)
    {
        if (up_)
            up_(Button, Shift);
    }
    // A left double-click as a toolkit reports it: press, release, double-click, release.
    void doubleClick()
    {
        // The down handler runs once but the up handler twice, once before and once after the
        // double-click handler, so code acting on release must cope with the second one.
        press(mouse::Left);
        release(mouse::Left);
        if (dbl_)
            dbl_();
        release(mouse::Left);
    }

private:
    MouseHandler down_, up_;
    std::function<void()> dbl_;
};

class FakeLabel : public FakeMouseControl<Label> {
public:
    using FakeMouseControl::FakeMouseControl;
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& c) override { caption_ = c; }
    // Only the requested size is recorded; caption and font stay as they were.
    void fitCaption(double smallestPoints) override { fittedDownTo = smallestPoints; }
    // Empty until fitCaption is called, which lets a test tell "never fitted" from any size.
    std::optional<double> fittedDownTo;
};

class FakeTextBox : public FakeControl<TextBox> {
public:
    using FakeControl::FakeControl;
    std::string text() const override { return text_; }
    // The program may set the text at any time; the read-only and enabled flags only hold back
    // type().
    void setText(const std::string& t) override { text_ = t; }
    void setReadOnly(bool r) override { readOnly = r; }
    // The user types over the whole text.
    void type(const std::string& t)
    {
        if (!readOnly && enabled_)
            text_ = t;
    }
    bool readOnly = false;

private:
    std::string text_;
};

class FakeCommandButton : public FakeControl<CommandButton> {
public:
    using FakeControl::FakeControl;
    // Not part of the interface, so a test must hold the control as FakeCommandButton to read it.
    std::string caption() const { return caption_; }
    void onClick(std::function<void()> h) override { click_ = std::move(h); }
    void click()
    {
        // A disabled button swallows the click, so a test can prove that disabling it really stops
        // the action.
        if (click_ && enabled_)
            click_();
    }

private:
    std::function<void()> click_;
};

class FakeOptionButton : public FakeControl<OptionButton> {
public:
    using FakeControl::FakeControl;
    bool value() const override { return value_; }
    // Selecting a button clears the others in its group and runs its own click handler, but only
    // when it was not selected before. With A selected, B.setValue(true) clears A silently and
    // runs B's handler once; a second call runs nothing. Passing false clears this button alone,
    // without a handler, and may leave the group with no selection.
    void setValue(bool selected) override
    {
        if (!selected) {
            value_ = false;
            return;
        }
        // The others are cleared directly through value_, not setValue, so their handlers do not
        // run. A button that was never put in a shared group finds an empty list here and is still
        // selected below.
        for (FakeOptionButton* o : *group)
            if (o != this)
                o->value_ = false;
        // The old value is kept and the new one stored before the handler runs, so the handler
        // already sees the finished selection.
        const bool was = value_;
        value_ = true;
        if (!was && click_)
            click_();
    }
    void onClick(std::function<void()> h) override { click_ = std::move(h); }
    // The user picks this one.
    void click()
    {
        // Takes the same path as a selection made by the program, so both run the handler under
        // the same condition.
        if (enabled_)
            setValue(true);
    }
    // The buttons of the same parent, this one included.
    std::shared_ptr<std::vector<FakeOptionButton*>> group = std::make_shared<std::vector<FakeOptionButton*>>();

private:
    bool value_ = false;
    std::function<void()> click_;
};

class FakeCheckBox : public FakeControl<CheckBox> {
public:
    using FakeControl::FakeControl;
    int16_t value() const override { return value_; }
    // Any value is kept as given, including 2 for the greyed state, and no handler is run.
    void setValue(int16_t v) override { value_ = v; }
    // The user's click: ticked unticks, unticked or greyed ticks.
    void click()
    {
        // From 1 the box goes to 0; from 0 or 2 it goes to 1, so a user's click can never produce
        // the greyed state.
        if (enabled_)
            value_ = value_ == 1 ? 0 : 1;
    }

private:
    int16_t value_ = 0;
};

class FakeGaugePanel : public FakeMouseControl<GaugePanel> {
public:
    using FakeMouseControl::FakeMouseControl;
    int fillPercent() const override { return percent_; }
    // Out-of-range values are held at the ends: 150 is stored as 100 and -5 as 0.
    void setFillPercent(int p) override { percent_ = std::clamp(p, 0, 100); }
    Colour fillColor() const override { return colour_; }
    void setFillColor(Colour c) override { colour_ = c; }

private:
    int percent_ = 0;
    Colour colour_ = 0x00FF0000;
};

class FakePictureBox : public FakeControl<PictureBox> {
public:
    using FakeControl::FakeControl;
    void Cls() override { printed_.clear(); }
    // Output is appended until Cls clears it. A number that is not negative gets a space where the
    // minus sign would stand, so printing 5 and then -3 gives " 5-3".
    void Print(int n) override { printed_ += (n >= 0 ? " " : "") + std::to_string(n); }
    std::string printed() const override { return printed_; }

private:
    std::string printed_;
};

// One template serves the frame, shape and line fakes, which add nothing to FakeControl but a way
// to read the caption.
template <typename Interface>
class FakeDecoration : public FakeControl<Interface> {
public:
    using FakeControl<Interface>::FakeControl;
    // The explicit this-> is required: caption_ lives in a base that depends on the template
    // parameter, where an unqualified name is not looked up.
    std::string caption() const { return this->caption_; }
};
using FakeFrame = FakeDecoration<Frame>;
using FakeShape = FakeDecoration<Shape>;
using FakeLine = FakeDecoration<Line>;

// A file list over a scripted folder map (folder -> names, folder -> error).
class FakeFileListBox : public FakeControl<FileListBox> {
public:
    // The log is optional and goes straight to the inner file list. addFileListBox passes none, so
    // lists made by a window do not log their calls.
    FakeFileListBox(const ControlRow& row, Control* parent, CallLog* log = nullptr)
        : FakeControl(row, parent), files(log)
    {
        files.setPattern("*");
    }

    // Path, pattern, entries and selection all live in the inner FakeFileList; this class only
    // forwards to it and adds the mouse handler.
    void setPath(const std::string& p) override { files.setPath(p); }
    std::string path() const override { return files.path(); }
    void setPattern(const std::string& p) override { files.setPattern(p); }
    std::string pattern() const override { return files.pattern(); }
    int listCount() const override { return files.listCount(); }
    std::string list(int i) const override { return files.list(i); }
    int listIndex() const override { return files.listIndex(); }
    void setListIndex(int i) override { files.setListIndex(i); }
    void onMouseDown(MouseHandler h) override { down_ = std::move(h); }

    // The user presses on entry `index`: the selection moves there first.
    void press(int index, int Button = mouse::Left, int Shift = 0)
    {
        // An index outside the list leaves the selection alone, but the handler still runs, like a
        // press on the blank area below the entries.
        if (index >= 0 && index < listCount())
            files.setListIndex(index);
        if (down_)
            down_(Button, Shift);
    }

    // Public so that a test can script folders and errors on it directly.
    FakeFileList files;

private:
    MouseHandler down_;
};

// A directory list over a scripted tree: folder -> subfolder names (full
// paths are folder + "/" + name), folder -> error.
class FakeDirListBox : public FakeControl<DirListBox> {
public:
    using FakeControl::FakeControl;

    // A scripted error wins over the tree, and a folder missing from the tree is reported as not
    // found. Both throw before anything changes, so a failed call leaves path, selection and
    // handler untouched.
    void setPath(const std::string& p) override
    {
        if (auto e = errors.find(p); e != errors.end())
            throw NumberedError(e->second, p);
        if (!tree.count(p))
            throw NumberedError(error::PathNotFound, p);
        // Compared before path_ is overwritten. Setting the same folder again clears the selection
        // but does not run the handler.
        const bool changed = p != path_;
        path_ = p;
        index_ = -1;
        // The handler runs last, so it sees the new path and the cleared selection.
        if (changed && handler_)
            handler_();
    }
    std::string path() const override { return path_; }
    // A path that is not in the tree, such as the empty one before the first setPath, counts as
    // having no subfolders.
    int listCount() const override
    {
        auto it = tree.find(path_);
        return it == tree.end() ? 0 : int(it->second.size());
    }
    std::string list(int index) const override
    {
        // Index -1 is the open folder itself, 0 and up are its subfolders, and -2 and below are
        // its ancestors, nearest first.
        if (index == -1)
            return path_;
        // The root is dropped before joining, so "pics" under "/" gives "/pics" and not "//pics".
        if (index >= 0 && index < listCount())
            return (path_ == "/" ? "" : path_) + "/" + tree.at(path_)[size_t(index)];
        if (index < -1) {
            std::string p = path_;
            // Takes one step up for each index below -1. From "/a/b", -2 gives "/a", -3 gives "/",
            // and -4 finds no parent left and returns an empty text.
            for (int up = -1; up > index; --up) {
                if (p == "/" || p.empty())
                    return {};
                const auto slash = p.find_last_of('/');
                // A slash at position 0 means that the parent is the root, where cutting the text
                // before the slash would leave nothing.
                p = slash == 0 ? "/" : p.substr(0, slash);
            }
            return p;
        }
        return {};
    }
    int listIndex() const override { return index_; }
    void setChangeHandler(std::function<void()> h) override { handler_ = std::move(h); }

    // The user double-clicks entry `index` and the list opens it.
    void open(int index)
    {
        // The picked entry is marked first; a successful setPath then clears it to -1. When
        // setPath throws, the mark stays on the entry that could not be opened.
        index_ = index;
        setPath(list(index));
    }

    std::map<std::string, std::vector<std::string>> tree;
    std::map<std::string, int> errors;

private:
    std::string path_;
    int index_ = -1;
    std::function<void()> handler_;
};

// A drive list over scripted roots, "/" first.
class FakeDriveListBox : public FakeControl<DriveListBox> {
public:
    using FakeControl::FakeControl;

    // The longest root that begins the path wins: with roots "/" and "/mnt/usb", the path
    // "/mnt/usb/x" selects the second. A path that matches no root selects entry 0.
    void setDrive(const std::string& p) override
    {
        int best = 0;
        size_t bestLength = 0;
        // The comparison is strict, so the first of two equal roots is kept. The comma puts both
        // assignments under the one condition.
        for (size_t i = 0; i < roots.size(); ++i)
            if (p.rfind(roots[i], 0) == 0 && roots[i].size() > bestLength)
                best = int(i), bestLength = roots[i].size();
        select(best);
    }
    std::string drive() const override { return list(selected_); }
    int listCount() const override { return int(roots.size()); }
    std::string list(int i) const override
    {
        return i >= 0 && i < int(roots.size()) ? roots[size_t(i)] : std::string();
    }
    int listIndex() const override { return selected_; }
    void setChangeHandler(std::function<void()> h) override { handler_ = std::move(h); }

    // The user picks entry `index`.
    void choose(int index) { select(index); }

    // A test extends this list, for example from the onDriveList hook, before code looks for a
    // drive in it.
    std::vector<std::string> roots{"/"};

private:
    // Shared by setDrive and choose, so a change made by the program runs the handler just like
    // one made by the user. Picking the current entry again runs nothing.
    void select(int index)
    {
        const bool changed = index != selected_;
        selected_ = index;
        if (changed && handler_)
            handler_();
    }
    int selected_ = 0;
    std::function<void()> handler_;
};

// A window that keeps its controls by name.
class FakeWindow : public Window {
public:
    // The caption is read from this->traits because the parameter has already been moved from.
    // That works only while the member traits is declared before caption_, since members are
    // initialised in declaration order.
    explicit FakeWindow(WindowTraits traits, WindowHandle handle, CallLog* log = nullptr)
        : traits(std::move(traits)), caption_(this->traits.caption), handle_(handle), log_(log)
    {
    }

    WindowHandle handle() override { return handle_; }
    std::string caption() const override { return caption_; }
    void setCaption(const std::string& c) override { caption_ = c; }
    void setBackColour(Colour c) override { back = c; }
    double devicePixelRatio() const override { return pixelRatio; }
    int clientWidth() const override { return width_; }
    int clientHeight() const override { return height_; }
    void setClientSize(int w, int h) override
    {
        width_ = w;
        height_ = h;
    }
    bool visible() const override { return visible_; }
    void show() override
    {
        if (!visible_ && shownAt.caption == "-")
            shownAt = {width_, height_, caption_};
        visible_ = true;
        note("show");
    }
    void hide() override
    {
        visible_ = false;
        note("hide");
    }
    // The client size and caption the window first appeared with.
    struct FirstShow {
        int width = -1, height = -1;
        std::string caption = "-";
    } shownAt;
    // Up, the activation, then what the test plays while the window is
    // modal; returns at once, as a hidden window would.
    void showModal() override
    {
        visible_ = true;
        ++modalRuns;
        note("showModal");
        if (activate_)
            activate_();
        if (whileModal)
            whileModal(*this);
    }
    void onActivate(std::function<void()> h) override { activate_ = std::move(h); }
    void onCloseRequest(std::function<void()> h) override { close_ = std::move(h); }
    void onMove(std::function<void()> h) override { move_ = std::move(h); }
    void setTabOrder(const std::vector<Control*>& order) override { tabOrder = order; }

    // The user or another program asks the window to close.
    void requestClose()
    {
        // Only the handler runs. Whether the window then hides is up to that handler.
        if (close_)
            close_();
    }
    // The window has moved (the test has moved it in the window system).
    void moved()
    {
        if (move_)
            move_();
    }

    // The add methods return the interface type to the code that builds the window; a test gets
    // the same object back as its fake through control().
    Label& addLabel(const ControlRow& r, Control* p) override { return add<FakeLabel>(r, p); }
    CommandButton& addCommandButton(const ControlRow& r, Control* p) override { return add<FakeCommandButton>(r, p); }
    Frame& addFrame(const ControlRow& r, Control* p) override { return add<FakeFrame>(r, p); }
    TextBox& addTextBox(const ControlRow& r, Control* p) override { return add<FakeTextBox>(r, p); }
    OptionButton& addOptionButton(const ControlRow& r, Control* p) override
    {
        // The button starts with a private, empty group, which is exchanged below for the one
        // shared by its parent.
        auto& o = add<FakeOptionButton>(r, p);
        // One group per parent, as option buttons group on their container.
        auto& group = groups_[p];
        // The map lookup creates an empty pointer for a new parent, so the first button on each
        // parent makes the group and later ones join it.
        if (!group)
            group = std::make_shared<std::vector<FakeOptionButton*>>();
        group->push_back(&o);
        o.group = group;
        return o;
    }
    Shape& addShape(const ControlRow& r, Control* p) override { return add<FakeShape>(r, p); }
    CheckBox& addCheckBox(const ControlRow& r, Control* p) override { return add<FakeCheckBox>(r, p); }
    Line& addLine(const ControlRow& r, Control* p) override { return add<FakeLine>(r, p); }
    PictureBox& addPictureBox(const ControlRow& r, Control* p) override { return add<FakePictureBox>(r, p); }
    GaugePanel& addGaugePanel(const ControlRow& r, Control* p) override { return add<FakeGaugePanel>(r, p); }
    FileListBox& addFileListBox(const ControlRow& r, Control* p) override
    {
        auto& f = add<FakeFileListBox>(r, p);
        // The hook runs before the caller gets the list, so scripted folders are in place before
        // the building code sets a path. The directory and drive lists do the same.
        if (onFileList)
            onFileList(f);
        return f;
    }
    DirListBox& addDirListBox(const ControlRow& r, Control* p) override
    {
        auto& d = add<FakeDirListBox>(r, p);
        if (onDirList)
            onDirList(d);
        return d;
    }
    DriveListBox& addDriveListBox(const ControlRow& r, Control* p) override
    {
        auto& d = add<FakeDriveListBox>(r, p);
        if (onDriveList)
            onDriveList(d);
        return d;
    }

    // The named control as its fake; throws when there is none of that kind.
    template <typename T>
    T& control(const std::string& name) const
    {
        // Name and kind must both match: a control of that name but another kind is passed over
        // and the search goes on. A misspelt name ends in the exception rather than a null
        // pointer.
        for (const auto& c : controls_)
            if (c->name() == name)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return *t;
        throw std::logic_error("no fake control " + name);
    }
    // Names in the order they were created.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& c : controls_)
            n.push_back(c->name());
        return n;
    }

    // Set before the window is built, to script the lists as they are made.
    std::function<void(FakeFileListBox&)> onFileList;
    std::function<void(FakeDirListBox&)> onDirList;
    std::function<void(FakeDriveListBox&)> onDriveList;
    // Plays the user inside showModal, for example by clicking a button on the window it is given.
    // It stays set, so it runs again on each later showModal.
    std::function<void(FakeWindow&)> whileModal;

    WindowTraits traits;
    std::optional<Colour> back;
    // Points into controls_, so it is valid only as long as the window lives.
    std::vector<Control*> tabOrder;
    int modalRuns = 0;
    double pixelRatio = 1;

private:
    // Puts the new control under the window's ownership and returns a reference. The object sits
    // on the heap, so the reference stays valid when the vector grows and moves its pointers.
    template <typename T>
    T& add(const ControlRow& row, Control* parent)
    {
        auto c = std::make_unique<T>(row, parent);
        T& ref = *c;
        controls_.push_back(std::move(c));
        return ref;
    }
    // Entries take the form "<window name>.show"; without a log the call does nothing.
    void note(const std::string& what)
    {
        if (log_)
            log_->push_back(traits.name + "." + what);
    }

    std::string caption_;
    WindowHandle handle_;
    CallLog* log_;
    int width_ = 0, height_ = 0;
    bool visible_ = false;
    std::function<void()> activate_, close_, move_;
    // Owns the controls in creation order, which is the order names() reports.
    std::vector<std::unique_ptr<Control>> controls_;
    // Keyed by the parent pointer, so buttons on different frames do not clear each other.
    std::map<Control*, std::shared_ptr<std::vector<FakeOptionButton*>>> groups_;
};

// A timer without a clock: time passes only when a test calls fire(). The interval is recorded for
// checking and has no effect on the ticks.
class FakeTimer : public Timer {
public:
    void setInterval(int ms) override { interval = ms; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool e) override { enabled_ = e; }
    void onTimer(std::function<void()> h) override { tick_ = std::move(h); }
    // One tick, as the interval passing would give it.
    void fire()
    {
        // A tick on a disabled timer is dropped, so a test can call fire() to prove that a
        // countdown has stopped.
        if (enabled_ && tick_)
            tick_();
    }
    int interval = 0;

private:
    bool enabled_ = false;
    std::function<void()> tick_;
};

// Hands out fake windows (handles 1, 2, ...) and timers, and keeps them for
// the test.
class FakeToolkit : public Toolkit {
public:
    explicit FakeToolkit(CallLog* log = nullptr) : log_(log) {}

    std::unique_ptr<Window> makeWindow(const WindowTraits& traits) override
    {
        // The handle is the number of windows made so far plus one, so the first window gets 1 and
        // handles do not repeat within one toolkit.
        auto w = std::make_unique<FakeWindow>(traits, WindowHandle(windows.size() + 1), log_);
        // Runs before the caller has the window, so hooks such as onFileList can be set before the
        // first control is added.
        if (beforeBuild)
            beforeBuild(*w);
        // The caller becomes the owner; the toolkit keeps only a bare pointer, which is valid as
        // long as the caller keeps the window. Timers are handled the same way.
        windows.push_back(w.get());
        return w;
    }
    std::unique_ptr<Timer> makeTimer() override
    {
        auto t = std::make_unique<FakeTimer>();
        timers.push_back(t.get());
        return t;
    }
    // There is no event loop: the call is counted and returns 0 at once, and the test drives the
    // handlers itself.
    int run() override
    {
        ++runs;
        return 0;
    }
    void quit() override { ++quits; }

    // The window of that name, as made; throws when none was.
    FakeWindow& window(const std::string& name) const
    {
        // The first window made under a name wins. The search reads each window it passes, so
        // those must still exist.
        for (FakeWindow* w : windows)
            if (w->traits.name == name)
                return *w;
        throw std::logic_error("no fake window " + name);
    }

    // Runs on each window before its controls are built.
    std::function<void(FakeWindow&)> beforeBuild;
    std::vector<FakeWindow*> windows;
    std::vector<FakeTimer*> timers;
    int runs = 0, quits = 0;

private:
    CallLog* log_;
};

// Fixed answers that do not depend on the locale of the machine; a test changes the public fields
// to try other separators or day names.
class FakeLocaleFormat : public LocaleFormat {
public:
    std::string dateSeparator() override { return date; }
    std::string timeSeparator() override { return time; }
    // Days count from 1, Monday, to 7, Sunday, so 1 reads days[0]; any other number gives an empty
    // text. A replacement for days must keep seven entries.
    std::string shortDayName(int d) override { return d >= 1 && d <= 7 ? days[size_t(d - 1)] : std::string(); }
    std::string groupSeparator() override { return group; }

    std::string date = "/", time = ":", group = ",";
    std::vector<std::string> days{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
};

}  // namespace tapisto::testing
