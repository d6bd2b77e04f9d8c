// The query grid's search: given values, the "*" clearing, the saved search.
#include "grids/frmLIBRecherche.h"

#include "core/aide.h"
#include "core/contexte.h"
#include "core/message.h"
#include "core/profils.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/typeschamp.h"
#include "core/textes.h"
#include "grids/listes.h"
#include "runtime/form.h"

namespace vora {

namespace {

constexpr int16_t kToucheEtoile = 42;
constexpr qsizetype kNbChampsMax = 10;
const QString kFichierUsager = QStringLiteral("VORAUSR.INI");

QString xCleRecherche(const clsBrowser::ArgumentsRecherche& a)
{
    return a.NomForm.name() + u'.' + a.GridId + QStringLiteral(".Recherche");
}

// A value as the settings file and the condition keep it: dates and times in their SQL
// form, apostrophes doubled.
QString xFormeSQL(const QString& valeur, int16_t type)
{
    QString v = valeur;
    if (type == 3 && !v.isEmpty())
        v = LIB_DateSQL(v);
    else if (type == 4 && !v.isEmpty())
        v = LIB_HeureSQL(v);
    return LIB_DoublerApostrophe(v);
}

} // namespace

void frmLIBRecherche::Installer()
{
    clsBrowser::DialogueRecherche() = &frmLIBRecherche::ShowForm;
    clsBrowser::DerniereRecherche() = &frmLIBRecherche::DerniereREQ;
}

int16_t frmLIBRecherche::xReouvrirRequete(clsBrowser::ArgumentsRecherche& a, const QString& texte,
                                          const ParametresSQL& parametres)
{
    int16_t statut = LIB_ReouvrirSQL(a.NoRequete, texte, true);
    const auto nb = static_cast<int16_t>(std::max<int16_t>(a.SubstNb, 0) + parametres.size());
    if (statut != 0 || nb == 0)
        return statut;
    QString noms = a.SubstNb > 0 ? a.SubstVarListe : QString();
    QString valeurs = a.SubstNb > 0 ? a.SubstValeur : QString();
    for (const auto& [nom, valeur] : parametres) {
        noms += nom + QChar(u'\0');
        valeurs += valeur + QChar(u'\0');
    }
    return LIB_SubstSQL(a.NoRequete, nb, noms, valeurs);
}

bool frmLIBRecherche::ShowForm(clsBrowser::ArgumentsRecherche& a)
{
    const QString& liste = a.TNomChamp.ListeChamps;
    const QStringList noms = xExtraireListe(liste, u',');
    if (noms.isEmpty() || noms.size() > kNbChampsMax) {
        LIB_Message(QStringLiteral("Le nombre d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm"), -2);
        return false;
    }
    QString texteSauve;
    bool resultat = false;
    if (!a.ValeurChamp) {
        if (a.KeyAscii != kToucheEtoile)
            return false;   // the dialog itself is not offered yet
        LIB_Aide(ctx().RepertoireInstallation + QStringLiteral("GLOBAL.HLP"));
        a.MessageDansGrid.clear();
        resultat = xReouvrirRequete(a, a.RequeteInit) == 0;
        LIB_Aide();
        texteSauve = QStringLiteral("*");
    } else {
        LignesRecherche lignes;
        bool uneValeur = false;
        for (qsizetype i = 0; i < noms.size(); ++i) {
            const int16_t code = a.RestChamp ? a.RestChamp->value(i) : kRestEgal;
            if (code < kRestEgal || code > kRestJusqua)
                return false;
            const QString brute = xSansBlancsFinaux(a.ValeurChamp->value(i));
            uneValeur = uneValeur || !brute.isEmpty();
            const auto type = static_cast<int16_t>(LIB_InfoReq(a.NoRequete, QStringLiteral("TYPE"), noms[i]).toInt());
            lignes.noms << noms[i];
            lignes.valeurs << xFormeSQL(brute, type);
            lignes.restrictions << code;
        }
        if (!uneValeur)
            return false;
        ParametresSQL parametres;
        const QString requete = AnalyseRequete(a.NoRequete, a.RequeteInit, lignes, a.MessageDansGrid, parametres);
        resultat = xReouvrirRequete(a, requete, parametres) == 0;
        texteSauve = xTexteRecherche(liste, lignes);
    }
    if (resultat)
        LIB_EcrireProfile(ctx().CodeProjet, xCleRecherche(a), texteSauve, kFichierUsager);
    return resultat;
}

QString frmLIBRecherche::DerniereREQ(clsBrowser::ArgumentsRecherche& a)
{
    a.MessageDansGrid.clear();
    QString texte;
    LIB_LireProfile(ctx().CodeProjet, a.GridId, QString(), texte, kFichierUsager);
    const std::optional<LignesRecherche> lignes = xLireTexteRecherche(texte, a.TNomChamp.ListeChamps);
    if (!lignes)
        return QString();
    ParametresSQL parametres;
    QString message;
    const QString requete = AnalyseRequete(a.NoRequete, a.RequeteInit, *lignes, message, parametres);
    if (xReouvrirRequete(a, requete, parametres) != 0)
        return QString();
    a.MessageDansGrid = message;
    return requete;
}

} // namespace vora
