// SPDX-License-Identifier: MIT
#include "platform/qt/file_list_box.h"

#include <QFile>
#include <QMouseEvent>

namespace tapisto {

QtFileListBox::QtFileListBox(const FolderListing& listing, QWidget* parent)
    : QListWidget(parent), listing_(listing)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void QtFileListBox::setPath(const std::string& path)
{
    // List first: a folder that cannot be read leaves everything as it was.
    std::vector<std::string> names = listing_.matchingFiles(path, pattern_);
    path_ = path;
    fill(names);
}

std::string QtFileListBox::path() const
{
    return path_;
}

void QtFileListBox::setPattern(const std::string& pattern)
{
    if (path_.empty()) {
        pattern_ = pattern;
        return;
    }
    std::vector<std::string> names = listing_.matchingFiles(path_, pattern);
    pattern_ = pattern;
    fill(names);
}

std::string QtFileListBox::pattern() const
{
    return pattern_;
}

int QtFileListBox::listCount() const
{
    return static_cast<int>(names_.size());
}

std::string QtFileListBox::list(int index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return names_[static_cast<size_t>(index)];
}

int QtFileListBox::listIndex() const
{
    return currentRow();
}

void QtFileListBox::setListIndex(int index)
{
    if (index == -1) {
        setCurrentRow(-1);
        clearSelection();
    } else if (index >= 0 && index < listCount()) {
        setCurrentRow(index);
    }
}

void QtFileListBox::fill(const std::vector<std::string>& names)
{
    // Names are kept as the bytes the folder gave, so list(i) opens the same
    // file even when its name is not valid UTF-8; the row shows it decoded.
    names_ = names;
    clear();
    for (const std::string& n : names_)
        addItem(QFile::decodeName(QByteArray(n.data(), qsizetype(n.size()))));
    setCurrentRow(-1);
}

void QtFileListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    emit mousePressed();
}

}  // namespace tapisto
