/*
 * Converts cell values between the form the rows store and the form the grid shows, choosing the
 * conversion by the column's TypeChamp. xValeurStockee and xValeurAffichee are the two directions;
 * they hand dates, hours with minutes and list values to the helpers here and the other formats to
 * the library. xNormaliserValeur stays within the stored form and changes only numbers and check
 * boxes. Nothing is kept between calls except a compiled pattern, but separators, date order and
 * yes/no words are read from ctx() at each call, so the same stored value can be shown differently
 * once the context changes.
 */
#include "grids/valeurs.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/masques.h"
#include "core/textes.h"
#include "grids/listes.h"

#include <QRegularExpression>

namespace vora {

namespace {

bool nombreMasque(const clsColonneBrs& c) { return c.estNombreMasque(); }
bool montant(const clsColonneBrs& c) { return c.Masque.trimmed() == u"MONTANT"; }

QString deuxChiffres(int32_t n) { return QString::number(n).rightJustified(2, u'0'); }

// hours and minutes with the separator, "-" first when the stored form had it
QString heureMin(int32_t heures, int32_t minutes, bool negatif)
{
    // The minus sign is lost when the hours are 0, hence the separate flag: stored "-030" gives 0
    // hours and 30 minutes, and the sign is put back in front.
    QString r = LIB_CStr(heures) + ctx().SeparateurHeure.texte() + deuxChiffres(std::abs(minutes));
    if (negatif && !r.startsWith(u'-'))
        r.prepend(u'-');
    return r;
}

bool egalListe(const QString& a, const QString& b)
{
    return LIB_MajSansAccent(a.trimmed()) == LIB_MajSansAccent(b.trimmed());
}

QString ouiNon(bool oui)
{
    // The list holds two six-character slots, the yes word then the no word, padded with spaces
    // that are trimmed here.
    const QString liste = ctx().ListeOuiNon.texte();
    return (oui ? liste.left(6) : liste.mid(6, 6)).trimmed();
}

} // namespace

QString xNormaliserValeur(const QString& valeur, const clsColonneBrs& colonne)
{
    const bool blanc = valeur.trimmed().isEmpty();
    if (colonne.TypeChamp == kColNombre) {
        if (blanc && colonne.NulPermis)
            return QString();
        // Rounds first, then pads with zeros: with NbDec 2, "3.5" becomes "3.50" and "3" becomes
        // "3.00".
        QString t = LIB_CStr(LIB_Arrondir(LIB_CDbl(valeur), colonne.NbDec));
        if (colonne.NbDec <= 0)
            return t;
        const qsizetype point = t.indexOf(u'.');
        if (point < 0)
            return t + u'.' + QString(colonne.NbDec, u'0');
        const qsizetype decimales = t.size() - point - 1;
        return decimales < colonne.NbDec ? t + QString(colonne.NbDec - decimales, u'0') : t;
    }
    if (colonne.TypeChamp == kColCase) {
        if (blanc && colonne.NulPermis)
            return QString();
        const QString m = LIB_MajSansAccent(valeur.trimmed());
        // Any text outside this list, "1" included, counts as unchecked, as does a blank in a
        // column without NulPermis.
        const bool vrai = m == u"YES" || m == u"VRAI" || m == u"OUI" || m == u"TRUE" || valeur.trimmed() == u"-1";
        return vrai ? QStringLiteral("-1") : QStringLiteral("0");
    }
    return valeur;
}

bool xDateVersAAAAMMJJ(const QString& date, QString& sortie)
{
    // Set before any test, so each failing return leaves the output equal to the input.
    sortie = date;
    if (date.trimmed().isEmpty()) {
        sortie = QString(8, u' ');
        return true;
    }
    const QString sep = ctx().SeparateurDate.texte();
    const QString ordre = ctx().OrdreDate.texte();
    if (sep.isEmpty())
        return false;
    static const QRegularExpression huitChiffres(QStringLiteral("^[0-9]{8}$"));
    QString texte = date;
    // Eight bare digits get separators so that one path splits both forms: with order "1",
    // 15032024 is cut as 15, 03 and 2024.
    if (huitChiffres.match(date).hasMatch()) {
        texte = ordre == u"2" ? date.left(4) + sep + date.mid(4, 2) + sep + date.mid(6, 2)
                              : date.left(2) + sep + date.mid(2, 2) + sep + date.mid(4, 4);
    }
    const qsizetype p1 = texte.indexOf(sep);
    const qsizetype p2 = p1 < 0 ? -1 : texte.indexOf(sep, p1 + 1);
    if (p1 < 0 || p2 < 0)
        return false;
    const QString avant = texte.left(p1);
    const QString milieu = texte.mid(p1 + 1, p2 - p1 - 1);
    QString annee;
    QString mois;
    QString jour;
    // Order "2" puts the year first, "1" the day first, and any other value the month first. The
    // last part is cut to its width, so text after the date is dropped.
    if (ordre == u"2") {
        annee = avant;
        mois = milieu;
        jour = texte.mid(p2 + 1, 2);
    } else {
        (ordre == u"1" ? jour : mois) = avant;
        (ordre == u"1" ? mois : jour) = milieu;
        annee = texte.mid(p2 + 1, 4);
    }
    // The century comes from the first two characters of AnneeJour: if they are "20", the year
    // "24" becomes "2024".
    if (annee.trimmed().size() == 2)
        annee = ctx().AnneeJour.texte().left(2) + annee.trimmed();
    // Short parts take their numeric value, zero-filled.
    const auto remplir = [](const QString& partie, int largeur) {
        return partie.size() < largeur ? QString::number(LIB_CLng(partie)).rightJustified(largeur, u'0') : partie;
    };
    sortie = remplir(annee, 4) + remplir(mois, 2) + remplir(jour, 2);
    return true;
}

QString xHeureMinVersStockee(const QString& texte)
{
    const int32_t heures = LIB_CLng(texte);
    const qsizetype p = texte.indexOf(ctx().SeparateurHeure.texte());
    // No separator, or one at either end of the text, means zero minutes.
    const int32_t minutes = p > 0 && p < texte.size() - 1 ? LIB_CLng(texte.mid(p + 1, 2)) : 0;
    QString r = LIB_CStr(heures) + deuxChiffres(minutes);
    // For "-0:30" the hours read as 0 and give "030", so the sign must be taken from the text
    // itself.
    if (texte.startsWith(u'-') && !r.startsWith(u'-'))
        r.prepend(u'-');
    return r;
}

QString xHeureMinAffichee(const QString& stockee)
{
    const bool negatif = stockee.startsWith(u'-');
    // Under three characters there is no hour part: "45" is 45 minutes, and "-5" is minus 5
    // minutes.
    if (stockee.size() < 3)
        return heureMin(0, LIB_CLng(stockee), negatif);
    return heureMin(LIB_CLng(stockee.left(stockee.size() - 2)), LIB_CLng(stockee.right(2)), negatif);
}

QString xValeurStockee(const clsColonneBrs& colonne, const QString& texte)
{
    // Empty text stays empty for every type; otherwise a check box column would turn it into "0".
    if (texte.isEmpty())
        return texte;
    switch (colonne.TypeChamp) {
    case kColDate: {
        QString sortie;
        // The result is not tested: a date that cannot be read is stored as it was typed.
        xDateVersAAAAMMJJ(texte, sortie);
        return sortie;
    }
    case kColHeure:
        return LIB_DeformaterTime(texte);
    case kColHeuresMinutes:
        return xHeureMinVersStockee(texte);
    case kColNombre:
        return nombreMasque(colonne) ? LIB_DeformaterNombre(texte) : texte;
    case kColCase:
        if (colonne.chkSelection) {
            try {
                return LIB_CBool(texte.trimmed()) ? QStringLiteral("-1") : QStringLiteral("0");
            } catch (const std::exception&) {
                return QStringLiteral("0");   // a cell text no Boolean reads: unchecked
            }
        }
        // The inverse of ouiNon: only the exact yes word, apart from outer spaces, gives "-1".
        return texte.trimmed() == ctx().ListeOuiNon.texte().left(6).trimmed() ? QStringLiteral("-1")
                                                                               : QStringLiteral("0");
    default:
        return texte;
    }
}

QString xValeurAffichee(const clsColonneBrs& colonne, const QString& stockee)
{
    const QString valeur = !colonne.MasqueAff.isEmpty() || colonne.Alignement == 1 ? stockee.trimmed() : stockee;
    // Read as a number only by the types that show zero apart: a text column's long digits
    // (a phone number) would overflow, and every cell would pay for the conversion.
    const auto estNul = [&valeur] { return LIB_CLng(valeur) == 0; };
    switch (colonne.TypeChamp) {
    case kColTexte:
        return colonne.cboSelection ? xDescCombo(colonne, valeur) : valeur;
    case kColDate: {
        // A date that reads as zero is shown empty if NulPermis, else as blanks between separators
        // laid out in the local order.
        if (!estNul())
            return LIB_FormaterDate(valeur);
        if (colonne.NulPermis)
            return QString();
        const QString sep = ctx().SeparateurDate.texte();
        const QString ordre = ctx().OrdreDate.texte();
        if (ordre == u"0" || ordre == u"1")
            return QStringLiteral("  ") + sep + QStringLiteral("  ") + sep + QStringLiteral("    ");
        if (ordre == u"2")
            return QStringLiteral("    ") + sep + QStringLiteral("  ") + sep + QStringLiteral("  ");
        return QString();
    }
    case kColHeure:
        // Stored midnight also reads as zero, so a NulPermis column shows it empty.
        return !estNul() || !colonne.NulPermis ? LIB_FormaterTime(valeur) : QString();
    case kColHeuresMinutes:
        if (!estNul())
            return xHeureMinAffichee(valeur);
        return colonne.NulPermis ? QString() : xHeureMinAffichee(QStringLiteral("000"));
    case kColNombre:
        if (!nombreMasque(colonne))
            return valeur;
        // Tests for blank rather than zero, unlike dates and times: a stored "0" is still shown in
        // a NulPermis column.
        if (!valeur.trimmed().isEmpty())
            return LIB_FormaterNombre(valeur, montant(colonne), colonne.NbDec);
        return colonne.NulPermis ? QString() : LIB_FormaterNombre(QStringLiteral("0"), montant(colonne), colonne.NbDec);
    case kColCase:
        return colonne.chkSelection ? valeur : ouiNon(valeur.trimmed() == u"-1");
    default:
        return valeur;
    }
}

QString xDescCombo(const clsColonneBrs& colonne, const QString& valeur)
{
    if (colonne.LongChamp <= 0)
        return QString();
    // Answered before the list is searched, with spaces to the full field length, so a blank needs
    // no entry in ValeurCombo.
    if (colonne.cboBlancPermis && valeur.trimmed().isEmpty())
        return QString(colonne.LongChamp, u' ');
    const QStringList valeurs = xExtraireListe(colonne.ValeurCombo, u'@', false);
    // The two lists are matched by index. The first equal value wins, and a value without a
    // description gives "".
    const QStringList descs = xExtraireListe(colonne.DescCombo, u'@', false);
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        if (egalListe(valeurs[i], valeur))
            return descs.value(i);
    }
    return QString();
}

QString xValeurCombo(const clsColonneBrs& colonne, const QString& texte)
{
    if (colonne.LongChamp <= 0)
        return QString();
    if (colonne.cboBlancPermis && texte.trimmed().isEmpty())
        return QString(colonne.LongChamp, u' ');
    const QStringList valeurs = xExtraireListe(colonne.ValeurCombo, u'@', false);
    const QStringList descs = xExtraireListe(colonne.DescCombo, u'@', false);
    // Values are tried before descriptions: with values A, B and descriptions B, C, typing "b"
    // gives B, not A. The list's own spelling is returned, not the typed one.
    for (const QString& v : valeurs) {
        if (egalListe(v, texte))
            return v;
    }
    for (qsizetype i = 0; i < descs.size(); ++i) {
        if (egalListe(descs[i], texte))
            return valeurs.value(i);
    }
    return QString();
}

} // namespace vora
