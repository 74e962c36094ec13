// SPDX-License-Identifier: MIT
#include "platform/qt/dir_list_box.h"

#include "platform/lists/folder_listing.h"
#include "platform/common/numbered_error.h"

#include <QFile>
#include <QStyle>
#include <QStyledItemDelegate>


namespace tapisto {

namespace {

constexpr int LevelRole = Qt::UserRole;

// Indents each row by its depth, so the ancestors read as a path from "/"
// down to the open directory and its subdirectories one step further in.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        const int indent = indentOf(option, index);
        if (option.direction == Qt::RightToLeft)
            shifted.rect.adjust(0, 0, -indent, 0);
        else
            shifted.rect.adjust(indent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indentOf(option, index);
        return size;
    }

private:
    static int indentOf(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        return index.data(LevelRole).toInt() * option.fontMetrics.averageCharWidth() * 2;
    }
};

QString shown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

std::string lastComponent(const std::string& path)
{
    if (path == "/")
        return path;
    return path.substr(path.rfind('/') + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? folder + name : folder + "/" + name;
}

}  // namespace

QtDirListBox::QtDirListBox(const FolderListing& listing, QWidget* parent)
    : QListWidget(parent), listing_(listing)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IndentDelegate(this));
    // Only a double-click opens: itemActivated also fires on a single click
    // under styles that activate on single click.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openRow(row(item)); });
    try {
        open(".");
    } catch (const NumberedError&) {
        // An unreadable current directory leaves the list empty until a path
        // is set.
    }
}

void QtDirListBox::setPath(const std::string& path)
{
    if (open(path) && handler_)
        handler_();
}

std::string QtDirListBox::path() const
{
    return rows_.path;
}

int QtDirListBox::listCount() const
{
    return rows_.count();
}

std::string QtDirListBox::list(int index) const
{
    return rows_.entry(index, joined);
}

int QtDirListBox::listIndex() const
{
    return rows_.indexOfRow(currentRow());
}

void QtDirListBox::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

bool QtDirListBox::open(const std::string& path)
{
    if (path.empty())
        throw NumberedError(error::PathNotFound, path);
    const std::string target = listing_.fullPath(path);
    // List first: a directory that cannot be read leaves everything as it was.
    std::vector<std::string> names = listing_.subdirectories(target);

    const bool changed = target != rows_.path;
    rows_.path = target;
    rows_.names = std::move(names);
    rows_.ancestors.clear();
    for (size_t slash = 0; (slash = target.find('/', slash + 1)) != std::string::npos;)
        rows_.ancestors.push_back(target.substr(0, slash));
    if (target != "/")
        rows_.ancestors.insert(rows_.ancestors.begin(), "/");
    fill();
    return changed;
}

void QtDirListBox::openRow(int row)
{
    const std::string target = list(rows_.indexOfRow(row));
    if (target.empty())
        return;
    bool changed = false;
    try {
        changed = open(target);
    } catch (const NumberedError&) {
        // The directory went away or cannot be read: stay on the open one.
        // Nothing may be thrown back into Qt's event handling.
        return;
    }
    if (changed && handler_)
        handler_();
}

void QtDirListBox::fill()
{
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const std::string& name, int level, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, shown(name));
        item->setData(LevelRole, level);
        addItem(item);
    };

    clear();
    int level = 0;
    for (const std::string& a : rows_.ancestors)
        add(lastComponent(a), level++, openIcon);
    add(lastComponent(rows_.path), level, openIcon);
    for (const std::string& n : rows_.names)
        add(n, level + 1, closedIcon);
    setCurrentRow(rows_.rowOfIndex(-1));
}

}  // namespace tapisto
