// SPDX-License-Identifier: MIT
#include "platform/qt/drive_list_box.h"

#include "platform/qt/accessible.h"

#include "platform/common/numbered_error.h"

#include <QFile>
#include <QSignalBlocker>

#include <algorithm>

namespace tapisto {

namespace {

// Keeps a combo box of volume roots in step with a selected drive. A path is made full and matched
// to the longest root that holds it, and that root's index is selected. roots_ and the rows share
// one order, so an index means the same in both, while selected_ holds the drive settled on. User
// picks and setDrive go through select(), whose result decides whether handler_ runs;
// setVolumeRoots compares root paths instead.
bool isPrefix(const std::string& root, const std::string& path)
{
    if (path.compare(0, root.size(), root) != 0)
        return false;
    // "/media/usb" holds "/media/usb/x" but not "/media/usb2".
    return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

}  // namespace

QtDriveListBox::QtDriveListBox(const FolderListing& listing, QWidget* parent)
    : QtDriveListBox(listing, listing.drives(), parent)
{
}

QtDriveListBox::QtDriveListBox(const FolderListing& listing, std::vector<std::string> roots,
                               QWidget* parent)
    : QComboBox(parent), listing_(listing)
{
    roots_ = {"/"};
    addItem("/");
    setVolumeRoots(std::move(roots));
    setDrive(".");
    // Connected after the first fill and selection, so building the control announces nothing.
    connect(this, &QComboBox::currentTextChanged, this,
            [this](const QString& entry) { announceValueChange(this, entry); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (select(index) && handler_)
            handler_();
    });
}

void QtDriveListBox::setVolumeRoots(std::vector<std::string> roots)
{
    std::vector<std::string> cleaned;
    for (const std::string& r : roots) {
        // Only absolute roots mean a volume; "/" is added once below.
        if (r.empty() || r.front() != '/')
            continue;
        std::string root = listing_.fullPath(r);
        if (root != "/")
            cleaned.push_back(std::move(root));
    }
    // unique drops only equal neighbours, hence the sort. "/" was skipped above, so inserting it
    // here puts it at index 0 exactly once.
    std::sort(cleaned.begin(), cleaned.end());
    cleaned.erase(std::unique(cleaned.begin(), cleaned.end()), cleaned.end());
    cleaned.insert(cleaned.begin(), "/");

    // Read before roots_ is replaced, because drive() looks selected_ up in it.
    const std::string previous = drive();
    roots_ = std::move(cleaned);
    {
        // The entries are rebuilt under a blocker: only select() reports a
        // change of drive.
        const QSignalBlocker blocker(this);
        clear();
        for (const std::string& r : roots_)
            addItem(QFile::decodeName(QByteArray(r.data(), qsizetype(r.size()))));
        selected_ = -1;
    }
    const int index = volumeOf(previous);
    selected_ = index;
    setCurrentIndex(index);
    // Paths are compared, not indexes: a new root sorted ahead moves the drive's index without
    // changing the drive.
    if (list(index) != previous && handler_)
        handler_();
}

void QtDriveListBox::setDrive(const std::string& path)
{
    if (select(volumeOf(path)) && handler_)
        handler_();
}

std::string QtDriveListBox::drive() const
{
    return list(selected_);
}

int QtDriveListBox::listCount() const
{
    return static_cast<int>(roots_.size());
}

std::string QtDriveListBox::list(int index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return roots_[static_cast<size_t>(index)];
}

int QtDriveListBox::listIndex() const
{
    return selected_;
}

void QtDriveListBox::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

int QtDriveListBox::volumeOf(const std::string& path) const
{
    if (path.empty())
        return 0;
    std::string full;
    try {
        full = listing_.fullPath(path);
    } catch (const NumberedError&) {
        return 0;
    }
    int best = 0;
    // With "/", "/media" and "/media/usb", the path "/media/usb/x" ends on index 2 and
    // "/media/usb2" on index 1.
    for (int i = 1; i < listCount(); ++i) {
        const std::string& root = roots_[static_cast<size_t>(i)];
        if (root.size() > roots_[static_cast<size_t>(best)].size() && isPrefix(root, full))
            best = i;
    }
    return best;
}

bool QtDriveListBox::select(int index)
{
    if (index < 0 || index >= listCount())
        return false;
    if (currentIndex() != index)
        setCurrentIndex(index);
    // Checked against selected_, since on a user's pick the combo already stands at the new index
    // when activated arrives.
    if (index == selected_)
        return false;
    selected_ = index;
    return true;
}

}  // namespace tapisto
