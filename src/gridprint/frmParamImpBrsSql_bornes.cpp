// The bounds tab of the query grid's print set-up: one line per field of the active sort, the
// lines' defaults, the rules that open and close the lines, and the print query they restrict.
#include "gridprint/frmParamImpBrsSql.h"

#include "grids/clsBrowser.h"
#include "grids/listes.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/fin.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/liaison.h"
#include "database/requetes.h"
#include "runtime/controls.h"
#include "runtime/twips.h"

#include <QFontMetrics>

namespace vora {

namespace {

// Turns the fields of the active sort into lines of start and end values, and those lines into
// bounds for the print query. xInitBornes splits the field list, and xDemandeChamps has
// xAjouterChamp build each line with its defaults. The handlers wired by xRelierLigne then open or
// close later lines as the user types. xLignesBornes gathers the result for both query builders.
// Field names, types and controls share the line index, but the control lists may be longer than
// the field list, because controls are reused.
constexpr int32_t kHautLigne = 375;
// ASCII code of the tilde, which the key handler of the boxes discards.
constexpr int16_t kTilde = 126;

} // namespace

// Gives the other methods one way to reach a line whatever its type. A logical field has a single
// check box, returned for both start and end, so callers may handle the same control twice. A line
// outside the fields or the existing controls gives null.
rt::Control* frmParamImpBrsSql::xCtrlBorne(int16_t ligne, bool fin) const
{
    if (ligne < 0 || ligne >= NbBornes() || ligne >= txtRecherche.size())
        return nullptr;
    if (TypeBorne[ligne] == kBorneLogique)
        return chkRecherche[ligne];
    return fin ? static_cast<rt::Control*>(txtRechercheFin[ligne]) : txtRecherche[ligne];
}

// Wires one line's boxes, once, when its controls are created. The handlers keep the line index
// and look up the type when they run, so they remain right when the line is reused for another
// field.
void frmParamImpBrsSql::xRelierLigne(int16_t i)
{
    const auto changer = [this, i](bool finSeule) {
        // While the lines are being built, writing the default values must not open or close other
        // lines.
        if (!BornesPretes)
            return;
        // Start 5 and end 5 open the next line; changing the end to 9 closes it again, since the
        // later fields only narrow a single value.
        const QString debut = LIB_LireCtrl(txtRecherche[i]);
        const QString fin = LIB_LireCtrl(txtRechercheFin[i]);
        // The start box asks for a value; the end box only for two equal texts.
        if ((finSeule || !debut.trimmed().isEmpty()) && debut == fin)
            xOuvrirLignesSuivantes(i);
        else
            xFermerLignesSuivantes(i);
    };
    for (rt::MaskEdBox* boite : {txtRecherche[i], txtRechercheFin[i]}) {
        boite->setBlankPrompt();
        const bool fin = boite == txtRechercheFin[i];
        boite->onChange = [changer, fin] { changer(fin); };
        boite->onKeyPress = [](int16_t& keyAscii) {
            // Setting the code to 0 swallows the key.
            if (keyAscii == kTilde)
                keyAscii = 0;
        };
        boite->onGotFocus = [boite] { LIB_SelectionnerTexte(boite, true); };
        // The field's own check comes first, and its failure skips the comparison of the two ends.
        // TypeBorne.value gives 0 if the line has no type yet, where indexing would go out of
        // range.
        boite->onLostFocus = [this, boite, i] {
            if (!LIB_ValiderChamp(*this, boite))
                return;
            bool accepte = xValiderBornes(i, xTypeBorneNumerique(TypeBorne.value(i)));
            LIB_CtrlAnnuler(boite, accepte);
        };
    }
}

bool frmParamImpBrsSql::xInitBornes(int16_t TNoReq, const DescTri& TNomChamp, const QString& RequeteInit,
                                    QString& MessageDansGrid)
{
    BornesPretes = false;
    // Taken as the maximum width before xAjouterChamp narrows this same box to fit its field.
    LargeurBorne = txtRecherche[0]->width();
    noReqGrille_ = TNoReq;
    RequeteInit_ = RequeteInit;
    // The list is split to its full length, so that a list longer than the lines is refused.
    NomChampBorne = xExtraireListe(TNomChamp.ListeChamps, u',');
    if (NomChampBorne.isEmpty() || NomChampBorne.size() > kNbBornesMax) {
        LIB_Message(QStringLiteral("Le nombre d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm"), -2);
        // Clearing the names brings NbBornes back to 0, so no method treats the refused list as
        // lines.
        NomChampBorne.clear();
        return false;
    }
    MessageDansGrid.clear();
    for (rt::Control* c : std::initializer_list<rt::Control*>{chkRecherche[0], lblRecherche[0], txtRecherche[0],
                                                               txtRechercheFin[0]})
        LIB_CtrlVisible(c, false);
    xDemandeChamps(TNoReq);
    // Raised only once every default is in place, so that from here on changes do open and close
    // lines.
    BornesPretes = true;
    return true;
}

bool frmParamImpBrsSql::xDemandeChamps(int16_t noReq)
{
    bool accepte = true;
    LIB_PreparerCtrl(noReq, NomChampBorne[0], txtRecherche[0], accepte);
    LIB_PreparerCtrl(noReq, NomChampBorne[0], txtRechercheFin[0], accepte);
    TypeBorne.clear();
    for (int16_t i = 0; i < NbBornes(); ++i) {
        TypeBorne << LIB_CInt(LIB_InfoReq(noReq, QStringLiteral("TYPE"), NomChampBorne[i]));
        const QString description = LIB_InfoReq(noReq, QStringLiteral("DESCRIPTION"), NomChampBorne[i]).toString();
        xAjouterChamp(noReq, i, NomChampBorne[i], description, TypeBorne[i]);
    }
    return true;
}

// Lays out one line, gives it its initial state and stores its defaults. Lines must be added in
// rising order, as new controls are appended to the lists and must land at index i.
void frmParamImpBrsSql::xAjouterChamp(int16_t noReq, int16_t i, const QString& nom, const QString& description,
                                      int16_t type)
{
    const bool logique = type == kBorneLogique;
    if (!xTypeBorneAdmis(type)) {
        LIB_Message(EntLib(2811), 6);
        LIB_Fin();
        return;
    }
    const int32_t y = lblRecherche[0]->top() + kHautLigne * i;
    if (i >= 1) {
        const bool actif = i == 1 && TypeBorne[0] == kBorneLogique;
        ongParametre->setTab(0);
        // The four lists grow together, so the size of one tells whether the whole line exists.
        // Existing controls are reused and not wired again.
        if (lblRecherche.size() <= i) {
            lblRecherche << add<rt::Label>(QStringLiteral("lblRecherche"), i, ongParametre);
            txtRecherche << add<rt::MaskEdBox>(QStringLiteral("txtRecherche"), i, ongParametre);
            txtRechercheFin << add<rt::MaskEdBox>(QStringLiteral("txtRechercheFin"), i, ongParametre);
            chkRecherche << add<rt::CheckBox>(QStringLiteral("chkRecherche"), i, ongParametre);
            chkRecherche[i]->setTag(chkRecherche[0]->tag());
            xRelierLigne(i);
        }
        lblRecherche[i]->setTag(QString());
        lblRecherche[i]->move(lblRecherche[0]->left(), y, lblRecherche[0]->width(), lblRecherche[0]->height());
        LIB_CtrlActif(lblRecherche[i], actif);
        LIB_CtrlVisible(lblRecherche[i], true);
        for (rt::Control* c : std::initializer_list<rt::Control*>{txtRecherche[i], txtRechercheFin[i], chkRecherche[i]})
            LIB_CtrlVisible(c, false);
        if (logique) {
            chkRecherche[i]->move(chkRecherche[0]->left(), y + 40, chkRecherche[0]->width(), chkRecherche[0]->height());
            LIB_CtrlActif(chkRecherche[i], actif);
            LIB_CtrlVisible(chkRecherche[i], true);
        } else {
            const std::pair<rt::MaskEdBox*, rt::MaskEdBox*> boites[] = {{txtRecherche[i], txtRecherche[0]},
                                                                        {txtRechercheFin[i], txtRechercheFin[0]}};
            for (const auto& [boite, modele] : boites) {
                // A reused box may carry the type, mask and default of another field, so its tag
                // is rebuilt from empty before LIB_PreparerCtrl sets it up for this one.
                boite->setTag(LIB_EcrireTag(LIB_EcrireTag(QString(), QStringLiteral("TYPE"), QString()),
                                            QStringLiteral("MASQUE"), QString()));
                boite->setMask(QString());
                boite->move(modele->left(), y, modele->width(), modele->height());
                LIB_CtrlActif(boite, actif);
                LIB_CtrlVisible(boite, true);
                bool accepte = true;
                LIB_PreparerCtrl(noReq, nom, boite, accepte);
            }
        }
    }
    if (!logique) {
        // As wide as the longest value, at most the design width.
        const int32_t lettres = std::max<int32_t>(txtRecherche[i]->maxLength(), 1);
        // Measured with the widest letter plus a margin of 100 twips: a text of 900 gives 1000,
        // and one of 4000 is cut to the design width.
        const int32_t largeur =
            rt::twipsFromPixels(QFontMetrics(font()).horizontalAdvance(QString(lettres, u'W'))) + 100;
        const int32_t w = std::min(largeur, LargeurBorne);
        txtRecherche[i]->setWidth(w);
        txtRechercheFin[i]->setWidth(w);
    }
    // The first line depends on no other, so it is always enabled.
    if (i == 0) {
        const QList<rt::Control*> valeurs = logique ? QList<rt::Control*>{chkRecherche[0]}
                                                    : QList<rt::Control*>{txtRecherche[0], txtRechercheFin[0]};
        for (rt::Control* c : valeurs) {
            LIB_CtrlActif(c, true);
            LIB_CtrlVisible(c, true);
        }
        LIB_CtrlActif(lblRecherche[0], true);
        LIB_CtrlVisible(lblRecherche[0], true);
    }
    LIB_AffecterCtrl(lblRecherche[i], description);

    const QString defaut = QStringLiteral("DEFAUT");
    // The default is kept in the control's tag as well as shown, because xFermerLignesSuivantes
    // restores it from there.
    const auto ecrireDefaut = [&defaut](rt::Control* c, const QString& valeur) {
        c->setTag(LIB_EcrireTag(c->tag(), defaut, valeur));
    };
    if (logique) {
        ecrireDefaut(chkRecherche[i], LIB_CStr(QVariant(LIB_CBool(QVariant(true)))));
        LIB_AffecterCtrl(chkRecherche[i], LIB_LireTag(chkRecherche[i]->tag(), defaut));
        return;
    }
    QString debut;
    QString fin;
    switch (type) {
    case kBorneCaractere:
    case kBorneTexteVariable: {
        // The end defaults to a high value so that the range reaches far into the sort: the mask's
        // maximum, or "zzzzz" for an unmasked field of length 5. The start stays empty.
        const QString masque = LIB_LireTag(txtRechercheFin[i]->tag(), QStringLiteral("MASQUE")).trimmed();
        fin = !masque.isEmpty() ? xValeurMaxMasque(masque)
                                : QString(LIB_CInt(LIB_LireTag(txtRechercheFin[i]->tag(), QStringLiteral("LGCHAMP"))), u'z');
        break;
    }
    case kBorneEntier:
    case kBorneDecimal:
        // Numbers start at 0 and end at a limit worked out from the field's length.
        debut = QStringLiteral("0");
        fin = xFinNumeriqueDefaut(LIB_CInt(LIB_InfoReq(noReq, QStringLiteral("LONGUEUR"), nom)));
        break;
    // Dates end today, and times at the current time, with the start left empty.
    case kBorneDate: fin = LIB_DateJour(); break;
    case kBorneHeure: fin = LIB_HeureJour(); break;
    default: break;
    }
    ecrireDefaut(txtRecherche[i], debut);
    ecrireDefaut(txtRechercheFin[i], fin);
    LIB_AffecterCtrl(txtRecherche[i], debut);
    LIB_AffecterCtrl(txtRechercheFin[i], fin);
}

// On a logical line both calls reach the same check box, so the second one merely repeats the
// state.
void frmParamImpBrsSql::xHabiliterLigne(int16_t ligne, bool actif)
{
    LIB_CtrlActif(lblRecherche[ligne], actif);
    LIB_CtrlActif(xCtrlBorne(ligne, false), actif);
    LIB_CtrlActif(xCtrlBorne(ligne, true), actif);
}

void frmParamImpBrsSql::xOuvrirLignesSuivantes(int16_t ligne)
{
    if (ligne + 1 >= NbBornes())
        return;
    int16_t j = int16_t(ligne + 1);
    do {
        if (j < NbBornes() && !LIB_CtrlActif(xCtrlBorne(j, false)))
            xHabiliterLigne(j, true);
        ++j;
    } while (j < NbBornes() && TypeBorne[j - 1] == kBorneLogique);
}

// Once a line covers a range, all lines after it lose their meaning, so each open one is disabled
// and put back to its default. A value typed there is lost and does not return when the line opens
// again.
void frmParamImpBrsSql::xFermerLignesSuivantes(int16_t ligne)
{
    const QString defaut = QStringLiteral("DEFAUT");
    for (int16_t j = int16_t(ligne + 1); j < NbBornes(); ++j) {
        if (!LIB_CtrlActif(xCtrlBorne(j, false)))
            continue;
        xHabiliterLigne(j, false);
        for (rt::Control* c : {xCtrlBorne(j, false), xCtrlBorne(j, true)})
            LIB_AffecterCtrl(c, LIB_LireTag(c->tag(), defaut, true));
    }
}

bool frmParamImpBrsSql::xValiderBornes(int16_t ligne, bool numerique)
{
    // The flag selects numeric comparison: 9 to 10 is in order as numbers, but not as text.
    if (xBornesEnOrdre(LIB_LireCtrl(txtRecherche[ligne]), LIB_LireCtrl(txtRechercheFin[ligne]), numerique))
        return true;
    LIB_Message(EntLib(2691), 4);
    return false;
}

QList<LigneBorne> frmParamImpBrsSql::xLignesBornes() const
{
    QList<LigneBorne> lignes;
    for (int16_t i = 0; i < NbBornes(); ++i) {
        LigneBorne l;
        l.nom = NomChampBorne[i];
        l.type = TypeBorne[i];
        if (l.type == kBorneLogique) {
            // A logical value travels as text and only as a start; its end stays empty.
            l.debut = LIB_MajSansAccent(LIB_CBool(LIB_LireCtrl(chkRecherche[i])) ? QStringLiteral("True")
                                                                                   : QStringLiteral("False"));
        } else {
            // Trailing blanks are dropped so that padding in the box does not become part of the
            // bound.
            l.debut = xSansBlancsFinaux(LIB_LireCtrl(txtRecherche[i]));
            l.fin = xSansBlancsFinaux(LIB_LireCtrl(txtRechercheFin[i]));
        }
        // Whether a line counts is read from the enabled state of its control, so the opening and
        // closing methods directly decide which bounds are active.
        l.active = LIB_CtrlActif(xCtrlBorne(i, false));
        lignes << l;
    }
    return lignes;
}

int16_t frmParamImpBrsSql::xOuvrirRequeteImpression()
{
    // Relies on the request number and query stored by xInitBornes, and reads the lines afresh so
    // that each run uses the current values.
    return requete_.ouvrir(noReqGrille_, RequeteInit_, xLignesBornes(), ongParametre->tabVisible(0), substitution_);
}

QString frmParamImpBrsSql::AnalyseRequete(int16_t NoReq, int16_t NbElement, const QString& Requete,
                                          const QStringList& NomChamp, const QList<int16_t>& Restriction,
                                          const QStringList& Valeur, QString& MsgGrid, ParametresSQL& parametres) const
{
    QList<LigneBorne> lignes = xLignesBornes();
    // Lines can only be dropped: with 3 lines and NbElement at 2 the last one goes, while a larger
    // count changes nothing.
    while (lignes.size() > NbElement)
        lignes.removeLast();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Where a list given by the caller is shorter, the line keeps its own name or start value.
        // The end values and active states still come from the dialog.
        lignes[i].nom = NomChamp.value(i, lignes[i].nom);
        lignes[i].debut = Valeur.value(i, lignes[i].debut);
    }
    // An empty restriction list passes 0 as the code.
    return xAnalyseRequeteBornes(NoReq, Requete, lignes, Restriction.value(0), ongParametre->tabVisible(0), parametres,
                                 MsgGrid);
}

} // namespace vora
