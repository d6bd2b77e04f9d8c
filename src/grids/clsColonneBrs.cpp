/*
 * Stores one column's cells, styles and drop-down list. Row values sit in a vector that grows on
 * write, while styles sit in a hash holding only the exceptions to the default. The drop-down list
 * is two parallel strings, where an item's index in the values is also its index in the
 * descriptions, so adding and removing must change both. Values are normalised before they are
 * compared, which makes the match independent of case, accents and trailing blanks.
 */
#include "grids/clsColonneBrs.h"

#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "grids/listes.h"

namespace vora {

namespace {

constexpr QChar kFinItem = u'@';

} // namespace

QString clsColonneBrs::Rangee(int32_t noRang) const
{
    return noRang >= 0 && static_cast<size_t>(noRang) < valeurs_.size() ? valeurs_[static_cast<size_t>(noRang)]
                                                                         : QString();
}

void clsColonneBrs::setRangee(int32_t noRang, const QString& valeur)
{
    if (noRang < 0)
        return;
    const auto rang = static_cast<size_t>(noRang);
    // Writing row 0 of an empty column makes 50 places; rows 1 to 49 then read as "" until they
    // are written.
    if (rang >= valeurs_.size())
        valeurs_.resize(rang + 50);   // the vector's own growth keeps this amortised
    valeurs_[rang] = valeur;
}

QString clsColonneBrs::Style(int32_t noRang) const
{
    return styles_.value(noRang, kStyleBrowser);
}

void clsColonneBrs::setStyle(int32_t noRang, const QString& valeur)
{
    // Only particular styles are kept: most grids have none, and every printed cell asks.
    if (valeur == kStyleBrowser)
        styles_.remove(noRang);
    else
        styles_.insert(noRang, valeur);
}

bool clsColonneBrs::estNombreMasque() const
{
    const QString m = Masque.trimmed();
    return TypeChamp == kColNombre && (m == u"NOMBRE" || m == u"MONTANT");
}

QString clsColonneBrs::normaliserCombo(const QString& valeur) const
{
    return LIB_MajSansAccent(valeur.leftJustified(LongChamp, QLatin1Char(' '), true));
}

void clsColonneBrs::BRS_ComboBox(int16_t cboOption)
{
    QString vide;
    BRS_ComboBox(cboOption, vide);
}

void clsColonneBrs::BRS_ComboBox(int16_t cboOption, QString& valeur, const std::optional<QString>& description)
{
    if (!cboSelection)
        return;
    // Taken before the value is normalised, so a description defaulting to the value keeps the
    // caller's capitals and accents.
    const QString desc = description.value_or(valeur);
    switch (cboOption) {
    case 0:
        ValeurCombo.clear();
        DescCombo.clear();
        return;
    case 1: {
        if (LongChamp == 0)
            return;
        QStringList valeurs = xExtraireListe(ValeurCombo, kFinItem, false);
        if (valeurs.size() >= kNbComboMax) {
            LIB_Message(QStringLiteral("BRS_ComboBoxAjouter : NbEnr > 100 / ") + NomChamp, -2);
            LIB_Fin();
            return;
        }
        valeur = normaliserCombo(valeur);
        // Trailing blanks are dropped on both sides of the comparison, so padding to LongChamp
        // cannot hide a duplicate.
        const QString cle = xSansBlancsFinaux(valeur);
        for (const QString& v : valeurs) {
            if (xSansBlancsFinaux(v) == cle)
                return;
        }
        ValeurCombo += valeur + kFinItem;
        DescCombo += desc + kFinItem;
        return;
    }
    case 2: {
        valeur = normaliserCombo(valeur);
        const QString cle = xSansBlancsFinaux(valeur);
        const QStringList valeurs = xExtraireListe(ValeurCombo, kFinItem, false);
        const QStringList descs = xExtraireListe(DescCombo, kFinItem, false);
        QString nouvellesValeurs;
        QString nouvellesDescs;
        for (qsizetype i = 0; i < valeurs.size(); ++i) {
            if (xSansBlancsFinaux(valeurs[i]) == cle)
                continue;
            nouvellesValeurs += valeurs[i] + kFinItem;
            // A description list shorter than the value list yields "" here, which still writes
            // its "@" and keeps the two lists aligned.
            nouvellesDescs += descs.value(i) + kFinItem;
        }
        ValeurCombo = nouvellesValeurs;
        DescCombo = nouvellesDescs;
        return;
    }
    default:
        return;
    }
}

} // namespace vora
