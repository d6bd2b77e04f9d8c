// The settings file held between calls, with its index of sections and keys.
#include "winapi/profilemodel.h"

#include "winapi/inilines.h"
#include "winapi/profileedit.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <utility>

namespace winapi {
namespace {

// Answers reads and edits single entries through an index built on first use: the bytes are cut
// into lines grouped by section, and each line is a view into either bytes_ or a string held in
// fresh_. An edit changes only the index; write then hands back the appended text and marks bytes_
// stale, or rebuilds bytes_ at once. Edits the index refuses go to editProfileBytes, and the index
// is dropped. Because of the views, bytes_ may be replaced only where the lines are pointed anew
// (rebuildBytes) or thrown away (dropIndex).
QByteArrayView body(const QByteArray& bytes, bool bom)
{
    return QByteArrayView(bytes).sliced(bom ? kUtf8Bom.size() : 0);
}

// A name or value the index can write as it is: ASCII on one line.
bool plain(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c != u'\r' && c != u'\n'; });
}

// An ASCII name as foldedName gives it.
QString foldedAscii(QByteArrayView name)
{
    QString out(name.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : name)
        *to++ = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    return out;
}

// Bytes that rebuildBytes would give again: every line ended by CR LF, no lone CR or LF.
bool ownRemake(QByteArrayView body)
{
    // No lines rebuild to no bytes, so an empty body counts as its own remake.
    if (body.isEmpty())
        return true;
    if (!body.endsWith("\r\n"))
        return false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == '\r' && (i + 1 >= body.size() || body[i + 1] != '\n'))
            return false;
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

// The initializers rely on the members' declaration order: bom_ reads bytes_ once it is moved in,
// and canonical_ reads both.
ProfileModel::ProfileModel(QByteArray bytes)
    : bytes_(std::move(bytes)), bom_(bytes_.startsWith(kUtf8Bom)), canonical_(ownRemake(body(bytes_, bom_)))
{
}

const QByteArray& ProfileModel::bytes()
{
    if (stale_)
        rebuildBytes();
    return bytes_;
}

bool ProfileModel::utf8() const
{
    // One answer serves the whole file and is kept until dropIndex: edits on the index add,
    // replace or drop ASCII lines only, so they cannot change it.
    if (!utf8_) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(body(bytes_, bom_));   // decoding is lazy
        utf8_ = !decoder.hasError();
    }
    return *utf8_;
}

QString ProfileModel::decode(const Line& line) const
{
    // ASCII lines skip utf8(), which would decode the whole file the first time.
    return line.ascii ? QString::fromLatin1(line.raw) : decodeLine(line.raw, utf8());
}

std::optional<QString> ProfileModel::headerName(const Line& line) const
{
    const char* p = std::find_if_not(line.raw.begin(), line.raw.end(), isAsciiSpace);
    if (p == line.raw.end() || (*p != '[' && !mayStartBlank(*p)))
        return std::nullopt;
    const QString text = decode(line);
    const auto name = sectionOf(text);
    return name ? std::optional(foldedName(*name)) : std::nullopt;
}

// The folded name before the first "=", or nullopt for a line without one or a comment: " Key = 1"
// gives "key", ";a=1" gives nothing, and "=1" gives the empty name.
std::optional<QString> ProfileModel::entryKey(const Line& line) const
{
    const qsizetype eq = line.raw.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArrayView name = line.raw.first(eq);
    // Only the name has to be ASCII here; a value above ASCII does not force a decode.
    if (line.ascii || isAscii(name)) {
        const char* b = std::find_if_not(name.begin(), name.end(), isAsciiSpace);
        const char* e = name.end();
        while (e > b && isAsciiSpace(e[-1]))
            --e;
        if (b < e && *b == ';')
            return std::nullopt;
        return foldedAscii(QByteArrayView(b, e - b));
    }
    // "=" ends no character in either code page: the name decodes on its own.
    const QString decoded = decodeLine(name, utf8());
    const QStringView trimmed = QStringView(decoded).trimmed();
    if (trimmed.startsWith(u';'))
        return std::nullopt;
    return foldedName(trimmed);
}

bool ProfileModel::isBlank(const Line& line) const
{
    const char* p = std::find_if_not(line.raw.begin(), line.raw.end(), isAsciiSpace);
    if (p == line.raw.end())
        return true;
    return mayStartBlank(*p) && decode(line).trimmed().isEmpty();
}

