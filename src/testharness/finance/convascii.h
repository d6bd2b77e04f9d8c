// "Conv. Fichiers Ascii en ANSI": a text file of the DOS code page rewritten in the Windows
// code page, line by line.
#pragma once

#include <QString>

namespace vora::finance {

// Each line of `source` (ended by CR LF, LF or CR) converted from code page 850 and written
// to `destination` (created anew) with CR LF. False, and nothing written, when the source
// cannot be read; no message.
bool ConvertirAsciiAnsi(const QString& source, const QString& destination);

} // namespace vora::finance
