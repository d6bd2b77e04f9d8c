// The zip control: adding files and deleting entries, each as one libzip change that is
// committed whole or not at all.
#include "zipctl/zip.h"

#include "zipctl/archive.h"
#include "zipctl/errors.h"
#include "zipctl/filesource.h"
#include "zipctl/items.h"
#include "zipctl/password.h"

#include "winapi/workfile.h"

#include <QFileInfo>

namespace zipctl {
namespace {

const QString kTitle = QStringLiteral("Zip");
constexpr int32_t kErrorBox = 16; // OK with the error icon

// The status events of an add: one item at a time, the whole by bytes. Each event is
// raised only when its percentage moved, so that a large file costs about a hundred.
class AddProgress {
public:
    using Event = std::function<bool(const QString&, int64_t, int64_t)>;
    AddProgress(Event minor, Event major, QString archive, int64_t total)
        : minor_(std::move(minor)), major_(std::move(major)), archive_(std::move(archive)), total_(total)
    {
    }

    // The reader of one file; true asks to cancel.
    ReadProgress item(const QString& name, int64_t size)
    {
        return [this, name, size](int64_t done, bool end) {
            if (cancelled_)
                return true;
            if (done == 0 && !end)
                itemPercent_ = -1;
            const int32_t p = end ? 100 : percentOf(done, size);
            if (p != itemPercent_) {
                itemPercent_ = p;
                cancelled_ = minor_(name, end ? size : done, size) || cancelled_;
            }
            const int32_t q = percentOf(before_ + done, total_);
            if (q != wholePercent_) {
                wholePercent_ = q;
                cancelled_ = major_(archive_, before_ + done, total_) || cancelled_;
            }
            if (end)
                before_ += size;
            return cancelled_;
        };
    }
    bool cancelled() const { return cancelled_; }

private:
    Event minor_, major_;
    QString archive_;
    int64_t total_;
    int64_t before_ = 0;
    int32_t itemPercent_ = -1, wholePercent_ = -1;
    bool cancelled_ = false;
};

// The folder the archive is written in: that of the file a link names.
bool folderExists(const QString& file)
{
    return QFileInfo(QFileInfo(winapi::finalPath(file)).absolutePath()).isDir();
}

} // namespace

void ZipControl::setActionDZ(int16_t action)
{
    setErrorCode(ZE_OK);
    switch (action) {
    case ActionAdd: add(); break;
    case ActionDelete: remove(); break;
    default: break;
    }
}

int16_t ZipControl::fail(int16_t code, const QString& detail)
{
    setErrorCode(code);
    if (code != ZE_ABORT) {
        const QString text = describeZipError(code) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
        message(msgError, kErrorBox, code, 0, text, kTitle, 0);
    }
    return code;
}

int16_t ZipControl::add()
{
    if (ZIPFile().isEmpty())
        return fail(ZE_NAME);
    if (encrypt_ && encryptCode_.isEmpty())
        return fail(ZE_PARMS);
    std::vector<FileToAdd> files = filesToAdd(splitItems(itemList_), RecurseFlag(), !NoDirectoryNamesFlag());
    // An archive made in the folder it zips does not take in its own former self.
    const OwnFiles own(ZIPFile());
    std::erase_if(files, [&own](const FileToAdd& f) { return own.contains(f.path); });
    if (files.empty())
        return fail(ZE_NONE, itemList_.trimmed());
    if (!folderExists(ZIPFile()))
        return fail(ZE_CREAT, ZIPFile());
    return addTo(files, 0);
}

int16_t ZipControl::addTo(const std::vector<FileToAdd>& files, int tries)
{
    // A new archive that another program made meanwhile: the add is made again to that one,
    // under its turn (unless that one is gone again by then, a delete having emptied it).
    if (tries > 2)
        return fail(ZE_TEMP, ZIPFile());
    Archive archive(ZIPFile(), ZIP_CREATE);
    if (!archive.ok())
        return fail(zipErrorOf(archive.libzipError()), ZIPFile());
    zip_t* za = archive.get();

    int64_t total = 0;
    for (const FileToAdd& f : files)
        total += f.size;
    AddProgress progress(
        [this](const QString& t, int64_t d, int64_t n) { return minor(t, d, n); },
        [this](const QString& t, int64_t d, int64_t n) { return major(t, d, n); },
        QFileInfo(ZIPFile()).fileName(), total);
    const QByteArray password = passwordBytes(encryptCode_);
    const zip_int32_t method = level_ <= 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    const zip_uint32_t level = zip_uint32_t(std::clamp<int16_t>(level_, 0, 9));

    for (const FileToAdd& f : files) {
        const QByteArray name = f.entry.toUtf8();
        zip_int64_t index;
        if (f.folder) {
            index = zip_name_locate(za, name.constData(), 0);
            if (index < 0)
                index = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = makeFileSource(za, f.path, f.size, f.mtime, progress.item(f.entry, f.size));
            index = src ? zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0 && src)
                zip_source_free(src);
            if (index >= 0 && zip_set_file_compression(za, zip_uint64_t(index), method, level) < 0)
                index = -1;
            if (index >= 0 && encrypt_
                && zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.constData()) < 0)
                index = -1;
        }
        if (index >= 0)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, f.mode << 16);
        if (index < 0)
            return fail(zipErrorOf(zip_error_code_zip(zip_get_error(za))), f.entry);
    }
    if (archive.commit())
        return ZE_OK;
    if (archive.madeMeanwhile())
        return addTo(files, tries + 1);
    if (progress.cancelled())
        return fail(ZE_ABORT);
    const int e = archive.libzipError();
    const int16_t code = e == ZIP_ER_OPEN ? int16_t(ZE_OPEN) : e == ZIP_ER_READ ? int16_t(ZE_READ) : zipErrorOf(e);
    return fail(code, ZIPFile());
}

int16_t ZipControl::remove()
{
    if (ZIPFile().isEmpty() || !QFileInfo(ZIPFile()).isFile())
        return fail(ZE_NAME, ZIPFile());
    const QStringList patterns = splitItems(itemList_);
    if (patterns.isEmpty())
        return fail(ZE_NONE);
    Archive archive(ZIPFile(), 0);
    if (!archive.ok())
        return fail(zipErrorOf(archive.libzipError()), ZIPFile());
    zip_t* za = archive.get();
    const zip_int64_t n = zip_get_num_entries(za, 0);
    const QString archiveName = QFileInfo(ZIPFile()).fileName();
    int64_t deleted = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), 0);
        const QString entry = raw ? QString::fromUtf8(raw) : QString();
        if (!entryMatchesAny(patterns, entry, RecurseFlag()))
            continue;
        if (zip_delete(za, zip_uint64_t(i)) < 0)
            return fail(ZE_LOGIC, entry);
        ++deleted;
        if (minor(QStringLiteral("Deleting: ") + entry, 1, 1) || major(archiveName, i + 1, n))
            return fail(ZE_ABORT);
    }
    if (deleted == 0)
        return fail(ZE_NONE, itemList_.trimmed());
    if (!archive.commit())
        return fail(zipErrorOf(archive.libzipError()), ZIPFile());
    return ZE_OK;
}

} // namespace zipctl
