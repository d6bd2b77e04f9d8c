/*
 * Turns the text typed into a grid cell into the form its row stores, or refuses it.
 * xValiderValeur hands the text to validerType, which picks the test and the conversion by column
 * type; the result then goes through xNormaliserValeur and is measured against LongChamp. The
 * separators come from the context at each call, so a change of the local settings applies to the
 * next value checked.
 */
#include "grids/validation.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/masques.h"
#include "grids/listes.h"
#include "grids/valeurs.h"

namespace vora {

namespace {

QChar decimale()
{
    // Falls back to a point when the context holds no separator or a NUL one.
    const QString sep = ctx().SeparateurDecimal.texte();
    return sep.isEmpty() || sep[0] == QChar(0) ? QChar(u'.') : sep[0];
}

// One leading `debut` and one trailing `fin` taken off (each only when present).
QString sansEntourage(QString t, QChar debut, QChar fin)
{
    if (t.startsWith(debut))
        t.remove(0, 1);
    if (t.endsWith(fin))
        t.chop(1);
    return t;
}

// The stripped copy `t` serves only the numeric test: for a MONTANT column "($12)" becomes "$12",
// then "12". The conversion starts again from the text as typed.
bool validerNombre(const clsColonneBrs& c, const QString& saisie, QString& sortie)
{
    // A blank entry stores an empty value and is accepted or refused by NulPermis alone; the sign
    // rule below does not apply to it.
    if (saisie.trimmed().isEmpty()) {
        sortie.clear();
        return c.NulPermis;
    }
    QString t = sansEntourage(saisie.trimmed(), u'(', u')');
    const bool montant = c.Masque.trimmed() == u"MONTANT";
    if (montant)
        t = sansEntourage(t.trimmed(), u'$', u'$');
    if (!xEstNumerique(t))
        return false;
    if (c.estNombreMasque())
        sortie = LIB_DeformaterNombre(saisie);
    // The sign is judged on the stored form, so this has to follow the conversion.
    return LIB_CDbl(sortie) >= 0 || c.Signe;
}

// Expects `sortie` to hold the typed text already: a text column without a list, and the types
// with no case here, leave it as it is.
bool validerType(const clsColonneBrs& c, const QString& saisie, QString& sortie)
{
    const QString sepHeure = ctx().SeparateurHeure.texte();
    switch (c.TypeChamp) {
    case kColTexte: {
        if (!c.cboSelection)
            return true;
        const QString valeur = xValeurCombo(c, saisie);
        if (valeur.isEmpty())
            return false;
        sortie = valeur;
        return true;
    }
    case kColDate: {
        QString date;
        if (!xDateVersAAAAMMJJ(saisie, date))
            return false;
        // A date that is empty once its trailing blanks are gone is a blank date, accepted without
        // the calendar check.
        const QString lue = xSansBlancsFinaux(date);
        if (!lue.isEmpty() && !LIB_DateValide(lue))
            return false;
        sortie = date;
        return true;
    }
    case kColHeure: {
        // The separator is tested for emptiness first because contains() is true for an empty
        // string.
        const QString heure = !sepHeure.isEmpty() && saisie.contains(sepHeure) ? LIB_DeformaterTime(saisie) : saisie;
        if (!LIB_HeureValide(heure))
            return false;
        sortie = heure;
        return true;
    }
    case kColHeuresMinutes:
        // A bare number counts as hours: with ":" as separator, "7" becomes "7:00" before the
        // conversion.
        sortie = xHeureMinVersStockee(!sepHeure.isEmpty() && saisie.contains(sepHeure) ? saisie
                                                                                         : saisie + sepHeure + QStringLiteral("00"));
        return true;
    case kColNombre:
        return validerNombre(c, saisie, sortie);
    default:
        return true;
    }
}

} // namespace

bool xEstNumerique(const QString& texte)
{
    // One sign is taken off, from one side only: "-5" and "5-" pass, "-5-" fails on the sign left
    // over.
    QString t = texte.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1).trimmed();
    else if (t.endsWith(u'-') || t.endsWith(u'+'))
        t = t.chopped(1).trimmed();
    const QChar dec = decimale();
    const QString mille = ctx().SeparateurMille;
    bool chiffre = false;
    bool apresDecimale = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        // isDigit() also accepts the digits of other scripts; the bound keeps 0 to 9.
        if (ch.isDigit() && ch.unicode() < 128) {
            chiffre = true;
        } else if (ch == dec && !apresDecimale) {
            apresDecimale = true;
        } else if (!mille.isEmpty() && !apresDecimale && chiffre && QStringView(t).mid(i).startsWith(mille)) {
            i += mille.size() - 1;
        } else {
            return false;
        }
    }
    // At least one digit is required: ".5" and "5." pass with a point as decimal separator, "." or
    // a lone sign does not.
    return chiffre;
}

bool xValiderValeur(const clsColonneBrs& colonne, const QString& saisie, QString& sortie)
{
    sortie = saisie;
    if (!validerType(colonne, saisie, sortie)) {
        if (colonne.TypeChamp == kColTexte)
            sortie = saisie;
        return false;
    }
    sortie = xNormaliserValeur(sortie, colonne);
    // The length is that of the normalised form, not of the typed text; when it is too long,
    // `sortie` still holds that form.
    return sortie.size() <= colonne.LongChamp;
}

} // namespace vora
