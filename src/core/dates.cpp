// Canonical dates and times, validation and rounding.
#include "core/dates.h"

#include "core/conversions.h"
#include "runtime/clock.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QRandomGenerator>
#include <cmath>

namespace vora {
namespace {

// Converts between date values and fixed-width digit texts, checks such texts, and supplies
// rounding and random numbers. The two value-to-text routines share one reader that accepts date
// types and a short list of text layouts, and signals failure through a flag so that they can hand
// back the original text. Parsing and validating differ on purpose: LIB_AAAAMMJJVersDate carries
// excess days and months over, while LIB_DateValide refuses them, so validate first when a real
// day is required.
QDateTime commeDate(const QVariant& valeur, bool& ok)
{
    ok = true;
    switch (valeur.metaType().id()) {
    case QMetaType::QDate: return valeur.toDate().startOfDay();
    case QMetaType::QDateTime: return valeur.toDateTime();
    // A bare time is placed on 30 December 1899, the day zero of Visual Basic dates.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), valeur.toTime());
    case QMetaType::QString: {
        const QString t = valeur.toString().trimmed();
        // The layouts are tried in order and the text must match one completely. With the last
        // two, only the time part of the result is meaningful.
        for (const char* f : {"yyyyMMdd", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "HH:mm:ss", "HH:mm"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
            if (dt.isValid())
                return dt;
        }
        break;
    }
    default: break;
    }
    ok = false;
    return {};
}

} // namespace

QString LIB_DateJour()
{
    return winapi::formatDateTime(rt::Now(), QStringLiteral("yyyymmdd"));
}

QString LIB_HeureJour(int16_t aleatoire)
{
    QString t = winapi::formatDateTime(rt::Now(), QStringLiteral("hhmmss"));
    if (aleatoire != 0)
        t += QString::number(LIB_Aleatoire(0, 99)).rightJustified(2, u'0');
    return t;
}

int16_t LIB_Aleatoire(int16_t plusBas, int16_t etendue)
{
    // One seeding for the process: re-seeding from the timer on every call gave equal
    // numbers to calls made within one tick.
    const float r = static_cast<float>(QRandomGenerator::global()->generateDouble());
    // Floor rather than truncation keeps the spread even for negative bounds. With 10 and 99, r =
    // 0.5 gives 59.5, hence 59.
    return static_cast<int16_t>(std::floor(static_cast<float>(etendue) * r + static_cast<float>(plusBas)));
}

QDate LIB_AAAAMMJJVersDate(const QString& texte)
{
    try {
        const int annee = LIB_CInt(texte.left(4));
        const int mois = LIB_CInt(texte.mid(4, 2));
        const int jour = LIB_CInt(texte.right(2));
        const QDate base(annee, 1, 1);
        if (!base.isValid())
            return {};
        // Starting from 1 January lets the excess carry: "20240230" becomes 1 February plus 29
        // days, 1 March 2024.
        return base.addMonths(mois - 1).addDays(jour - 1);
    } catch (const winapi::RuntimeError&) {
        return {};
    }
}

QString LIB_DateVersAAAAMMJJ(const QVariant& valeur)
{
    bool ok = false;
    const QDateTime dt = commeDate(valeur, ok);
    return ok ? winapi::formatDateTime(dt, QStringLiteral("yyyymmdd")) : valeur.toString();
}

QString LIB_HeureVersHHMMSSCC(const QVariant& valeur)
{
    bool ok = false;
    const QDateTime dt = commeDate(valeur, ok);
    // The source is written to the second, so the hundredths are filled with a constant "00".
    return ok ? winapi::formatDateTime(dt, QStringLiteral("hhmmss")) + QStringLiteral("00") : valeur.toString();
}

int16_t LIB_JoursMois(int16_t annee, int16_t mois)
{
    switch (mois) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2: {
        // 2000 is divisible by 400 and has 29 days in February; 1900 is divisible by 100 only and
        // has 28.
        const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
        return bissextile ? 29 : 28;
    }
    default:
        return 30;
    }
}

bool LIB_DateValide(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return true;
    if (t.size() != 8)
        return false;
    try {
        const int16_t annee = LIB_CInt(t.left(4));
        const int16_t mois = LIB_CInt(t.mid(4, 2));
        const int16_t jour = LIB_CInt(t.mid(6, 2));
        // The month is tested before LIB_JoursMois is called, because that function answers 30 for
        // an unknown month.
        if (mois < 1 || mois > 12 || annee <= 0 || jour < 1 || jour > LIB_JoursMois(annee, mois))
            return false;
    } catch (const winapi::RuntimeError&) {
        return false;   // a year such as "9E99" is no number of four digits
    }
    // Both bounds have the same eight-digit layout, so comparing texts is the same as comparing
    // dates.
    return t >= QStringLiteral("18000101") && t <= QStringLiteral("29991231");
}

bool LIB_HeureValide(const QString& texte)
{
    // Val gives 0 for missing characters, which is why an empty text passes; "2360" fails on its
    // minutes.
    const double heures = winapi::Val(texte.left(2));
    const double minutes = winapi::Val(texte.mid(2, 2));
    return heures >= 0 && heures <= 23 && minutes >= 0 && minutes <= 59;
}

double LIB_Arrondir(double nombre, int16_t decimales)
{
    const double p = std::pow(10.0, decimales);
    // The sign is set aside so that the half is added to the magnitude: -2.5 becomes 3, then -3.
    // Zero gets sign 0.
    const double signe = nombre > 0 ? 1 : (nombre < 0 ? -1 : 0);
    // Passing through text drops binary noise: 1.005 * 100 is slightly under 100.5, but its text
    // reads 100.5, so the result is 1.01.
    const double v = winapi::Val(winapi::Str(std::fabs(nombre) * p));
    return std::floor(v + 0.5) / p * signe;
}

} // namespace vora
