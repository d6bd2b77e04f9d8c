// The unzip control: testing an archive and extracting its entries safely.
#include "zipctl/unzip.h"

#include "zipctl/archive.h"
#include "zipctl/destination.h"
#include "zipctl/errors.h"
#include "zipctl/items.h"
#include "zipctl/layout.h"
#include "zipctl/password.h"

#include "winapi/fdwrite.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace zipctl {
namespace {

const QString kTitle = QStringLiteral("Unzip");
constexpr int32_t kErrorBox = 16;    // OK with the error icon
constexpr int32_t kQuestionBox = 51; // Yes, No and Cancel with the warning icon
constexpr size_t kBuffer = 1024 * 1024;

// An open entry of the archive, closed when it goes; close() answers libzip's verdict
// (a CRC that does not match shows only there).
class EntryFile {
public:
    EntryFile(zip_t* za, zip_uint64_t index) : file_(zip_fopen_index(za, index, 0)) {}
    ~EntryFile()
    {
        if (file_)
            zip_fclose(file_);
    }
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;
    zip_file_t* get() const { return file_; }
    int close()
    {
        const int r = zip_fclose(file_);
        file_ = nullptr;
        return r;
    }

private:
    zip_file_t* file_;
};

// An entry is written to a work file beside its target ("<target>.unzip-XXXXXX", locked while
// it is written), renamed over the target once whole.
const QString kWorkMark = QStringLiteral(".unzip-");

} // namespace

struct UnzipControl::Run {
    zip_t* za;
    const zipctl::Destination& destination;
    QString archiveName;
    int64_t total = 0;
    int64_t before = 0;
    int32_t wholePercent = -1;
    bool overwriteAll = false;
    std::vector<char> buffer;
};

UnzipControl::UnzipControl() : freeSpace_(&UnzipControl::freeSpaceOf) {}

int64_t UnzipControl::freeSpaceOf(const QByteArray& folder)
{
    struct statvfs st {};
    if (::statvfs(folder.constData(), &st) != 0)
        return -1;
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

void UnzipControl::setActionDZ(int16_t action)
{
    setErrorCode(UE_OK);
    switch (action) {
    case ActionTest: test(); break;
    case ActionExtract: extract(); break;
    default: break;
    }
}

void UnzipControl::fail(int16_t code, const QString& detail)
{
    if (ErrorCode() == UE_OK)
        setErrorCode(code);
    if (code != UE_CANCEL) {
        const QString text = detail.isEmpty() ? describeUnzipError(code) : describeUnzipError(code) + QStringLiteral(": ") + detail;
        message(msgError, kErrorBox, code, 0, text, kTitle, 0);
    }
}

void UnzipControl::test()
{
    if (ZIPFile().isEmpty() || !QFileInfo(ZIPFile()).isFile()) {
        setErrorCode(UE_NOZIP);
        return;
    }
    Archive archive(ZIPFile(), ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive.ok())
        setErrorCode(unzipErrorOf(archive.libzipError()));
    else if (zip_get_num_entries(archive.get(), 0) <= 0)
        setErrorCode(UE_EMPTY);
    else if (!entriesLieApart(ZIPFile()))
        setErrorCode(UE_BADERR);
}

void UnzipControl::extract()
{
    if (ZIPFile().isEmpty() || !QFileInfo(ZIPFile()).isFile())
        return fail(UE_NOZIP, ZIPFile());
    const zipctl::Destination destination(destination_);
    if (!destination.ok())
        return fail(destination_.isEmpty() ? UE_PARAM : UE_DISK, destination_);
    Archive archive(ZIPFile(), ZIP_RDONLY);
    if (!archive.ok())
        return fail(unzipErrorOf(archive.libzipError()), ZIPFile());
    zip_t* za = archive.get();
    if (zip_get_num_entries(za, 0) > 0 && !entriesLieApart(ZIPFile()))
        return fail(UE_BADERR, ZIPFile() + QStringLiteral(" (entries share their data)"));
    if (decrypt_) {
        const QByteArray password = passwordBytes(decryptCode_);
        zip_set_default_password(za, password.constData());
    }

    const QStringList patterns = splitItems(filespec_);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    std::vector<zip_uint64_t> chosen;
    Run run{za, destination, QFileInfo(ZIPFile()).fileName(), 0, 0, -1, false, {}};
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        if (!entryMatchesAny(patterns, QString::fromUtf8(st.name), RecurseFlag()))
            continue;
        chosen.push_back(zip_uint64_t(i));
        if (st.valid & ZIP_STAT_SIZE)
            run.total += int64_t(st.size);
    }
    if (chosen.empty())
        return fail(n <= 0 ? UE_EMPTY : UE_FIND, filespec_.trimmed());
    // What killed runs left below the destination, whatever archive they were extracting, goes
    // before any entry's room is measured.
    winapi::removeDeadWorkFilesUnder(QFile::decodeName(destination.root()), kWorkMark);
    run.buffer.resize(kBuffer);
    for (zip_uint64_t index : chosen)
        if (!extractEntry(run, index))
            break;
}

bool UnzipControl::refuse(int refusal, const QString& entry)
{
    if (ErrorCode() == UE_OK)
        setErrorCode(UE_WARN);
    message(msgError, kErrorBox, UE_WARN, 0, describeRefusal(Refusal(refusal), entry), kTitle, 0);
    return !minor(QStringLiteral("Extracting: ") + entry, 1, 1);
}

