// Machine names, environment, regional values and version over Linux and Qt.
#include "winapi/machine.h"

#include <QGuiApplication>
#include <QList>
#include <QLocale>
#include <QPalette>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace winapi {
namespace {

// A format's pieces: fields (a run of one pattern letter) and the literal text between them,
// quotes taken off ("''" is a quote).
struct FormatPiece {
    QChar field;    // the field's letter; null for literal text
    QString text;
};

QList<FormatPiece> piecesOf(const QString& format)
{
    QList<FormatPiece> pieces;
    const auto literal = [&](QChar c) {
        if (pieces.isEmpty() || !pieces.back().field.isNull())
            pieces.append(FormatPiece{});
        pieces.back().text += c;
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            if (i + 1 < format.size() && format[i + 1] == u'\'') {
                literal(c);
                ++i;
                continue;
            }
            for (++i; i < format.size(); ++i) {
                if (format[i] == u'\'' && i + 1 < format.size() && format[i + 1] == u'\'')
                    literal(format[++i]);
                else if (format[i] == u'\'')
                    break;
                else
                    literal(format[i]);
            }
        } else if (c.isLetter()) {
            if (pieces.isEmpty() || pieces.back().field != c)
                pieces.append(FormatPiece{c, {}});
            pieces.back().text += c;
        } else {
            literal(c);
        }
    }
    return pieces;
}

// The separator as Windows words it: the literal text between the first field of `first` and
// the next field of `second`, blanks around it dropped ("HH 'h' mm" gives "h", "d. M. y"
// gives "."); a separator of blanks alone is one blank.
QString separatorIn(const QString& format, QStringView first, QStringView second)
{
    const QList<FormatPiece> pieces = piecesOf(format);
    qsizetype i = 0;
    while (i < pieces.size() && !(pieces[i].field.isLetter() && first.contains(pieces[i].field)))
        ++i;
    QString between;
    for (++i; i < pieces.size(); ++i) {
        if (pieces[i].field.isNull())
            between += pieces[i].text;
        else if (second.contains(pieces[i].field))
            break;
        else
            return {};   // another field first: no separator between these two
    }
    if (i >= pieces.size())
        return {};
    const QString trimmed = between.trimmed();
    return trimmed.isEmpty() && !between.isEmpty() ? QStringLiteral(" ") : trimmed;
}

QString dateSeparator(const QLocale& l)
{
    return separatorIn(l.dateFormat(QLocale::ShortFormat), u"dMy", u"dMy");
}

QString timeSeparator(const QLocale& l)
{
    return separatorIn(l.timeFormat(QLocale::ShortFormat), u"hH", u"m");
}

// A separator the way the ANSI call gives it: the blanks that the Windows code page lacks
// (the narrow no-break space of French, for one) become its no-break space.
QString ansiSeparator(const QString& separator)
{
    QString out = separator;
    for (QChar& c : out)
        if (c.isSpace() && c.unicode() > 0xFF)
            c = QChar(0xA0);
    return out;
}

QString settingName(LocaleType type)
{
    switch (type) {
    case LOCALE_SDECIMAL: return QStringLiteral("SDECIMAL");
    case LOCALE_SMONTHOUSANDSEP: return QStringLiteral("SMONTHOUSANDSEP");
    case LOCALE_ICURRENCY: return QStringLiteral("ICURRENCY");
    case LOCALE_SDATE: return QStringLiteral("SDATE");
    case LOCALE_STIME: return QStringLiteral("STIME");
    case LOCALE_IDATE: return QStringLiteral("IDATE");
    }
    return {};
}

QString currencyPosition(const QLocale& l)
{
    const QString symbol = l.currencySymbol();
    const QString text = l.toCurrencyString(1.0);
    if (symbol.isEmpty())
        return QStringLiteral("0");
    const bool before = text.startsWith(symbol);
    const bool spaced = before ? text.mid(symbol.size(), 1).trimmed().isEmpty()
                               : text.left(text.size() - symbol.size()).back().isSpace();
    return QString::number((before ? 0 : 1) + (spaced ? 2 : 0));
}

QString dateOrder(const QString& format)
{
    // The order of the first day, month and year fields; quoted letters are no fields.
    QString order;
    for (const FormatPiece& p : piecesOf(format))
        if (!p.field.isNull() && QStringView(u"dMy").contains(p.field) && !order.contains(p.field))
            order += p.field;
    if (order.startsWith(u'y'))
        return QStringLiteral("2");
    if (order.startsWith(u'M'))
        return QStringLiteral("0");
    return QStringLiteral("1");
}

} // namespace

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString userName()
{
    const QString env = qEnvironmentVariable("USER");
    if (!env.isEmpty())
        return env;
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

QStringList environmentStrings()
{
    return QProcessEnvironment::systemEnvironment().toStringList();
}

QString localeInfo(LocaleType type)
{
    const QString name = settingName(type);
    if (name.isEmpty())
        return {};
    const QByteArray var = "VORA_LOCALE_" + name.toLatin1();
    if (qEnvironmentVariableIsSet(var.constData()))
        return qEnvironmentVariable(var.constData());
    const QLocale l;   // the program's locale: the system's unless the program chose one
    switch (type) {
    case LOCALE_SDECIMAL: return ansiSeparator(l.decimalPoint());
    case LOCALE_SMONTHOUSANDSEP: return ansiSeparator(l.groupSeparator());
    case LOCALE_ICURRENCY: return currencyPosition(l);
    case LOCALE_SDATE: return dateSeparator(l);
    case LOCALE_STIME: return timeSeparator(l);
    case LOCALE_IDATE: return dateOrder(l.dateFormat(QLocale::ShortFormat));
    }
    return {};
}

int32_t userDefaultLcid()
{
    bool ok = false;
    const int32_t own = qEnvironmentVariable("VORA_LCID").toInt(&ok);
    if (ok)
        return own;
    const QString name = QLocale().name();
    if (name == u"fr_CA") return 3084;
    if (name == u"en_CA") return 4105;
    if (name == u"en_US") return 1033;
    if (name == u"fr_FR") return 1036;
    if (name == u"en_GB") return 2057;
    return 1024;
}

uint32_t getVersion()
{
    bool ok = false;
    const uint32_t own = qEnvironmentVariable("VORA_WINDOWS_VERSION").toUInt(&ok, 16);
    return ok ? own : 0x23F00206u;
}

int32_t sysColor(int index)
{
    QPalette::ColorRole role;
    if (index == 5)
        role = QPalette::Base;
    else if (index == 20)
        role = QPalette::Light;
    else
        return 0;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0xFFFFFF;
    const QColor c = QGuiApplication::palette().color(role);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace winapi
