// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

#include "platform/lists/drive_list.h"
#include "platform/lists/folder_listing.h"

#include <string>
#include <vector>

namespace tapisto {

// The drive list control: the roots of the mounted volumes, "/" first and
// the rest sorted, each entry showing its bare root path. Starts on the
// volume that holds the process's current directory.
class QtDriveListBox : public QComboBox, public DriveList {
    Q_OBJECT

public:
    // Lists the drives of `listing`.
    explicit QtDriveListBox(const FolderListing& listing, QWidget* parent = nullptr);
    // Lists the given roots instead, so tests need no real mounts.
    QtDriveListBox(const FolderListing& listing, std::vector<std::string> roots,
                   QWidget* parent = nullptr);

    // Replaces the roots: cleaned, de-duplicated, "/" always there and first.
    // Keeps the selected drive where it is still listed, otherwise selects the
    // volume that holds it; runs the handler when that changes the drive.
    void setVolumeRoots(std::vector<std::string> roots);

    // A path that is empty or that no root is a prefix of selects "/".
    // Relative paths are taken against the current directory.
    void setDrive(const std::string& path) override;
    std::string drive() const override;
    int listCount() const override;
    std::string list(int index) const override;
    int listIndex() const override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    // The index of the root that is the longest whole-component prefix of
    // `path`; 0 ("/") when none is.
    int volumeOf(const std::string& path) const;
    // Selects `index`; whether the drive changed.
    bool select(int index);

    const FolderListing& listing_;
    std::vector<std::string> roots_;
    int selected_ = 0;
    std::function<void()> handler_;
};

}  // namespace tapisto