bool UnzipControl::extractEntry(Run& run, zip_uint64_t index)
{
    zip_t* za = run.za;
    zip_stat_t st;
    zip_stat_index(za, index, 0, &st);
    const QString entry = QString::fromUtf8(st.name);
    const QString item = QStringLiteral("Extracting: ") + entry;
    const int64_t size = (st.valid & ZIP_STAT_SIZE) ? int64_t(st.size) : 0;

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(za, index, 0, &opsys, &attributes);
    Refusal refusal = refusalOfName(entry);
    if (refusal == Refusal::None && isLinkEntry(opsys, attributes))
        refusal = Refusal::Link;
    if (refusal != Refusal::None)
        return refuse(int(refusal), entry);

    const bool folder = entry.endsWith(u'/');
    if (folder) {
        if (NoDirectoryNamesFlag() || noDirectoryItems_)
            return true;
        // A name inside the folder makes every folder on the way, the entry's own included.
        Refusal r;
        const QByteArray path = run.destination.prepare(entry + QStringLiteral("x"), r);
        if (r != Refusal::None)
            return refuse(int(r), entry);
        if (path.isEmpty())
            fail(UE_DISK, entry);
        return true;
    }

    const QString relative = NoDirectoryNamesFlag() ? entry.mid(entry.lastIndexOf(u'/') + 1) : entry;
    Refusal r;
    const QByteArray target = run.destination.prepare(relative, r);
    if (r != Refusal::None)
        return refuse(int(r), entry);
    if (target.isEmpty()) {
        fail(UE_DISK, entry);
        return false;
    }

    if (minor(item, 0, size))
        return fail(UE_CANCEL, QString()), false;

    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            fail(UE_DISK, entry);
            return !minor(item, 1, 1);
        }
        if (!OverwriteFlag() && !run.overwriteAll) {
            const bool newer = (st.valid & ZIP_STAT_MTIME) && existing.st_mtime > st.mtime;
            const int32_t rc = message(msgQuestion, kQuestionBox, newer ? 1 : 0, 0,
                                       relative + QStringLiteral(" exists. Overwrite it?"), kTitle, AnswerNo);
            if (rc == AnswerCancel)
                return fail(UE_CANCEL, QString()), false;
            if (rc == AnswerYesToAll)
                run.overwriteAll = true;
            else if (rc != AnswerYes) {
                run.before += size;
                return !minor(item, 1, 1);
            }
        }
    }

    // An encrypted entry that does not read back whole was read with a wrong password: the
    // traditional method's one-byte check lets one wrong password in 256 through, and its data
    // then fails to inflate or to match its checksum. Extraction goes on after damage only.
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    const auto unreadable = [&](const QString& detail) {
        const int16_t code = encrypted ? UE_BADPWD : UE_ERR;
        fail(code, detail);
        const bool cancel = minor(item, 1, 1);
        return code == UE_ERR && !cancel;
    };

    EntryFile in(za, index);
    if (!in.get()) {
        const int16_t code = unzipErrorOf(zip_error_code_zip(zip_get_error(za)));
        fail(code, entry);
        minor(item, 1, 1);
        return code == UE_ERR || code == UE_BADERR;
    }
    // Entries are held to their declared size, so this is all the entry can take.
    const int64_t room = freeSpace_(target.left(target.lastIndexOf('/') + 1));
    if (room >= 0 && size > room - kSpaceKeptFree) {
        fail(UE_FULL, entry + QStringLiteral(": ") + QString::number(size) + QStringLiteral(" bytes, ") +
                          QString::number(std::max<int64_t>(room, 0)) + QStringLiteral(" free"));
        return false;
    }
    // An entry made on Unix takes its own mode (at the rename, when its owner may not read it);
    // any other, that of the file it replaces (or a new file's).
    const std::optional<mode_t> mode = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFREG
                                           ? std::optional<mode_t>((attributes >> 16) & 0777)
                                           : std::nullopt;
    winapi::WorkFile out(QFile::decodeName(target), kWorkMark, mode);
    if (!out.ok()) {
        fail(UE_DISK, entry);
        return false;
    }
    int64_t done = 0;
    int32_t itemPercent = 0;
    for (;;) {
        // One byte past the declared size is enough to tell an entry that inflates beyond it.
        const zip_uint64_t want = std::min<zip_uint64_t>(run.buffer.size(), zip_uint64_t(size - done) + 1);
        const zip_int64_t got = zip_fread(in.get(), run.buffer.data(), want);
        if (got < 0)
            return unreadable(entry);
        if (got == 0)
            break;
        if (got > size - done)
            return unreadable(entry + QStringLiteral(" (more data than its declared ") + QString::number(size) +
                              QStringLiteral(" bytes)"));
        if (!out.write(QByteArrayView(run.buffer.data(), qsizetype(got)))) {
            fail(UE_DISK, entry);
            return false;
        }
        done += got;
        bool cancel = false;
        if (const int32_t p = percentOf(done, size); p != itemPercent) {
            itemPercent = p;
            cancel = minor(item, done, size);
        }
        if (const int32_t q = percentOf(run.before + done, run.total); q != run.wholePercent) {
            run.wholePercent = q;
            cancel = major(run.archiveName, run.before + done, run.total) || cancel;
        }
        if (cancel)
            return fail(UE_CANCEL, QString()), false;
    }
    if (in.close() != 0)
        return unreadable(entry);
    if (st.valid & ZIP_STAT_MTIME) {
        const timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
        out.change([&times](int fd) { return ::futimens(fd, times) == 0; });
    }
    if (!out.rename()) {
        fail(UE_DISK, entry);
        return false;
    }
    run.before += size;
    if (itemPercent != 100 && minor(item, 1, 1))
        return fail(UE_CANCEL, QString()), false;
    return true;
}

} // namespace zipctl
