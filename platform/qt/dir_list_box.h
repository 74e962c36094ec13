// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

#include "platform/dir_list.h"
#include "platform/dir_rows.h"

#include <string>
#include <vector>

namespace tapisto {

// `path` made absolute against the current directory and cleaned as
// QDir::cleanPath does ("//", "." and ".." resolved, no trailing "/"), kept
// as bytes so that names that are not valid UTF-8 survive. Throws
// NumberedError when a relative path meets an unreadable current directory.
std::string absoluteCleanPath(const std::string& path);

// The directory list control: the ancestors of the open directory from "/"
// down, the open directory, then its subdirectories, one a row. Starts on the
// process's current directory (empty when that cannot be listed).
class QtDirListBox : public QListWidget, public DirList {
    Q_OBJECT

public:
    explicit QtDirListBox(QWidget* parent = nullptr);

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

    DirRows rows_;  // the ancestors from "/" down
    std::function<void()> handler_;
};

}  // namespace tapisto
