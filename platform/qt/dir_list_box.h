// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

#include "platform/lists/dir_list.h"
#include "platform/common/dir_rows.h"
#include "platform/lists/folder_listing.h"

#include <string>
#include <vector>

namespace tapisto {

// The directory list control: the ancestors of the open directory from "/"
// down, the open directory, then its subdirectories, one a row, read through
// `listing`. Starts on the process's current directory (empty when that
// cannot be listed).
class QtDirListBox : public QListWidget, public DirList {
    Q_OBJECT

public:
    explicit QtDirListBox(const FolderListing& listing, QWidget* parent = nullptr);

    // Setting the open directory again relists it and selects it (-1), but
    // runs no handler.
    void setPath(const std::string& path) override;
    std::string path() const override;
    int listCount() const override;
    std::string list(int index) const override;
    int listIndex() const override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    // Lists and shows `path`; whether the open directory changed. Throws
    // NumberedError and keeps everything when `path` cannot be listed.
    bool open(const std::string& path);
    void openRow(int row);
    void fill();

    const FolderListing& listing_;
    DirRows rows_;  // the ancestors from "/" down
    std::function<void()> handler_;
};

}  // namespace tapisto
