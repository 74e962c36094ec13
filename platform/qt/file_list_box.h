// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

#include "platform/lists/file_list.h"
#include "platform/lists/folder_listing.h"

namespace tapisto {

// The file list control: the matching files of one folder, one a row, read
// through `listing`. Starts with no folder (empty path, no entries) and the pattern "*".
class QtFileListBox : public QListWidget, public FileList {
    Q_OBJECT

public:
    explicit QtFileListBox(const FolderListing& listing, QWidget* parent = nullptr);

    void setPath(const std::string& path) override;
    std::string path() const override;
    // Relists the current folder; on failure throws and keeps the old pattern
    // and entries.
    void setPattern(const std::string& pattern) override;
    std::string pattern() const override;
    int listCount() const override;
    std::string list(int index) const override;
    int listIndex() const override;
    // -1 clears the selection; other values outside the list are ignored.
    void setListIndex(int index) override;

signals:
    // A mouse button went down on the list, after the list has moved its
    // selection to the entry under the pointer.
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fill(const std::vector<std::string>& names);

    const FolderListing& listing_;
    std::string path_;
    std::string pattern_ = "*";
    std::vector<std::string> names_;
};

}  // namespace tapisto
