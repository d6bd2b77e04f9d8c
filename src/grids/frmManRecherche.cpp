// The hand-filled grid's search dialog: its lines, the chaining of the lines as they are
// filled, the automatic mode and the saved search.
#include "grids/frmManRecherche.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/initform.h"
#include "core/masques.h"
#include "grids/listes.h"
#include "grids/rechercheRequete.h"
#include "grids/modeleBrowserMan.h"
#include "runtime/controls.h"

#include <QScopeGuard>

namespace vora {

namespace {

// Gathers search values and restriction codes for a grid that filters its own rows. ShowForm finds
// the sort order's fields and calls DemandeChamps, which shows the lines or takes the given values
// and stores them in valeur_ and restriction_. Only on success does ShowForm copy these arrays to
// the caller's lists and save the search. During the dialog, changement opens and closes lines as
// values come and go, while cboClick handles the first line's "no restriction" choice.
constexpr int16_t kToucheEtoile = 42;
constexpr int16_t kCtrlR = 18;
constexpr int16_t kCtrlF = 6;
constexpr int16_t kLongueurMax = 60;

} // namespace

frmManRecherche::frmManRecherche()
    : FenetreRecherche({"frmManRecherche", "txtRechercheMan", 6855, 1455, 300, 2182, 3457})
{
}

bool frmManRecherche::ShowForm(const ModeleBrowserMan& grille, int16_t noTri, int16_t& keyAscii, const QString& gridId,
                               rt::Form& nomForm, QStringList& valeurChamp, QList<int16_t>& restChamp, bool automatique)
{
    const clsTri* tri = grille.Tri(noTri);
    // An unknown sort order gives an empty field list, which the count check below refuses like a
    // sort without search fields.
    const QString liste = tri == nullptr ? QString() : tri->ListeChampsRech();
    const QStringList champs = xExtraireListe(liste, u',');
    if (!xNombreChampsRecherche(champs))
        return false;
    frmManRecherche& f = nouvelleInstance();
    // The form lives for this call only, however it ends.
    const auto liberation = qScopeGuard([&f] { liberer(&f); });
    f.load();
    f.pret_ = false;
    f.largeurTexte_ = static_cast<float>(f.txtRechercheMan[0]->width());
    f.nbElement_ = static_cast<int16_t>(champs.size());
    // DemandeChamps can set keyAscii to 0, so the key is kept here for the "*" test that follows
    // it.
    const int16_t toucheEntree = keyAscii;
    bool resultat = false;
    if (!automatique) {
        LIB_Aide(ctx().RepertoireInstallation + QStringLiteral("GLOBAL.HLP"));
        // With "*" the right side is not evaluated: no dialog appears, and valeur_ and
        // restriction_ keep their initial empty texts and zeros.
        resultat = keyAscii == kToucheEtoile || f.DemandeChamps(grille, champs, keyAscii, valeurChamp, restChamp, false);
        LIB_Aide();
    } else {
        // The caller's key stays untouched, and this code passes the key test in DemandeChamps
        // without putting a character in the first value.
        int16_t touche = kCtrlF;
        resultat = f.DemandeChamps(grille, champs, touche, valeurChamp, restChamp, true);
    }
    if (resultat) {
        // The caller's lists may be shorter than the field list, so they are lengthened before
        // being written by index. Entries beyond nbElement_ are left as they were.
        while (valeurChamp.size() < f.nbElement_)
            valeurChamp.append(QString());
        while (restChamp.size() < f.nbElement_)
            restChamp.append(0);
        LignesRecherche lignes;
        for (int16_t i = 0; i < f.nbElement_; ++i) {
            valeurChamp[i] = f.valeur_[static_cast<size_t>(i)];
            restChamp[i] = f.restriction_[static_cast<size_t>(i)];
            lignes.valeurs << valeurChamp[i];
            lignes.restrictions << restChamp[i];
        }
        const bool etoile = toucheEntree == kToucheEtoile && !automatique;
        // This must follow the loop, which has just written 0 in that slot.
        if (etoile)
            restChamp[0] = 3;
        xSauverRecherche(nomForm, gridId, etoile ? QStringLiteral("*") : xTexteRecherche(liste, lignes));
    }
    LIB_FrmTerminer(f);
    return resultat;
}

bool frmManRecherche::DemandeChamps(const ModeleBrowserMan& grille, const QStringList& champs, int16_t& keyAscii,
                                    const QStringList& valeurChamp, const QList<int16_t>& restChamp, bool automatique)
{
    const clsColonneBrs* premiere = grille.Colonne(champs[0]);
    if (premiere == nullptr)
        return false;
    bool keyOk = xPreparerCtrl(*premiere, txtRechercheMan[0], keyAscii);
    // xPreparerCtrl refuses codes below 32, so these two keys need their own acceptance. They
    // start the dialog with an empty first value.
    if (keyAscii == kCtrlR || keyAscii == kCtrlF) {
        valeur_[0].clear();
        keyOk = true;
    } else {
        valeur_[0] = QString(QChar(static_cast<char16_t>(keyAscii)));
    }
    if (!keyOk)
        return false;
    bool ok = true;
    if (!automatique) {
        for (int16_t i = 0; i < nbElement_; ++i) {
            if (const clsColonneBrs* c = grille.Colonne(champs[i]))
                xAjouterChamp(*c, i);
        }
        xPlacerBoutons(500);
        // The values go in once the form's preparation has given the boxes their masks: that
        // preparation empties a number box, which would lose the key the user typed.
        LIB_InitForm(*this, QVariant(true), {}, 0);
        LIB_AffecterCtrl(txtRechercheMan[0], valeur_[0]);
        for (qsizetype i = 1; i < txtRechercheMan.size(); ++i)
            LIB_AffecterCtrl(txtRechercheMan[i], QString());
        // No handler acts until the form is shown: line 1 opens at the first change of line 0.
        pret_ = true;
        show(rt::vbModal);
        ok = LIB_FrmOkActif(*this);
    }
    if (ok) {
        for (int16_t i = 0; i < nbElement_; ++i) {
            // A given list may be shorter than the fields: one value for three fields leaves the
            // other two with an empty text and code 0.
            const QString v = automatique ? valeurChamp.value(i) : LIB_LireCtrl(txtRechercheMan.value(i));
            valeur_[static_cast<size_t>(i)] = xSansBlancsFinaux(v);
            restriction_[static_cast<size_t>(i)] = automatique ? restChamp.value(i) : codeLigne(i);
        }
    }
    keyAscii = 0;
    return ok;
}

void frmManRecherche::xAjouterChamp(const clsColonneBrs& colonne, int16_t ligne)
{
    if (ligne >= 1) {
        xChargerLigne(ligne);
        // Key 0 is refused by the test in xPreparerCtrl, but the answer is ignored: this call is
        // made only to set up the box.
        xPreparerCtrl(colonne, txtRechercheMan[ligne], 0);
    }
    xFinirLigne(ligne, colonne.NomEntete);
    xRemplirRestriction(cboRecherche[ligne], colonne.TypeChamp, ligne == 0);
}

bool frmManRecherche::xPreparerCtrl(const clsColonneBrs& colonne, rt::MaskEdBox* boite, int16_t keyAscii)
{
    // The cap holds for numbers as well as texts: a column of 200 characters gives a length of 60.
    const int16_t longueur = std::min<int16_t>(colonne.LongChamp, kLongueurMax);
    const QString masque = colonne.Masque.trimmed();
    QString permis;   // empty: every printable key
    QString tag = boite->tag();
    switch (colonne.TypeChamp) {
    case kColTexte: boite->setMaxLength(longueur); break;
    case kColNombre: {
        // The type is built in pieces: a length of 10 with 2 decimals and the mask MONTANT gives
        // "MONTANT(10,2)"; without decimals or mask it is "NOMBRE(10)".
        QString type = (masque == u"MONTANT" ? QStringLiteral("MONTANT(") : QStringLiteral("NOMBRE(")) + QString::number(longueur);
        if (colonne.NbDec > 0)
            type += u',' + QString::number(colonne.NbDec);
        tag = LIB_EcrireTag(tag, QStringLiteral("TYPE"), type + u')');
        permis = QStringLiteral("0123456789-");
        // The decimal separator is accepted as a first key only for a column that has decimals,
        // and it comes from the settings in use.
        if (colonne.NbDec > 0)
            permis += ctx().SeparateurDecimal.texte();
        break;
    }
    case kColDate:
        tag = LIB_EcrireTag(tag, QStringLiteral("TYPE"), QStringLiteral("DATE"));
        boite->setMaxLength(8);
        permis = QStringLiteral("0123456789");
        break;
    // No list of permitted keys is set for a time, so any first key from code 32 up is accepted.
    case kColHeure: tag = LIB_EcrireTag(tag, QStringLiteral("TYPE"), QStringLiteral("HRMIN")); break;
    default: break;
    }
    // NOMBRE and MONTANT only choose the type above and are not display masks, so they are not
    // written as one.
    if (!masque.isEmpty() && masque != u"NOMBRE" && masque != u"MONTANT")
        tag = LIB_EcrireTag(tag, QStringLiteral("MASQUE"), colonne.Masque);
    boite->setTag(tag);
    bool keyOk = true;
    // The default of -1 means that there is no key to test, and the answer is then true.
    if (keyAscii != -1) {
        if (keyAscii < 32)
            keyOk = false;
        else if (!permis.isEmpty() && !permis.contains(QChar(static_cast<char16_t>(keyAscii))))
            keyOk = false;
    }
    xLIB_InitMasque(boite);
    return keyOk;
}

void frmManRecherche::xRemplirRestriction(rt::ComboBox* combo, int16_t type, bool premiere)
{
    if (premiere)
        ajouterCode(combo, 545, 3);
    ajouterCode(combo, 395, 0);
    ajouterCode(combo, 75, 1);
    if (type == kColTexte)
        ajouterCode(combo, 76, 2);
    if (type == kColDate)
        ajouterCode(combo, 484, 4);
    // A date on the first line starts on code 4; every other line, later dates included, starts on
    // code 1.
    choisirCode(combo, premiere && type == kColDate ? int16_t{4} : int16_t{1});
}

void frmManRecherche::changement(int16_t ligne)
{
    // Under code 3 cboClick has closed the lines and empties box 0 itself, so a change there must
    // not start the chaining.
    if (codeLigne(ligne) == 3)
        return;
    const bool rempli = !xSansBlancsFinaux(txtRechercheMan[ligne]->text()).isEmpty();
    const qsizetype n = txtRechercheMan.size();
    if (rempli) {
        if (ligne + 1 < n && !txtRechercheMan[ligne + 1]->enabled())
            ouvrirLigne(static_cast<int16_t>(ligne + 1));
        if (ligne >= 1) {
            choisirCode(cboRecherche[ligne - 1], 0);
            cboRecherche[ligne - 1]->setEnabled(false);
        }
    } else {
        for (qsizetype k = ligne + 1; k < n; ++k) {
            if (txtRechercheMan[k]->enabled())
                fermerLigne(static_cast<int16_t>(k), 1);
        }
        // The combo can be used again but stays on "equal" until the user chooses otherwise.
        if (ligne >= 1)
            cboRecherche[ligne - 1]->setEnabled(true);
    }
}

void frmManRecherche::cboClick(int16_t ligne)
{
    if (ligne != 0)
        return;
    if (codeLigne(0) == 3) {
        for (qsizetype k = 1; k < txtRechercheMan.size(); ++k) {
            if (txtRechercheMan[k]->enabled())
                fermerLigne(static_cast<int16_t>(k), 1);
        }
        lblRecherche[0]->setEnabled(false);
        txtRechercheMan[0]->setEnabled(false);
        LIB_AffecterCtrl(txtRechercheMan[0], QString());
    } else {
        lblRecherche[0]->setEnabled(true);
        txtRechercheMan[0]->setEnabled(true);
    }
}

} // namespace vora
