// SPDX-License-Identifier: MIT
#pragma once

// The file, directory and drive lists as native list and combo boxes over
// the folder listing they are given (the Win32 one, Win32FolderListing).

#include <vector>

#include "platform/common/dir_rows.h"
#include "platform/lists/folder_listing.h"
#include "platform/win32/win32_control_core.h"

namespace tapisto::win32 {

// Starts with no folder (empty path, no entries) and the pattern "*".
class Win32FileListBox : public Win32Control<FileListBox> {
public:
    Win32FileListBox(const ControlRow& row, ControlCore* parent, HWND parentWindow, const FolderListing& listing);

    // Lists first: a folder that cannot be listed throws and changes nothing.
    void setPath(const std::string& path) override;
    std::string path() const override { return path_; }
    void setPattern(const std::string& pattern) override;
    std::string pattern() const override { return pattern_; }
    int listCount() const override { return int(names_.size()); }
    std::string list(int index) const override;
    int listIndex() const override;
    // -1 clears the selection; other values outside the list are ignored.
    void setListIndex(int index) override;
    void onMouseDown(MouseHandler handler) override { down_ = std::move(handler); }

    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void fill(std::vector<std::string> names);

    const FolderListing& listing_;
    std::string path_;
    std::string pattern_ = "*";
    std::vector<std::string> names_;
    MouseHandler down_;
};

// The ancestors of the open directory from the drive's root down, the open
// directory, then its subdirectories. Starts on the current directory.
class Win32DirListBox : public Win32Control<DirListBox> {
public:
    Win32DirListBox(const ControlRow& row, ControlCore* parent, HWND parentWindow, const FolderListing& listing);

    // A drive's entry ("c: [label]") opens that drive's current directory.
    // Setting the open directory again relists it but runs no handler.
    void setPath(const std::string& path) override;
    std::string path() const override { return rows_.path; }
    int listCount() const override { return rows_.count(); }
    std::string list(int index) const override;
    int listIndex() const override;
    void setChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

    bool onCommand(WORD code) override;

private:
    bool open(const std::string& path);
    void fill();

    const FolderListing& listing_;
    DirRows rows_;
    std::function<void()> handler_;
};

// The drives of GetLogicalDriveStrings, each as "c:" and, for a fixed drive,
// its label: "c: [SYSTEM]". Starts on the current directory's drive.
class Win32DriveListBox : public Win32Control<DriveListBox> {
public:
    Win32DriveListBox(const ControlRow& row, ControlCore* parent, HWND parentWindow, const FolderListing& listing);

    // Selects the drive whose letter `path` starts with ("D:\x" selects d:);
    // a path without a drive letter changes nothing.
    void setDrive(const std::string& path) override;
    std::string drive() const override { return list(selected_); }
    int listCount() const override { return int(entries_.size()); }
    std::string list(int index) const override;
    int listIndex() const override { return selected_; }
    void setChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

    bool onCommand(WORD code) override;

    // The entry text of a drive root ("C:\" gives "c:" or "c: [label]").
    static std::string entryOf(const std::string& root);

private:
    bool select(int index);

    const FolderListing& listing_;
    std::vector<std::string> entries_;
    int selected_ = -1;
    std::function<void()> handler_;
};

}  // namespace tapisto::win32