void ProfileModel::indexKeys(Section& section) const
{
    section.keys.clear();
    section.repeatedKeys = false;
    for (int i = 1; i < int(section.lines.size()); ++i) {
        const Line& line = section.lines[size_t(i)];
        if (line.removed)
            continue;
        if (const auto key = entryKey(line)) {
            if (section.keys.contains(*key))
                section.repeatedKeys = true;
            else
                section.keys.insert(*key, i);
        }
    }
}

void ProfileModel::ensureIndex()
{
    if (indexed_)
        return;
    // Gives lines met before a header a section to go to, so sections_.back() is valid from the
    // first line on.
    sections_.emplace_back();
    forEachLine(body(bytes_, bom_), [&](QByteArrayView raw) {
        Line line{raw, false, isAscii(raw)};
        if (const auto name = headerName(line)) {
            // The first of two sections of one name is the one found.
            if (!sectionByName_.contains(*name))
                sectionByName_.insert(*name, int(sections_.size()));
            sections_.emplace_back().lines.push_back(line);
            return;
        }
        line.blank = isBlank(line);
        sections_.back().lines.push_back(line);
    });
    linesSize_ = 0;
    for (const Section& s : sections_)
        for (const Line& line : s.lines)
            linesSize_ += line.raw.size() + 2;
    // Section 0 has no name to be looked up by, so its keys are not indexed.
    for (size_t s = 1; s < sections_.size(); ++s)
        indexKeys(sections_[s]);
    indexed_ = true;
}

// Takes bom_ and canonical_ from bytes_ as it is now, so it must run after the new bytes are
// assigned.
void ProfileModel::dropIndex()
{
    indexed_ = false;
    sections_.clear();
    sectionByName_.clear();
    fresh_.clear();
    utf8_.reset();
    bom_ = bytes_.startsWith(kUtf8Bom);
    canonical_ = ownRemake(body(bytes_, bom_));
    stale_ = false;
}

std::optional<QString> ProfileModel::value(const QString& section, const QString& key)
{
    ensureIndex();
    const auto s = sectionByName_.constFind(foldedName(QStringView(section).trimmed()));
    if (s == sectionByName_.cend())
        return std::nullopt;
    const Section& found = sections_[size_t(*s)];
    const auto k = found.keys.constFind(foldedName(QStringView(key).trimmed()));
    if (k == found.keys.cend())
        return std::nullopt;
    return valueOf(decode(found.lines[size_t(*k)]));
}

// The view returned lasts until fresh_ is cleared. The line's size is added here, so a caller
// replacing a line must first take off the old one's.
QByteArrayView ProfileModel::own(QByteArray line)
{
    linesSize_ += line.size() + 2;
    return QByteArrayView(fresh_.emplace_back(std::move(line)));
}

// The line is marked rather than erased, so the line numbers held in the section's keys stay
// right.
void ProfileModel::drop(Line& line)
{
    linesSize_ -= line.raw.size() + 2;
    line.removed = true;
}

// Each return of false comes before any line or key is changed, so write can still hand the whole
// edit to editProfileBytes.
bool ProfileModel::editIndex(const QString& sectionName, const QString& keyName, const std::optional<QString>& value)
{
    const QStringView section = QStringView(sectionName).trimmed();
    const QStringView key = QStringView(keyName).trimmed();
    if (!plain(section) || !plain(key) || (value && !plain(*value)))
        return false;
    // Names whose line would read back as another name, or as no entry.
    if (section.contains(u']') || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'['))
        return false;
    ensureIndex();
    const QString foldedKey = foldedName(key);
    const auto found = sectionByName_.constFind(foldedName(section));
    if (found == sectionByName_.cend()) {
        if (!value)
            return true;
        Section added;
        added.lines.push_back({own('[' + section.toLatin1() + ']')});
        added.lines.push_back({own(key.toLatin1() + '=' + value->toLatin1())});
        // Section "a", key "k" and value "1" give the tail "[a]", CR LF, "k=1", CR LF. Without
        // canonical_ the rebuild would also change earlier bytes, so no tail is offered.
        if (canonical_)
            tail_ = added.lines[0].raw.toByteArray() + "\r\n" + added.lines[1].raw.toByteArray() + "\r\n";
        added.keys.insert(foldedKey, 1);
        sectionByName_.insert(foldedName(section), int(sections_.size()));
        sections_.push_back(std::move(added));
        return true;
    }
    Section& s = sections_[size_t(*found)];
    const auto at = s.keys.constFind(foldedKey);
    if (!value) {
        if (at == s.keys.cend())
            return true;
        Line& line = s.lines[size_t(*at)];
        if (!line.ascii)
            return false;
        drop(line);
        if (s.repeatedKeys)
            indexKeys(s);   // a later entry of the key is the first now
        else
            s.keys.erase(at);
        return true;
    }
    const QByteArray entry = key.toLatin1() + '=' + value->toLatin1();
    if (at != s.keys.cend()) {
        Line& line = s.lines[size_t(*at)];
        if (!line.ascii)
            return false;
        linesSize_ -= line.raw.size() + 2;
        line.raw = own(entry);
        return true;
    }
    // After the section's last line that is not blank: only blank or removed lines follow it,
    // so no key's line moves.
    size_t insertAt = s.lines.size();
    // With a header, "k=1" and a blank line, insertAt goes from 3 to 2, so the new entry lands
    // before the blank line. Stopping at 1 keeps it below the header.
    while (insertAt > 1 && (s.lines[insertAt - 1].removed || s.lines[insertAt - 1].blank))
        --insertAt;
    // Asked before the insertion, while insertAt still marks the first of the trailing lines.
    if (appendsAtEnd(s, insertAt))
        tail_ = entry + "\r\n";
    s.lines.insert(s.lines.begin() + qsizetype(insertAt), Line{own(entry)});
    s.keys.insert(foldedKey, int(insertAt));
    return true;
}

