// Where an extracted entry may go. An entry is refused, and nothing is written for it,
// when its name is absolute ("/x", "\x", "c:x"), holds a ".." part, or is a symbolic link
// (by its external attributes), or when a folder on its way in the destination is a link
// that leads out of it. Files are written to a temporary file beside the target and renamed
// over it, so that a link already at the target is replaced, never followed, and a failed
// write leaves no half file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include <zip.h>

namespace zipctl {

enum class Refusal { None, Absolute, Parent, Link, Outside };

// Why the name alone is refused (Refusal::None when it is not).
Refusal refusalOfName(const QString& entry);
// Whether the external attributes make the entry a symbolic link.
bool isLinkEntry(zip_uint8_t opsys, zip_uint32_t attributes);
// The control's text for a refusal, naming the entry.
QString describeRefusal(Refusal refusal, const QString& entry);

// The destination folder, resolved once for an extraction.
class Destination {
public:
    // Creates the folder when needed; ok() false when it cannot.
    explicit Destination(const QString& folder);
    bool ok() const { return !root_.isEmpty(); }
    // The folder, canonical.
    const QByteArray& root() const { return root_; }

    // The target path of a relative name ("a/b.txt"), its folders made on the way.
    // Refusal::Outside when a folder on the way leaves the destination; an empty path with
    // Refusal::None when a folder cannot be made (a file stands in its place).
    QByteArray prepare(const QString& relative, Refusal& refusal) const;

private:
    QByteArray root_; // canonical, without a trailing "/"
};

} // namespace zipctl
