// The query grid's search dialog: its lines prepared from the request, the line chaining,
// the given values, the "*" clearing and the saved search.
#include "grids/frmLIBRecherche.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/initform.h"
#include "core/profils.h"
#include "core/textes.h"
#include "database/liaison.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/typeschamp.h"
#include "grids/listes.h"
#include "runtime/controls.h"

#include <QScopeGuard>

namespace vora {

namespace {

// Turns the values of a sort order's search fields into a condition on a grid's request. ShowForm
// makes the form, xDemandeChamps gathers the lines in lignes_ and has AnalyseRequete build the
// text and its parameters, and xReouvrirRequete opens the result. While the dialog is shown,
// changement opens a line when the one before it is filled and closes the later ones when it is
// emptied. DerniereREQ follows the same path from the saved text but leaves the opening to its
// caller. The form keeps a reference to the caller's arguments, which must outlive it.
constexpr int16_t kToucheEtoile = 42;
constexpr int16_t kCtrlR = 18;
constexpr int16_t kCtrlF = 6;
constexpr int16_t kTypeTexte = 0;
constexpr int16_t kTypeDate = 3;
constexpr int16_t kTypeHeure = 4;
const QString kFichierUsager = QStringLiteral("VORAUSR.INI");
const QString kCleIndex = QStringLiteral("ListIndex");

// A value as the settings file and the condition keep it: dates and times in their SQL
// form, apostrophes doubled.
QString xFormeSQL(const QString& valeur, int16_t type)
{
    QString v = valeur;
    // An empty date or time skips the conversion and stays empty.
    if (type == kTypeDate && !v.isEmpty())
        v = LIB_DateSQL(v);
    else if (type == kTypeHeure && !v.isEmpty())
        v = LIB_HeureSQL(v);
    return LIB_DoublerApostrophe(v);
}

} // namespace

frmLIBRecherche::frmLIBRecherche(clsBrowser::ArgumentsRecherche& a)
    : FenetreRecherche({"frmLIBRecherche", "txtRecherche", 6885, 1500, 315, 2175, 3450}), a_(a)
{
}

void frmLIBRecherche::Installer()
{
    clsBrowser::DialogueRecherche() = &frmLIBRecherche::ShowForm;
    clsBrowser::DerniereRecherche() = &frmLIBRecherche::DerniereREQ;
}

int16_t frmLIBRecherche::xReouvrirRequete(clsBrowser::ArgumentsRecherche& a, const QString& texte,
                                          const ParametresSQL& parametres)
{
    const int16_t statut = LIB_ReouvrirSQL(a.NoRequete, texte, true);
    // A failed opening returns its status at once, and no value is bound. After a success both
    // sets of values are bound in one call.
    if (statut != 0)
        return statut;
    return xLierSubstitutionEtRecherche(a.NoRequete, a.SubstNb, a.SubstVarListe, a.SubstValeur, parametres);
}

bool frmLIBRecherche::ShowForm(clsBrowser::ArgumentsRecherche& a)
{
    const QString& liste = a.TNomChamp.ListeChamps;
    const QStringList noms = xExtraireListe(liste, u',');
    // The count is checked before the form is made, because the code below reads noms[0] and
    // typeChamp_ has room for only 11 entries.
    if (!xNombreChampsRecherche(noms))
        return false;
    frmLIBRecherche& f = nouvelleInstance(a);
    // The form lives for this call only, however it ends.
    const auto liberation = qScopeGuard([&f] { liberer(&f); });
    f.load();
    f.largeurTexte_ = static_cast<float>(f.txtRecherche[0]->width());
    const bool etoile = !a.ValeurChamp && a.KeyAscii == kToucheEtoile;
    bool resultat = false;
    if (!a.ValeurChamp) {
        LIB_Aide(ctx().RepertoireInstallation + QStringLiteral("GLOBAL.HLP"));
        a.MessageDansGrid.clear();
        if (etoile) {
            // No parameters are passed here: the initial text carries no search condition, so only
            // the grid's own substitution values are bound.
            resultat = xReouvrirRequete(a, a.RequeteInit) == 0;
        } else {
            resultat = f.xDemandeChamps(a.KeyAscii, noms);
        }
        LIB_Aide();
    } else {
        // A local key is used so that the caller's KeyAscii is not changed. The value of kCtrlF
        // makes xDemandeChamps go on whatever the first field thinks of the key.
        int16_t touche = kCtrlF;
        resultat = f.xDemandeChamps(touche, noms);
    }
    // After "*" lignes_ is still empty, which is why the saved text is then written directly
    // instead of being built from the lines.
    if (resultat)
        xSauverRecherche(a.NomForm, a.GridId, etoile ? QStringLiteral("*") : xTexteRecherche(liste, f.lignes_));
    LIB_FrmTerminer(f);
    return resultat;
}

bool frmLIBRecherche::xDemandeChamps(int16_t& keyAscii, const QStringList& noms)
{
    const bool dialogue = !a_.ValeurChamp;
    bool keyOk = false;
    LIB_PreparerCtrl(a_.NoRequete, noms[0], txtRecherche[0], keyOk, keyAscii);
    QString premiere;
    // These two keys open the dialog with an empty first box even if the field refused them.
    // Another key becomes the first character of the value: code 53 gives "5".
    if (keyAscii == kCtrlR || keyAscii == kCtrlF)
        keyOk = true;
    else
        premiere = QString(QChar(static_cast<char16_t>(keyAscii)));
    if (!keyOk)
        return false;

    const auto nb = static_cast<int16_t>(noms.size());
    // The types are needed in both modes, since xFormeSQL converts given values too; the controls
    // are completed only when the dialog will be shown.
    for (int16_t i = 0; i < nb; ++i) {
        typeChamp_[static_cast<size_t>(i)] =
            static_cast<int16_t>(LIB_InfoReq(a_.NoRequete, QStringLiteral("TYPE"), noms[i]).toInt());
        if (dialogue)
            xAjouterChamp(i, noms[i], LIB_InfoReq(a_.NoRequete, QStringLiteral("DESCRIPTION"), noms[i]).toString(),
                          typeChamp_[static_cast<size_t>(i)]);
    }
    bool ok = true;
    if (dialogue) {
        xPlacerBoutons(500 + 150);
        // The values go in once the form's preparation has given the boxes their masks.
        LIB_InitForm(*this, QVariant(true), {}, 0);
        const int16_t type0 = typeChamp_[0];
        if (type0 == kTypeDate || type0 == kTypeHeure) {
            // What was typed stays as typed: no date or time conversion of one character.
            LIB_AffecterCtrl(txtRecherche[0], QString());
            txtRecherche[0]->setText(premiere);
        } else {
            LIB_AffecterCtrl(txtRecherche[0], premiere);
        }
        for (qsizetype i = 1; i < txtRecherche.size(); ++i)
            LIB_AffecterCtrl(txtRecherche[i], QString());
        pret_ = true;
        enchainer(0, false);
        show(rt::vbModal);
        ok = LIB_FrmOkActif(*this);
    }
    keyAscii = 0;
    if (!ok)
        return false;

    bool uneValeur = false;
    lignes_ = {};
    for (int16_t i = 0; i < nb; ++i) {
        // Given values without a list of codes are all compared for equality. One code out of
        // range refuses the whole search before any query is built.
        const int16_t code = !dialogue ? (a_.RestChamp ? a_.RestChamp->value(i) : kRestEgal) : codeLigne(i);
        if (code < kRestEgal || code > kRestJusqua)
            return false;
        const QString brute = xSansBlancsFinaux(!dialogue ? a_.ValeurChamp->value(i) : LIB_LireCtrl(txtRecherche[i]));
        // A line without a value is still added below, so the three lists keep one entry per
        // field, in the order of noms.
        uneValeur = uneValeur || !brute.isEmpty();
        lignes_.noms << noms[i];
        lignes_.valeurs << xFormeSQL(brute, typeChamp_[static_cast<size_t>(i)]);
        lignes_.restrictions << code;
    }
    if (!uneValeur)
        return false;
    ParametresSQL parametres;
    // The analysis starts from RequeteInit and not from the text now open, so a new search
    // replaces the previous one instead of narrowing it.
    const QString requete = AnalyseRequete(a_.NoRequete, a_.RequeteInit, lignes_, a_.MessageDansGrid, parametres);
    return xReouvrirRequete(a_, requete, parametres) == 0;
}

void frmLIBRecherche::xAjouterChamp(int16_t ligne, const QString& nom, const QString& description, int16_t type)
{
    if (ligne >= 1) {
        xChargerLigne(ligne);
        bool accepte = false;
        LIB_PreparerCtrl(a_.NoRequete, nom, txtRecherche[ligne], accepte, 0);
    }
    xFinirLigne(ligne, description);
    xRemplirRestriction(cboRecherche[ligne], type, !(a_.ForcerEgaleA && ligne > 0));
}

void frmLIBRecherche::xRemplirRestriction(rt::ComboBox* combo, int16_t type, bool defautIntervalle) const
{
    // "Equal" must stay the first entry: changement selects it by index 0, not by its code.
    ajouterCode(combo, 395, kRestEgal);
    ajouterCode(combo, 75, kRestAPartirDe);
    if (type == kTypeTexte)
        ajouterCode(combo, 76, kRestDebutePar);
    if (type == kTypeDate)
        ajouterCode(combo, 484, kRestJusqua);
    int16_t defaut = kRestEgal;
    if (defautIntervalle)
        defaut = type == kTypeDate && a_.RechDateAnterieure ? kRestJusqua : kRestAPartirDe;
    choisirCode(combo, defaut);
}

void frmLIBRecherche::changement(int16_t ligne)
{
    const qsizetype n = txtRecherche.size();
    // An empty text box set to "equal" counts as filled, so a search for a blank text can continue
    // on the next line. An empty date, time or number does not.
    const bool rempli = !xSansBlancsFinaux(txtRecherche[ligne]->text()).isEmpty()
                        || (typeChamp_[static_cast<size_t>(ligne)] == kTypeTexte && codeLigne(ligne) == kRestEgal);
    if (rempli) {
        if (ligne + 1 < n && !txtRecherche[ligne + 1]->enabled())
            ouvrirLigne(static_cast<int16_t>(ligne + 1));
        if (ligne >= 1 && cboRecherche[ligne - 1]->enabled()) {
            // Only the last open line keeps a choice; the one before is fixed to "equal".
            rt::ComboBox* avant = cboRecherche[ligne - 1];
            avant->setTag(LIB_EcrireTag(avant->tag(), kCleIndex, QString::number(avant->listIndex())));
            avant->setListIndex(0);
            avant->setEnabled(false);
        }
        return;
    }
    // Emptying a line closes all the open lines after it, not just the next one, since each
    // depends on those before.
    for (qsizetype k = ligne + 1; k < n; ++k) {
        if (txtRecherche[k]->enabled())
            fermerLigne(static_cast<int16_t>(k), a_.ForcerEgaleA ? kRestEgal : kRestAPartirDe);
    }
    if (ligne >= 1) {
        rt::ComboBox* avant = cboRecherche[ligne - 1];
        avant->setEnabled(true);
        const QString index = LIB_LireTag(avant->tag(), kCleIndex);
        if (!index.isEmpty()) {
            // The stored choice returns only if the previous box holds text. Otherwise index 0,
            // "equal", remains, the choice under which an empty text line still counts as filled.
            // Clearing the tag then makes the restoration happen once.
            const bool texte = !txtRecherche[ligne - 1]->text().isEmpty();
            avant->setListIndex(texte ? static_cast<int16_t>(index.toInt()) : int16_t{0});
            avant->setTag(LIB_EcrireTag(avant->tag(), kCleIndex, QString()));
        }
    }
}

void frmLIBRecherche::cboClick(int16_t ligne)
{
    // For an empty text line the choice alone decides whether it counts as filled, so a new choice
    // needs the same chaining as a typed value.
    changement(ligne);
}

QString frmLIBRecherche::DerniereREQ(clsBrowser::ArgumentsRecherche& a)
{
    // Both results are emptied first, so that an early return leaves nothing from an earlier
    // search.
    a.MessageDansGrid.clear();
    a.ParametresRecherche.clear();
    QString texte;
    LIB_LireProfile(ctx().CodeProjet, a.GridId, QString(), texte, kFichierUsager);
    const std::optional<LignesRecherche> lignes = xLireTexteRecherche(texte, a.TNomChamp.ListeChamps);
    if (!lignes)
        return QString();
    QString message;
    ParametresSQL parametres;
    const QString requete = AnalyseRequete(a.NoRequete, a.RequeteInit, *lignes, message, parametres);
    // An unchanged text means that no condition was added. The message and parameters stay in
    // local variables until this test has passed, so the caller never receives them without a
    // query.
    if (requete == a.RequeteInit)
        return QString();
    a.MessageDansGrid = message;
    a.ParametresRecherche = parametres;
    return requete;
}

} // namespace vora