bool ProfileModel::appendsAtEnd(const Section& section, size_t insertAt) const
{
    if (!canonical_ || &section != &sections_.back())
        return false;
    // A blank line kept after insertAt would follow the new entry, which then would not end the
    // file.
    return std::all_of(section.lines.begin() + qsizetype(insertAt), section.lines.end(),
                       [](const Line& line) { return line.removed; });
}

void ProfileModel::rebuildBytes()
{
    // The copying below has no bounds check: linesSize_ must match the kept lines exactly. "[a]"
    // and "k=1" count 3 + 2 + 3 + 2 = 10 bytes.
    QByteArray out((bom_ ? kUtf8Bom.size() : 0) + linesSize_, Qt::Uninitialized);
    char* at = out.data();
    if (bom_)
        at = std::copy(kUtf8Bom.cbegin(), kUtf8Bom.cend(), at);
    // Lines that follow one another with CR LF where they lie (most of them, in the bytes last
    // made) are copied in one piece: a run from `from` to `end`, going to `to`.
    const char* from = nullptr;
    const char* end = nullptr;
    char* to = at;
    const auto flush = [&] {
        if (!from)
            return;
        // A run excludes its last line's end, which is written separately, so a last line that had
        // none gains it.
        std::memcpy(to, from, size_t(end - from));
        at = to + (end - from);
        *at++ = '\r';
        *at++ = '\n';
    };
    for (Section& s : sections_) {
        for (Line& line : s.lines) {
            if (line.removed)
                continue;
            const char* data = line.raw.data();
            // With "[a]" at offset 0, end is 3, and a next line at 5 after CR LF joins the run. A
            // removed line between them, or one from fresh_, starts a new run.
            if (!from || data != end + 2 || end[0] != '\r' || end[1] != '\n') {
                flush();
                from = data;
                to = at;
            }
            end = data + line.raw.size();
            // Already points to where the line will lie once its run is flushed; from, to and data
            // keep their old positions for the copy.
            line.raw = QByteArrayView(to + (data - from), line.raw.size());
        }
    }
    flush();
    // The move keeps the buffer that the lines now point into. The old bytes_ and fresh_ were the
    // source of the copies, so they are let go only after the last flush.
    bytes_ = std::move(out);
    fresh_.clear();
    canonical_ = true;
    stale_ = false;
}

std::optional<QByteArray> ProfileModel::write(const QString& section, const std::optional<QString>& key,
                                              const std::optional<QString>& value)
{
    tail_.reset();
    if (key && editIndex(section, *key, value)) {
        if (tail_) {
            stale_ = true;
            return std::exchange(tail_, std::nullopt);
        }
        // Runs even when there was no entry to delete, so the bytes come out with CR LF line ends
        // in that case too.
        rebuildBytes();
        return std::nullopt;
    }
    // Calling bytes() first brings in lines appended by earlier writes, which bytes_ lacks while
    // stale_ is set.
    bytes_ = editProfileBytes(bytes(), section, key, value);
    dropIndex();
    return std::nullopt;
}

} // namespace winapi
