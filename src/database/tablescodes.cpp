// Code-table lookups and combo boxes loaded from tables.
#include "database/tablescodes.h"

#include "core/combos.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/requetes.h"
#include "database/suspension.h"
#include "database/valeurs.h"
#include "runtime/listcontrols.h"

#include <optional>

namespace vora {
namespace {

// Looks codes up in the prepared code-table requests and fills combo boxes from rows. A lookup
// turns the table name into a request number, gives the list and the code as parameters, then
// reads the first row and checks its VALEUR. The combo loader gives a list to a prepared request
// or opens one of its own, then reads rows until a status other than 0. Lookups and loads on one
// prepared request share its current record, so take the fields of a row before the next call.
constexpr int kNbEntreesMax = 100;

// The code as the lists compare it.
QString codeCompare(const QString& code)
{
    return LIB_MajSansAccent(code.trimmed());
}

} // namespace

int16_t xLIB_NoRequeteTAB01(const QString& table)
{
    const QString nom = table.toUpper();
    if (nom == u"VORTAB01")
        return xLIB_BD().ReqTableCode;
    if (nom == ctx().PrefixeProduit.toUpper() + QStringLiteral("TAB01"))
        return xLIB_BD().ReqTableLogiciel;
    return REQNULL;
}

int16_t xLIB_LireTAB01(int16_t noRequete, const QString& liste, const QString& code)
{
    // A refused substitution returns before the read, so the caller gets that status and not the
    // result of a read on other values.
    const int16_t statut =
        xLIB_SubstParametres(noRequete, {{QStringLiteral("CodeTable"), liste}, {QStringLiteral("Valeur"), code}});
    if (statut != 0)
        return statut;
    const ValeurTemporaire trace(ctx().TraceAppels, false);
    const int16_t lu = LIB_LireSQL(noRequete, SQL_PREMIER, SQL_NOLOCK, true);
    // The row's VALEUR is compared again in folded form, so " é1 " asked finds a row holding "E1",
    // while a row with another code gives 9.
    if (lu == 0 && codeCompare(LIB_Champ(noRequete, QStringLiteral("VALEUR"))) != codeCompare(code))
        return 9;
    return lu;
}

QString LIB_ChampTAB01(const QString& table, const QString& liste, const QString& code, const QString& champ)
{
    const int16_t req = xLIB_NoRequeteTAB01(table);
    if (req == REQNULL || xLIB_LireTAB01(req, liste, code) != 0)
        return QString();
    return LIB_Champ(req, champ).trimmed();
}

void LIB_ChargeComboBox(rt::ComboBox* combo, const QString& texte, const QString& champAffiche,
                        const QString& champAffiche2, int16_t longueur, const QString& option, int16_t noRequete,
                        const ParametresSQL& parametres)
{
    const ValeurTemporaire orderBy(donnees().VerifierOrderBy, false);
    // Declared outside the branch so that the loader's own request lives through the read loop
    // below.
    std::optional<RequeteInterne> propre;
    int16_t req = noRequete;
    int16_t statut = 0;
    if (noRequete != REQNULL) {
        statut = xLIB_SubstParametres(noRequete, {{QStringLiteral("CodeTable"), texte}, {QStringLiteral("Valeur"), QString()}});
    } else {
        propre.emplace(texte, parametres);
        statut = propre->statut();
        req = propre->numero();
    }
    // Tested before the combo is cleared: on failure its items and its Tag are left as they were.
    if (statut != 0) {
        LIB_Message(QStringLiteral("LIB_ChargerComboBox(") + combo->name() + QStringLiteral(") : Erreur / Error = ")
                        + QString::number(statut),
                    -1);
        LIB_Fin();
        return;
    }
    const ValeurTemporaire rejets(donnees().ComptageRejets, false);
    combo->clear();
    QString entrees;
    int nbEntrees = 0;
    if (!option.isEmpty()) {
        entrees = xLIB_AjouterPremiereEntree(combo, option, longueur);
        ++nbEntrees;
    }
    const bool verifierMax = LIB_LireTag(combo->tag(), QStringLiteral("VERIFMAX")).toUpper() != u"FAUX";
    for (int16_t operation = SQL_PREMIER; LIB_LireSQL(req, operation, SQL_NOLOCK, true) == 0; operation = SQL_SUIVANT) {
        // Checked once a row has been read, so a list of exactly 100 entries shows no message. An
        // option entry counts: with one, the 100th row is the first refused.
        if (verifierMax && nbEntrees >= kNbEntreesMax) {
            // The rows past the 100th are refused; the list loaded so far stays usable.
            LIB_Message(QStringLiteral("LIB_ChargeComboBox : NbEnr > 100 / ") + combo->name(), -1);
            break;
        }
        const QString valeur = LIB_Champ(req, champAffiche);
        QString affiche = combo->style() == rt::vbComboDropdown ? xLIB_CodeALaLongueur(valeur, longueur) : valeur.trimmed();
        if (!champAffiche2.isEmpty())
            affiche += QStringLiteral(" - ") + LIB_Champ(req, champAffiche2).trimmed();
        const QString code = xLIB_CodeALaLongueur(LIB_Champ(req, 0), longueur);
        if (affiche.trimmed().isEmpty())
            affiche = code;
        xLIB_AjouterItemCombo(combo, affiche);
        // One code is added per item, in the same order; an item skipped here or above would shift
        // the codes after it.
        entrees += code + u'@';
        ++nbEntrees;
    }
    combo->setTag(LIB_EcrireTag(combo->tag(), QStringLiteral("VALEUR"), entrees));
    combo->setTag(LIB_EcrireTag(combo->tag(), QStringLiteral("LONGUEUR"), QString::number(longueur)));
}

} // namespace vora
