// Settings files of the INI kind, standing in for GetPrivateProfileStringA and
// WritePrivateProfileStringA.
//
// Kept from Windows: section and key names compared without regard to case (and trimmed);
// the default when the file, section or key is missing; values trimmed, one pair of
// enclosing quotes dropped; a value cut to the caller's buffer less its NUL; the first of
// two equal sections or keys wins; a write replaces the entry in place or appends it at
// the end of its section (a new section at the end of the file); a missing key deletes
// the section, a missing value deletes the key; CR LF line ends; a file read once and
// kept until it changes.
// Ours: UTF-8 files are read as well, and a write keeps the bytes of every line it does not
// change and writes its own in the file's code page (UTF-8 when the file is UTF-8,
// Windows-1252 otherwise), so entries nobody wrote survive whatever they hold; a write goes
// to a temporary file in the same folder that is renamed over the original, so a crash
// never leaves half a file, except a write that only adds lines at the end of the file,
// which appends them in place (cut back when it fails) so that its cost does not grow with the
// file, their first byte written last so that until then they begin with a NUL, which ends the
// text: a killed append leaves the old file to every reader; lines starting with ";" are
// comments; the cache knows a file by its path, inode, size and modification time (to the nanosecond), so a change by another
// program is seen at the next call, and a write uses what it kept of the file (its index of
// sections and keys, profilemodel.h) only while the file holds the very bytes kept: compared
// byte for byte, or known untouched since our last write by the kernel's notes of changes
// (inotify, one instance for the program). Left out: the registry mapping of the Windows calls,
// and the whole-section and section-list forms.
#pragma once

#include "winapi/codepage.h"
#include "winapi/rewriteturn.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

struct stat;

namespace winapi {

// The text of one settings file, as lines without their line ends, with the bytes each
// line was read from (or, when edited, encoded to) so that a rewrite leaves untouched lines
// as they were: the rules of a write, line by line. WritePrivateProfileStringA gives the
// same bytes from the file's bytes alone (profileedit.h), without splitting the file.
class IniText {
public:
    IniText() = default;
    // Lines of a text; written out in Windows-1252.
    explicit IniText(const QString& text);

    // Decodes bytes (UTF-8 or Windows-1252, see decodeText) and splits them into lines.
    static IniText fromBytes(const QByteArray& bytes);

    // The value of the first entry `key` in the first section `section`, if any.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces or appends the entry; a missing value deletes the key.
    void setValue(const QString& section, const QString& key, const std::optional<QString>& value);

    // Deletes the section with its entries.
    void removeSection(const QString& section);

    // Lines joined with CR LF, the last one ended too (empty text for no lines).
    QString toText() const;

    // The file's bytes: a UTF-8 file's BOM, each line as it was read or, when edited, in
    // the file's code page, each ended with CR LF.
    QByteArray toBytes() const;

    const QStringList& lines() const { return lines_; }
    TextEncoding encoding() const { return encoding_; }

private:
    struct Range {
        int header = -1;   // line of "[section]", -1 when absent
        int end = -1;      // first line after the section
    };
    Range findSection(const QString& section) const;
    int findKey(const Range& r, const QString& key) const;
    void insertLine(int at, const QString& line);
    void replaceLine(int at, const QString& line);
    void removeLines(int at, int count);

    QStringList lines_;
    QList<QByteArray> raw_;   // bytes each line was read from or will be written as
    TextEncoding encoding_ = TextEncoding::Windows1252;
    bool bom_ = false;
};

// The buffer size that the library passes to GetPrivateProfileStringA.
constexpr int kProfileBuffer = 6000;

// The settings path that a file name stands for: "\" read as "/", a bare name taken in the
// Windows folder, the spelling on disk found without regard to case.
QString profilePath(const QString& file);

// GetPrivateProfileStringA: the value (at most bufferSize - 1 characters) or the default.
QString getPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& file,
                                int bufferSize = kProfileBuffer);

// WritePrivateProfileStringA: writes the entry; key absent deletes the section, value absent
// deletes the key. Returns false (and leaves the file as it was) when the file cannot be
// read or written or its turn cannot be had (winapi/rewriteturn.h: every write of a settings
// file reads and replaces it in its turn, waited for up to `wait`), errno telling why: EBUSY
// when another program's write kept the file past the wait, else the system's reason (EACCES,
// EROFS, ENOLCK, ENOSPC, ...).
bool writePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file,
                               std::chrono::milliseconds wait = rewriteTurnWait());

// The bytes of a settings file less what a writer killed in the middle of an append left: the
// lines it appends begin with a NUL until their write is whole, so that a line that begins with
// a NUL ends the text.
QByteArray withoutCutAppend(QByteArray bytes);

// Reads a whole file as bytes; false when it cannot be opened.
bool readFileBytes(const QString& path, QByteArray& bytes);

// Replaces a file's content through a work file of the same folder ("<file>.writing-XXXXXX",
// winapi/workfile.h; the next rewrite removes a killed writer's) and a rename, the file keeping
// what it carries (its owner as the writer may, mode, ACL, extended attributes). A link is
// followed, but not another user's (finalPath): that write is refused, errno ELOOP. False when
// any step fails (errno EPERM for what the file carries that cannot be kept); the original is
// then untouched. `written`, when given, gets the new file's status.
bool replaceFileAtomically(const QString& path, const QByteArray& bytes, struct stat* written = nullptr);

} // namespace winapi
