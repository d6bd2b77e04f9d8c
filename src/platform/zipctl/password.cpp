// Archive passwords in the original's code page.
#include "zipctl/password.h"

#include "winapi/codepage.h"

namespace zipctl {

QByteArray passwordBytes(const QString& password)
{
    return winapi::toWindows1252(password);
}

} // namespace zipctl
