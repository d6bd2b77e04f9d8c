// A settings write on bytes: one scan of the lines for the section, its key and its end.
#include "winapi/profileedit.h"

#include "winapi/codepage.h"
#include "winapi/inilines.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace winapi {
namespace {

// True when every line is ended by CR LF, the last one too: the bytes are then those that a
// rewrite of every line gives.
bool linesEndWithCrLf(QByteArrayView b)
{
    if (b.isEmpty())
        return true;
    if (!b.endsWith("\r\n"))
        return false;
    const char* const begin = b.data();
    const char* const end = begin + b.size();
    qsizetype lf = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p) {
        if (p == begin || p[-1] != '\r')
            return false;
        ++lf;
    }
    return std::count(begin, end, '\r') == lf;
}

// Every line (up to CR LF, CR or LF) ended by CR LF.
QByteArray withCrLf(QByteArrayView b)
{
    QByteArray out;
    out.reserve(b.size() + b.size() / 16 + 2);
    qsizetype from = 0;
    while (from < b.size()) {
        qsizetype at = from;
        while (at < b.size() && b[at] != '\r' && b[at] != '\n')
            ++at;
        out.append(b.sliced(from, at - from));
        out.append("\r\n");
        if (at < b.size() && b[at] == '\r' && at + 1 < b.size() && b[at + 1] == '\n')
            ++at;
        from = at + 1;
    }
    return out;
}

// The lines of a body whose every line ends with CR LF, and how to read one of them.
class Body {
public:
    explicit Body(QByteArrayView bytes) : bytes_(bytes) {}

    QByteArrayView bytes() const { return bytes_; }

    // The line starting at `from`, without its CR LF, and where the next one starts.
    QByteArrayView line(qsizetype from, qsizetype& next) const
    {
        const char* start = bytes_.data() + from;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', size_t(bytes_.size() - from)));
        next = lf - bytes_.data() + 1;
        return QByteArrayView(start, lf - start - 1);
    }

    QString decode(QByteArrayView line) const
    {
        return isAscii(line) ? QString::fromLatin1(line) : decodeLine(line, utf8());
    }

    // The name of a "[name]" line, nothing for any other line.
    std::optional<QString> section(QByteArrayView line) const
    {
        const char* p = std::find_if_not(line.begin(), line.end(), isAsciiSpace);
        if (p == line.end() || (*p != '[' && !mayStartBlank(*p)))
            return std::nullopt;
        // The name is a view into the decoded line, which must outlive it.
        const QString decoded = decode(line);
        const auto name = sectionOf(decoded);
        return name ? std::optional(name->toString()) : std::nullopt;
    }

    bool blank(QByteArrayView line) const
    {
        const char* p = std::find_if_not(line.begin(), line.end(), isAsciiSpace);
        if (p == line.end())
            return true;
        return mayStartBlank(*p) && decode(line).trimmed().isEmpty();
    }

    // Whether the line is an entry of the key (trimmed) sought: its name before "=", trimmed,
    // not a comment. `asciiKey` says the key is plain ASCII.
    bool entryOf(QByteArrayView line, QStringView key, bool asciiKey) const
    {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return false;
        const QByteArrayView name = line.first(eq);
        if (asciiKey) {
            const char* b = std::find_if_not(name.begin(), name.end(), isAsciiSpace);
            const char* e = name.end();
            while (e > b && isAsciiSpace(e[-1]))
                --e;
            const QByteArrayView trimmed(b, e - b);
            // Bytes above ASCII are no fewer than the characters they make: a name shorter in
            // bytes is shorter in characters.
            if (trimmed.size() < key.size())
                return false;
            if (isAscii(trimmed)) {
                if (trimmed.size() != key.size() || (!trimmed.isEmpty() && trimmed.front() == ';'))
                    return false;
                return key.compare(QLatin1String(trimmed.data(), trimmed.size()), Qt::CaseInsensitive) == 0;
            }
        }
        const QString decoded = decode(name);
        const QStringView trimmed = QStringView(decoded).trimmed();
        return trimmed.size() == key.size() && !trimmed.startsWith(u';') && sameName(trimmed, key);
    }

private:
    // Whether the body is UTF-8, as decodeText finds it; found once, when a line above ASCII
    // has to be read, in blocks cut before a lead byte so that each decodes on its own.
    bool utf8() const
    {
        if (!utf8_) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            constexpr qsizetype kBlock = 64 * 1024;
            QString buffer(kBlock + 8, Qt::Uninitialized);
            for (qsizetype at = 0; at < bytes_.size() && !decoder.hasError();) {
                qsizetype end = std::min(at + kBlock, bytes_.size());
                while (end < bytes_.size() && (bytes_[end] & 0xC0) == 0x80 && end - at < kBlock + 4)
                    ++end;
                decoder.appendToBuffer(buffer.data(), bytes_.sliced(at, end - at));
                at = end;
            }
            utf8_ = !decoder.hasError();
        }
        return *utf8_;
    }

    QByteArrayView bytes_;
    mutable std::optional<bool> utf8_;
};

