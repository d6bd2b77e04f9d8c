// Parsing of LIST lines in the UNIX and MS-DOS layouts.
#include "inet/listing.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace inet {

namespace {
// Turns the text of a folder listing into find data. The text is cut at line feeds, each piece
// loses its trailing line breaks, and its first character picks the layout: a digit means MS-DOS,
// anything else UNIX. Each layout has its own patterns, and what they capture is still checked as
// numbers, dates and times. A line that fails a check yields no entry and does not stop the rest.
// The patterns are built on first use and kept.
const QRegularExpression& unixLine()
{
    // type, permissions, links, owner, optional group, size, month, day, time or year, name
    static const QRegularExpression re(QStringLiteral(
        R"(^([-dlps])([-rwxsStTl]{9})\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}):(\d{2})\s(.*)$)"));
    return re;
}

// The same layout with a four-digit year in place of the time, so the name is group 7 here and
// group 8 above. The single \s before the name keeps a name's own leading spaces.
const QRegularExpression& unixLineYear()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([-dlps])([-rwxsStTl]{9})\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{4})\s(.*)$)"));
    return re;
}

const QRegularExpression& dosLine()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Gives 0 for an unknown name; QDate has no month 0, so such a line is dropped later as an invalid
// date.
int monthNumber(const QString& name)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == QLatin1String(months[i]))
            return i + 1;
    }
    return 0;
}

void setTimes(FindData& data, const QDateTime& utc)
{
    const FileTime t = fileTimeFromDateTime(utc);
    data.creationTime = t;
    data.lastAccessTime = t;
    data.lastWriteTime = t;
}

std::optional<FindData> fromUnix(QChar type, const QString& perms, const QString& size, QDate date,
                                 QTime time, QString name)
{
    if (!date.isValid() || !time.isValid() || name.isEmpty())
        return std::nullopt;
    FindData data;
    bool ok = false;
    data.fileSize = size.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (type == u'l') {
        // A name that begins with the arrow is kept whole, as cutting it would leave nothing.
        const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
        if (arrow > 0)
            name.truncate(arrow);
    }
    data.fileName = name;
    if (type == u'd')
        data.attributes = attr::Directory;
    else
        data.attributes = perms.at(1) == u'w' ? attr::Normal : attr::ReadOnly;
    setTimes(data, QDateTime(date, time, QTimeZone::utc()));
    return data;
}

std::optional<FindData> parseUnix(const QString& line, const QDateTime& nowUtc)
{
    // A line with a year tells no time of day, so midnight stands in.
    if (const auto m = unixLineYear().match(line); m.hasMatch()) {
        const QDate date(m.captured(6).toInt(), monthNumber(m.captured(4)), m.captured(5).toInt());
        return fromUnix(m.captured(1).at(0), m.captured(2), m.captured(3), date, QTime(0, 0), m.captured(7));
    }
    const auto m = unixLine().match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = monthNumber(m.captured(4));
    const int day = m.captured(5).toInt();
    const QTime time(m.captured(6).toInt(), m.captured(7).toInt());
    // No year: the most recent one that does not put the date more than a day ahead.
    const QDate today = nowUtc.date();
    int year = today.year();
    QDate date(year, month, day);
    // With today 5 January 2024, "Dec 30" would fall in December 2024 and goes back to 2023, while
    // "Jan 06" stays in 2024.
    if (date.isValid() && date > today.addDays(1))
        date = QDate(--year, month, day);
    if (!date.isValid() && month == 2 && day == 29) {
        // 29 February: the latest leap year not ahead of today.
        while (!QDate::isLeapYear(year) || QDate(year, 2, 29) > today.addDays(1))
            --year;
        date = QDate(year, 2, 29);
    }
    return fromUnix(m.captured(1).at(0), m.captured(2), m.captured(3), date, time, m.captured(8));
}

std::optional<FindData> parseDos(const QString& line)
{
    const auto m = dosLine().match(line);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // Two digits cover 1970 to 2069: "69" gives 2069, "70" gives 1970.
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 wraps to 0 before the half day is added: 12 AM is 0, 12 PM is 12, 3 PM is 15. Without
        // AM or PM the hour is taken on the 24-hour clock.
        hour = hour % 12 + (half == u"PM" ? 12 : 0);
    }
    const QTime time(hour, m.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    FindData data;
    const QString size = m.captured(7);
    if (size.compare(u"<DIR>", Qt::CaseInsensitive) == 0) {
        data.attributes = attr::Directory;
    } else {
        bool ok = false;
        data.fileSize = size.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        data.attributes = attr::Normal;
    }
    data.fileName = m.captured(8);
    setTimes(data, QDateTime(date, time, QTimeZone::utc()));
    return data;
}
} // namespace

std::optional<FindData> parseListLine(const QString& line, const QDateTime& nowUtc)
{
    QString text = line;
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    // The UNIX patterns need a type letter or a dash first, so a digit can only start an MS-DOS
    // line.
    if (text.at(0).isDigit())
        return parseDos(text);
    return parseUnix(text, nowUtc);
}

QList<FindData> parseListing(const QByteArray& listing, const QDateTime& nowUtc)
{
    QList<FindData> entries;
    for (const QByteArray& raw : listing.split('\n')) {
        auto entry = parseListLine(QString::fromUtf8(raw), nowUtc);
        if (entry && entry->fileName != u"." && entry->fileName != u"..")
            entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace inet
