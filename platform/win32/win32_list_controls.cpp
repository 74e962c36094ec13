// SPDX-License-Identifier: MIT
#include "platform/win32/win32_list_controls.h"

#include "platform/common/numbered_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_listing.h"

#include <cwctype>

namespace tapisto::win32 {

namespace {

// The window property in which subclass() keeps a list box's previous window procedure and from
// which listProc reads it back to forward messages.
constexpr wchar_t OriginalProc[] = L"TapistoOriginalProc";

// Native list boxes send their mouse presses to themselves, not the parent:
// a subclass passes them to the control's core.
LRESULT CALLBACK listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(hwnd, OriginalProc));
    LRESULT result = 0;
    if (ControlCore* core = ControlCore::of(hwnd)) {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // The list moves its selection first.
            result = CallWindowProcW(original, hwnd, message, wParam, lParam);
            // The core's return value is dropped: the list has already handled the press and must
            // not get it a second time. Since result goes by reference, a core can still replace
            // what the list answered.
            core->onMessage(message, wParam, lParam, result);
            return result;
        default:
            break;
        }
    }
    return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

void subclass(HWND hwnd)
{
    // The property has to be in place before the procedure is swapped: from the swap on, messages
    // enter listProc, which needs the saved procedure to forward them.
    SetPropW(hwnd, OriginalProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc));
}

void addString(HWND list, const std::string& text)
{
    // SendMessageW returns only after the list has copied the text (LBS_HASSTRINGS), so the
    // temporary wide string lives long enough.
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

std::string lastComponent(const std::string& full)
{
    const std::string root = rootOf(full);
    // The test is <= because rootOf adds the backslash that a bare share lacks: "\\srv\share" is
    // shorter than its root "\\srv\share\". A root is shown whole, while "C:\a\b" gives "b".
    if (full.size() <= root.size())
        return root;
    return full.substr(full.find_last_of("\\/") + 1);
}

// "c:" or "c: [label]": a drive's entry, which the directory list opens as
// that drive's current directory.
bool isDriveEntry(const std::string& text)
{
    // The third character decides: "c: [DATA]" is an entry, "c:\x" is an ordinary path.
    return text.size() >= 2 && text[1] == ':' && std::iswalpha(static_cast<unsigned char>(text[0]))
           && (text.size() == 2 || text[2] == ' ');
}

}  // namespace

Win32FileListBox::Win32FileListBox(const ControlRow& row, ControlCore* parent, HWND parentWindow,
                   const FolderListing& listing)
    : Win32Control(row, parent), listing_(listing)
{
    // Without LBS_SORT the rows stay in the order they are added, so a row number is also an index
    // into names_.
    create(parentWindow, L"LISTBOX",
           WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
           WS_EX_CLIENTEDGE, L"");
    subclass(hwnd_);
}

void Win32FileListBox::setPath(const std::string& path)
{
    std::vector<std::string> names = listing_.matchingFiles(path, pattern_);
    path_ = path;
    fill(std::move(names));
}

void Win32FileListBox::setPattern(const std::string& pattern)
{
    // With no folder open there is nothing to list; the pattern is kept for the next setPath().
    if (path_.empty()) {
        pattern_ = pattern;
        return;
    }
    // Lists with the new pattern before storing it, so that a throw leaves pattern_ matching the
    // names still shown.
    std::vector<std::string> names = listing_.matchingFiles(path_, pattern);
    pattern_ = pattern;
    fill(std::move(names));
}

std::string Win32FileListBox::list(int index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return names_[size_t(index)];
}

int Win32FileListBox::listIndex() const
{
    const LRESULT i = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? -1 : int(i);
}

void Win32FileListBox::setListIndex(int index)
{
    if (index == -1 || (index >= 0 && index < listCount()))
        SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(index), 0);
}

