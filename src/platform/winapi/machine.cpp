// Machine names, environment, regional values and version over Linux and Qt.
#include "winapi/machine.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace winapi {
namespace {

// First character of a format that is neither a letter nor a blank: the separator.
QString separatorIn(const QString& format)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    return {};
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
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'M');
    const qsizetype y = format.indexOf(u'y');
    if (y >= 0 && y < m && y < d)
        return QStringLiteral("2");
    if (m >= 0 && m < d)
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
    case LOCALE_SDECIMAL: return l.decimalPoint();
    case LOCALE_SMONTHOUSANDSEP: return l.groupSeparator();
    case LOCALE_ICURRENCY: return currencyPosition(l);
    case LOCALE_SDATE: return separatorIn(l.dateFormat(QLocale::ShortFormat));
    case LOCALE_STIME: return separatorIn(l.timeFormat(QLocale::ShortFormat));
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
