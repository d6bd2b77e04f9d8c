// An archive writer's turn: a write lock on the archive's file, waited for as every writer's
// turn is (winapi::lockInTurn).
#include "zipctl/turn.h"

#include "winapi/rewriteturn.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

namespace zipctl {

WriterTurn::WriterTurn(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    file_ = winapi::lockInTurn(name, winapi::rewriteTurnWait(), [&name] {
        return winapi::Fd(::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    });
    if (file_.ok())
        ok_ = true;
    else
        ok_ = creating_ = errno == ENOENT;
}

} // namespace zipctl