void Win32FileListBox::fill(std::vector<std::string> names)
{
    names_ = std::move(names);
    // Redrawing is off while the rows are replaced, so the list does not repaint for each one.
    // Switching it back on does not repaint the rows by itself, hence the InvalidateRect at the
    // end.
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    for (const std::string& n : names_)
        addString(hwnd_, n);
    SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(-1), 0);
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Reached through listProc after the native list has handled the press, so a handler that reads
// listIndex() sees the newly pressed row. The second press of a double click arrives as
// WM_LBUTTONDBLCLK and counts as a left press too.
bool Win32FileListBox::onMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&)
{
    int button = 0;
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = mouse::Left; break;
    case WM_RBUTTONDOWN: button = mouse::Right; break;
    case WM_MBUTTONDOWN: button = mouse::Middle; break;
    default: return false;
    }
    if (down_) {
        const int shift = shiftOf(wParam);
        run([&] { down_(button, shift); });
    }
    return true;
}

Win32DirListBox::Win32DirListBox(const ControlRow& row, ControlCore* parent, HWND parentWindow,
                   const FolderListing& listing)
    : Win32Control(row, parent), listing_(listing)
{
    create(parentWindow, L"LISTBOX",
           WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
           WS_EX_CLIENTEDGE, L"");
    try {
        open(".");
    } catch (const NumberedError&) {
        // An unreadable current directory leaves the list empty until a
        // path is set.
    }
}

void Win32DirListBox::setPath(const std::string& path)
{
    // A NumberedError from open() goes on to the caller here, with the old directory still open; a
    // double click swallows it instead.
    if (open(path) && handler_)
        handler_();
}

std::string Win32DirListBox::list(int index) const
{
    return rows_.entry(index, joinPath);
}

int Win32DirListBox::listIndex() const
{
    const LRESULT row = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    // Row and index differ in this list, because ancestors and the open directory take rows as
    // well; rows_ translates between them.
    return rows_.indexOfRow(row == LB_ERR ? -1 : int(row));
}

bool Win32DirListBox::onCommand(WORD code)
{
    if (code != LBN_DBLCLK)
        return false;
    const LRESULT row = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR)
        return true;
    // A copy of the path, which matters because open() rewrites rows_.
    const std::string target = list(rows_.indexOfRow(int(row)));
    if (target.empty())
        return true;
    bool changed = false;
    try {
        changed = open(target);
    } catch (const NumberedError&) {
        // Gone or unreadable: stay on the open directory.
        return true;
    }
    // Double-clicking the directory that is already open relists it without running the handler.
    if (changed)
        run(handler_);
    return true;
}

// Makes `path` the open directory, refills the list and returns whether the directory differs from
// the one open before.
bool Win32DirListBox::open(const std::string& path)
{
    if (path.empty())
        throw NumberedError(error::PathNotFound, path);
    // "c: [DATA]" is cut to "c:", which resolves to that drive's current directory.
    const std::string target = listing_.fullPath(isDriveEntry(path) ? path.substr(0, 2) : path);
    // List first: a directory that cannot be read leaves everything as it was.
    std::vector<std::string> names = listing_.subdirectories(target);

    // Must be compared before rows_.path is overwritten. Case is ignored, so going from "C:\Work"
    // to "c:\work" is no change, though the new spelling is stored.
    const bool changed = CompareStringOrdinal(widen(target).c_str(), -1, widen(rows_.path).c_str(), -1,
                                              TRUE)
                         != CSTR_EQUAL;
    rows_.path = target;
    rows_.names = std::move(names);
    rows_.ancestors.clear();
    const std::string root = rootOf(target);
    // For "C:\a\b\c" the ancestors are "C:\", "C:\a" and "C:\a\b". The search starts after the
    // root so that its own backslashes are not taken for folder ends, and the last component gets
    // no entry because no separator follows it. A root has no ancestors.
    if (!root.empty() && target.size() > root.size()) {
        rows_.ancestors.push_back(root);
        for (size_t sep = target.find('\\', root.size()); sep != std::string::npos;
             sep = target.find('\\', sep + 1))
            rows_.ancestors.push_back(target.substr(0, sep));
    }
    fill();
    return changed;
}

