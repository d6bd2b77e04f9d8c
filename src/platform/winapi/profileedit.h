// One write of WritePrivateProfileStringA done on the settings file's bytes: the section and
// the key are found by looking at the start of each line, and only the lines that may be the
// ones sought are decoded, so that a write costs about one pass over the file whatever its
// size. The bytes are those that IniText (profile.h) gives for the same edit: every line
// ended by CR LF, the lines not edited kept byte for byte, the new ones in the file's code
// page.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace winapi {

// The file's bytes after the write: `key` absent removes the section, `value` absent the key.
QByteArray editProfileBytes(const QByteArray& bytes, const QString& section, const std::optional<QString>& key,
                            const std::optional<QString>& value);

} // namespace winapi
