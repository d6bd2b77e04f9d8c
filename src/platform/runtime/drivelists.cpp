// The drive list over QComboBox and the folder list over QListWidget.
#include "runtime/drivelists.h"

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStorageInfo>
#include <algorithm>

namespace rt {

namespace {

// Starts empty, which makes drives() ask the system. Being local to the function, it is built on
// first use, whatever order the program's statics are set up in.
DriveProvider& providerSlot()
{
    static DriveProvider provider;
    return provider;
}

QStringList systemDrives()
{
    QStringList out;
    // Volumes that are mounted but not ready are left out.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            out.append(volume.rootPath());
    return out;
}

// A path made absolute and clean, without a trailing "/" except for the root.
QString cleanPath(const QString& path)
{
    // Cleaning is textual: "/mnt/a/" gives "/mnt/a", but a relative path stays relative and an
    // empty one stays empty, so callers check for those themselves.
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// Compares whole folder names: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab". The root is a case of
// its own because adding "/" to it would give "//".
bool holds(const QString& mountPoint, const QString& path)
{
    return mountPoint == QLatin1String("/") || path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

void sortCaseBlind(QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

} // namespace

// Hands back the old provider so that the caller can restore it. Drive lists already built keep
// their entries until refreshDrives.
DriveProvider setDriveProvider(DriveProvider provider)
{
    DriveProvider previous = std::move(providerSlot());
    providerSlot() = std::move(provider);
    return previous;
}

QStringList drives()
{
    QStringList found = providerSlot() ? providerSlot()() : systemDrives();
    for (QString& d : found)
        d = cleanPath(d);
    // Paths are cleaned first, so that "/mnt/a/" and "/mnt/a" count as duplicates. Taking the root
    // out and putting it back after the sort keeps it first, present exactly once, even when the
    // provider returns nothing.
    found.removeAll(QStringLiteral("/"));
    found.removeDuplicates();
    std::sort(found.begin(), found.end());
    found.prepend(QStringLiteral("/"));
    return found;
}

// --- DriveListBox ------------------------------------------------------------------------

DriveListBox::DriveListBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    auto* box = new QComboBox(parentWidget());
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_)
            raiseChange();
    });
    // The combo must be in place before refreshDrives, which reaches it through widget().
    setWidget(box);
    refreshDrives();
}

QComboBox* DriveListBox::combo() const
{
    return static_cast<QComboBox*>(widget());
}

void DriveListBox::refreshDrives()
{
    const QString chosen = combo()->currentText();
    // Clearing and refilling move the current index; while quiet_ is above zero these moves raise
    // no Change.
    ++quiet_;
    combo()->clear();
    combo()->addItems(drives());
    // The drive chosen before, else the current folder's.
    const int again = chosen.isEmpty() ? indexOf(QDir::currentPath()) : combo()->findText(chosen);
    // A drive that has gone gives -1, which becomes 0, the root.
    combo()->setCurrentIndex(std::max(again, 0));
    --quiet_;
}

QString DriveListBox::drive() const
{
    return combo()->currentText();
}

bool DriveListBox::setDrive(const QString& path)
{
    const int index = indexOf(path);
    if (index < 0)
        return false;
    // Change comes from the combo's signal, so choosing the current drive again raises nothing.
    combo()->setCurrentIndex(index);
    return true;
}

// The longest mount point wins: with "/" and "/mnt/a" listed, "/mnt/a/docs" matches both and gives
// 1. An empty path gives -1.
int DriveListBox::indexOf(const QString& path) const
{
    const QString clean = cleanPath(path);
    int best = -1;
    for (int i = 0; i < combo()->count() && !clean.isEmpty(); ++i)
        if (holds(combo()->itemText(i), clean) &&
            (best < 0 || combo()->itemText(i).size() > combo()->itemText(best).size()))
            best = i;
    return best;
}

int16_t DriveListBox::listCount() const
{
    return int16_t(combo()->count());
}

QString DriveListBox::list(int16_t index) const
{
    return combo()->itemText(index);
}

int16_t DriveListBox::listIndex() const
{
    return int16_t(combo()->currentIndex());
}

bool DriveListBox::setListIndex(int16_t index)
{
    if (index < 0 || index >= listCount())
        return false;
    combo()->setCurrentIndex(index);
    return true;
}

// --- DirListBox --------------------------------------------------------------------------

DirListBox::DirListBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    auto* list = new QListWidget(parentWidget());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!quiet_)
            raiseClick();
    });
    // Only the row is passed on, since opening a folder refills the list and deletes the item.
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { opened(view()->row(item)); });
    setWidget(list);
    setPath(QDir::currentPath());
}

QListWidget* DirListBox::view() const
{
    return static_cast<QListWidget*>(widget());
}

bool DirListBox::setPath(const QString& path)
{
    const QString clean = cleanPath(path);
    const QFileInfo info(clean);
    // A refused path leaves Path and the rows as they were.
    if (clean.isEmpty() || !info.isAbsolute() || !info.isDir() || !info.isReadable() || !QDir(clean).isReadable())
        return false;
    const bool changed = clean != path_;
    path_ = clean;
    // Runs even for the same path, to pick up folders added or removed since. Change comes last,
    // so its handler sees the new rows.
    reload();
    if (changed)
        raiseChange();
    return true;
}

void DirListBox::reload()
{
    ancestors_.clear();
    for (QDir d(path_);; ) {
        ancestors_.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    subfolders_.clear();
    const QDir dir(path_);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sortCaseBlind(names);
    for (const QString& name : names)
        subfolders_.append(dir.absoluteFilePath(name));
    fill();
}

void DirListBox::fill()
{
    ++quiet_;
    view()->clear();
    int depth = 0;
    for (const QString& a : ancestors_) {
        const QString name = a == QLatin1String("/") ? a : QFileInfo(a).fileName();
        view()->addItem(QString(depth++ * 2, QLatin1Char(' ')) + name);
    }
    // Here depth equals the number of ancestors. For "/usr/share" the rows are "/", "usr" indented
    // by 2 and "share" by 4, then the sub-folders by 6.
    for (const QString& s : subfolders_)
        view()->addItem(QString(depth * 2, QLatin1Char(' ')) + QFileInfo(s).fileName());
    view()->setCurrentRow(int(ancestors_.size()) - 1);
    --quiet_;
}

int16_t DirListBox::indexOfRow(int row) const
{
    // Rows: the ancestors (root first, Path last), then the sub-folders.
    return int16_t(row - int(ancestors_.size()));
}

// Index -1 is Path, -2 its parent, and 0 the first sub-folder. With three ancestors, -3 is the
// root and -4 gives an empty string.
QString DirListBox::list(int16_t index) const
{
    if (index >= 0)
        return index < subfolders_.size() ? subfolders_.at(index) : QString();
    const qsizetype position = ancestors_.size() + index;
    return position >= 0 ? ancestors_.at(position) : QString();
}

int16_t DirListBox::listIndex() const
{
    const int row = view()->currentRow();
    return row < 0 ? int16_t(-1) : indexOfRow(row);
}

bool DirListBox::setListIndex(int16_t index)
{
    // The reverse of indexOfRow: with three ancestors, -1 is row 2 and 0 is row 3.
    const int row = int(ancestors_.size()) + index;
    if (row < 0 || row >= view()->count())
        return false;
    view()->setCurrentRow(row);
    return true;
}

void DirListBox::opened(int row)
{
    if (row >= 0)
        setPath(list(indexOfRow(row)));
}

} // namespace rt