// Adds the rows in the order rows_ counts them: ancestors, open directory, subdirectories. With
// "C:\a" open and a subdirectory x, the rows are "C:\", "a" indented by two spaces and "x" by
// four. The indent is for display only; paths are built from rows_, not read back from the rows.
void Win32DirListBox::fill()
{
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    std::string indent;
    for (const std::string& a : rows_.ancestors) {
        addString(hwnd_, indent + lastComponent(a));
        indent += "  ";
    }
    addString(hwnd_, indent + lastComponent(rows_.path));
    indent += "  ";
    for (const std::string& n : rows_.names)
        addString(hwnd_, indent + n);
    SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(rows_.rowOfIndex(-1)), 0);
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

Win32DriveListBox::Win32DriveListBox(const ControlRow& row, ControlCore* parent, HWND parentWindow,
                   const FolderListing& listing)
    : Win32Control(row, parent), listing_(listing)
{
    create(parentWindow, L"COMBOBOX", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, L"");
    for (const std::string& root : listing_.drives()) {
        entries_.push_back(entryOf(root));
        SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(entries_.back()).c_str()));
    }
    // The current directory may be longer than MAX_PATH: asked for its size.
    std::wstring cwd(GetCurrentDirectoryW(0, nullptr), L'\0');
    // The first call counts the terminating null and the second does not: for "C:\work" they
    // return 8 and 7, so this resize drops the null. A failed first call gives 0 and leaves cwd
    // empty.
    cwd.resize(cwd.empty() ? 0 : GetCurrentDirectoryW(DWORD(cwd.size()), cwd.data()));
    const std::string here = narrow(cwd);
    // Only the first two characters are compared, which leaves the label out. A current directory
    // on a share starts with "\\", matches no drive and falls through to the first entry.
    for (size_t i = 0; i < entries_.size() && selected_ < 0; ++i)
        if (here.size() >= 2 && CompareStringOrdinal(widen(here.substr(0, 2)).c_str(), 2,
                                                     widen(entries_[i].substr(0, 2)).c_str(), 2, TRUE)
                                    == CSTR_EQUAL)
            select(int(i));
    if (selected_ < 0 && !entries_.empty())
        select(0);
}

std::string Win32DriveListBox::entryOf(const std::string& root)
{
    std::string entry = root.substr(0, 2);
    if (!entry.empty())
        entry[0] = char(std::tolower(static_cast<unsigned char>(entry[0])));
    // Only a fixed drive is asked for its label: a floppy or a network
    // drive may take seconds to answer, or not be ready at all.
    const std::wstring wroot = widen(root);
    if (GetDriveTypeW(wroot.c_str()) == DRIVE_FIXED) {
        wchar_t label[MAX_PATH + 1] = {};
        // A failed call or an empty label leaves just the letter and colon.
        if (GetVolumeInformationW(wroot.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                  nullptr, 0)
            && label[0])
            entry += " [" + narrow(label) + "]";
    }
    return entry;
}

void Win32DriveListBox::setDrive(const std::string& path)
{
    if (path.size() < 2 || path[1] != ':')
        return;
    const wchar_t letter = wchar_t(std::towlower(static_cast<unsigned char>(path[0])));
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (wchar_t(std::towlower(static_cast<unsigned char>(entries_[i][0]))) == letter) {
            // The handler runs only if the selection moved; a letter that has no entry changes
            // nothing.
            if (select(int(i)) && handler_)
                handler_();
            return;
        }
    }
}

std::string Win32DriveListBox::list(int index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return entries_[size_t(index)];
}

// Brings the combo box and selected_ to `index` and returns whether selected_ changed. After a
// pick by the user the combo box is already there and only selected_ lags: with selected_ 0 and
// item 2 picked, CB_SETCURSEL is skipped, selected_ becomes 2 and the result is true.
bool Win32DriveListBox::select(int index)
{
    if (index < 0 || index >= listCount())
        return false;
    if (SendMessageW(hwnd_, CB_GETCURSEL, 0, 0) != index)
        SendMessageW(hwnd_, CB_SETCURSEL, WPARAM(index), 0);
    if (index == selected_)
        return false;
    selected_ = index;
    return true;
}

bool Win32DriveListBox::onCommand(WORD code)
{
    if (code != CBN_SELCHANGE)
        return false;
    const LRESULT index = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
    // Picking the selected drive again makes select() return false, so no handler runs.
    if (index != CB_ERR && select(int(index)))
        run(handler_);
    return true;
}

}  // namespace tapisto::win32