// Where the edit goes: lines [from, to) of the body are replaced by `lines`.
struct Edit {
    qsizetype from = 0;
    qsizetype to = 0;
    QStringList lines;
};

std::optional<Edit> findEdit(const Body& body, const QString& section, const std::optional<QString>& key,
                             const std::optional<QString>& value)
{
    const QStringView wantedSection = QStringView(section).trimmed();
    const QStringView wantedKey = key ? QStringView(*key).trimmed() : QStringView();
    const bool asciiKey = std::all_of(wantedKey.begin(), wantedKey.end(), [](QChar c) { return c.unicode() < 0x80; });
    const qsizetype n = body.bytes().size();
    qsizetype header = -1;
    qsizetype end = n;
    qsizetype entry = -1, afterEntry = -1;
    qsizetype insertAt = -1;
    for (qsizetype at = 0, next = 0; at < n; at = next) {
        const QByteArrayView line = body.line(at, next);
        if (const auto name = body.section(line)) {
            if (header >= 0) {
                end = at;
                break;
            }
            if (sameName(*name, wantedSection)) {
                header = at;
                insertAt = next;
            }
            continue;
        }
        if (header < 0)
            continue;
        if (key && entry < 0 && body.entryOf(line, wantedKey, asciiKey)) {
            entry = at;
            afterEntry = next;
            break;   // the entry is all a change or a removal of the key needs
        }
        if (!body.blank(line))
            insertAt = next;
    }
    if (!key) {
        if (header < 0)
            return std::nullopt;
        return Edit{header, end, {}};
    }
    if (header < 0) {
        if (!value)
            return std::nullopt;
        return Edit{n, n, {QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), key->trimmed() + QLatin1Char('=') + *value}};
    }
    if (!value) {
        if (entry < 0)
            return std::nullopt;
        return Edit{entry, afterEntry, {}};
    }
    const QString line = key->trimmed() + QLatin1Char('=') + *value;
    if (entry >= 0)
        return Edit{entry, afterEntry, {line}};
    return Edit{insertAt, insertAt, {line}};
}

} // namespace

QByteArray editProfileBytes(const QByteArray& bytes, const QString& section, const std::optional<QString>& key,
                            const std::optional<QString>& value)
{
    const bool bom = bytes.startsWith(kUtf8Bom);
    const QByteArrayView raw = QByteArrayView(bytes).sliced(bom ? kUtf8Bom.size() : 0);
    // Files of other programs may end their lines otherwise; the rewrite ends them all with CR LF.
    QByteArray rewritten;
    if (!linesEndWithCrLf(raw))
        rewritten = withCrLf(raw);
    const Body body(rewritten.isNull() ? raw : QByteArrayView(rewritten));
    const std::optional<Edit> edit = findEdit(body, section, key, value);

    const QByteArrayView b = body.bytes();
    QByteArray out;
    out.reserve((bom ? kUtf8Bom.size() : 0) + b.size() + 256);
    if (bom)
        out.append(kUtf8Bom);
    if (!edit) {
        out.append(b);
        return out;
    }
    out.append(b.first(edit->from));
    std::optional<TextEncoding> encoding;
    for (const QString& line : edit->lines) {
        const bool ascii = std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii && !encoding)
            encoding = textEncoding(bytes);
        out.append(ascii ? line.toLatin1() : encodeText(line, *encoding));
        out.append("\r\n");
    }
    out.append(b.sliced(edit->to));
    return out;
}

} // namespace winapi
