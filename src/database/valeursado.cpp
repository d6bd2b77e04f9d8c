// Field values on SQL Server.
#include "database/valeursado.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/masques.h"
#include "database/donnees.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vora {
namespace {

const QString kDateVide = QStringLiteral("00000000");

// A value as the run time's text; whole numbers of any width as their digits.
QString texteVb(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    // A time of day with no date (a column of the server's time type), as the run time writes one.
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return LIB_CStr(v);
    }
}

QDate dateDe(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

// A decimal in the run time's text form: no zero before the point (".5", "-.25").
QString texteDecimal(const QVariant& v)
{
    QString t = v.typeId() == QMetaType::QString ? v.toString() : texteVb(v);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    return t;
}

// A time as eight digits hhmmsscc: the number a float column holds, or the time of a
// date-time column.
QString texteHeure(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time().toString(QStringLiteral("HHmmss")) + QStringLiteral("00");
    return (QStringLiteral("00000000") + texteVb(v)).right(8);
}

} // namespace

QString xLIB_TexteValeurAdo(const DescripteurChamp& c, const QVariant& v, bool affichage)
{
    const bool nul = !v.isValid() || v.isNull();
    if (xLIB_ChampTexte(c))
        return nul ? QString() : v.toString();
    switch (c.Type) {
    case 3: {
        QString t = nul ? kDateVide : dateDe(v).toString(QStringLiteral("yyyyMMdd"));
        if (t == kDateVideServeur)
            t = kDateVide;
        return affichage ? LIB_FormaterDate(t) : t;
    }
    case 4: {
        const QString t = nul ? kDateVide : texteHeure(v);
        return affichage ? LIB_FormaterTime(t, true) : t;
    }
    case 5: {
        const QString t = nul ? QStringLiteral("0") : texteDecimal(v);
        return affichage ? LIB_FormaterNombre(t, false, c.DecPos) : t;
    }
    case 7: {
        const bool vrai = !nul && v.toBool();
        if (affichage)
            return ctx().ListeOuiNon.texte().mid(vrai ? 0 : 6, 6);
        return vrai ? QStringLiteral("-1") : QStringLiteral("0");
    }
    default:
        return nul ? QString() : texteVb(v);
    }
}

bool xLIB_ChampTexte(const DescripteurChamp& c)
{
    return c.Type == 0 || c.Type == 13;
}

QVariant xLIB_ValeurAdo(const DescripteurChamp& c, const QVariant& valeur)
{
    switch (c.Type) {
    case 0:
        return (valeur.isNull() ? QString() : LIB_CStr(valeur)).left(std::max<int16_t>(c.Longueur, 0));
    case 1: return LIB_CLng(valeur);
    case 5: return LIB_CDbl(valeur);
    case 3: {
        const QString t = valeur.toString();
        return t == kDateVide ? LIB_AAAAMMJJVersDate(kDateVideServeur) : LIB_AAAAMMJJVersDate(t);
    }
    case 4: return LIB_CDbl((valeur.toString() + QStringLiteral("00000000")).left(8));
    case 7: return LIB_CBool(valeur);
    default: return valeur;
    }
}

} // namespace vora
