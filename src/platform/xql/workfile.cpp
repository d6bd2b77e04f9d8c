// Whole-file writes through a locked work file, and the removal of dead writers' work files.
#include "xql/workfile.h"

#include "xql/change.h"
#include "xql/failure.h"
#include "winapi/fdwrite.h"
#include "winapi/workfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace xql {
namespace {

const QString kWorkMark = QStringLiteral(".writing-");

// The file a path names, through any symbolic links: it is the one rewritten, with its work
// files beside it.
QString finalPath(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

} // namespace

bool writeWhole(const QString& named, const QByteArray& text)
{
    const QString path = finalPath(named);
    const auto failed = [&](int error) {
        noteFailure(path, qt_error_string(error));
        return false;
    };
    QByteArray name;
    winapi::Fd fd = winapi::openWorkFile(path, kWorkMark, name);
    if (!fd.ok())
        return failed(errno);
    crashPoint("writing");
    // Renamed while still locked, so that no login takes it for a leftover meanwhile.
    if (!winapi::writeAll(fd.get(), text) || ::fsync(fd.get()) != 0
        || ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        return failed(error);
    }
    if (!fd.close())
        return failed(errno);
    return true;
}

void removeDeadWorkFiles(const QString& path)
{
    winapi::removeDeadWorkFiles(finalPath(path), kWorkMark);
}

} // namespace xql
