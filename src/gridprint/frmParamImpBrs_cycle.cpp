// The flow both grid print set-up dialogs follow when they are prepared, shown and unloaded,
// and their output choice.
#include "gridprint/frmParamImpBrs.h"

#include "gridprint/ConstImpBrs.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/disposition.h"
#include "core/souris.h"
#include "runtime/controls.h"

namespace vora {

namespace {

// Both dialogs keep their options in the hand-filled grid's section.
const QString kSection = QStringLiteral("IMPRESSION_BRS_MAN");
const QString kFichier = QStringLiteral("VORAUSR.INI");
const QChar kNul(u'\0');

// "a\0b\0..." from the items.
QString liste(const QStringList& items)
{
    QString texte;
    for (const QString& item : items)
        texte += item + kNul;
    return texte;
}

// Joins the catalogue texts of the given numbers with single spaces, in the order given. The order
// matters: cboTableCar has two labels built from the same three numbers, once as 3336 4079 3337
// and once reversed.
QString textes(std::initializer_list<int32_t> numeros)
{
    QStringList items;
    for (int32_t n : numeros)
        items.append(EntLib(n));
    return items.join(u' ');
}

} // namespace

// Each combo gets two parallel lists, the codes and then their labels, so both must keep the same
// length and order. The codes are what the rest of the dialog works with: xPreparerAffichage
// selects "009" and "01", and xExporterGrille tests for "02".
void frmParamImpBrs::xRemplirListes()
{
    RemplirComboImp(cboSortie, liste({"1", "2", "3", "4"}),
                    liste({EntLib(592), EntLib(593), EntLib(260), EntLib(2669)}));
    // This control is null in the query grid's dialog, hence the test.
    if (cboTypeColonneFixe != nullptr)
        RemplirComboImp(cboTypeColonneFixe, liste({"0", "1"}), liste({EntLib(2688), EntLib(2689)}));
    RemplirComboImp(cboDelimiteur, liste({"009", "032", "044", "059", "126", "064", "000"}),
                    liste({EntLib(2694), EntLib(1339), ",", ";", "~", "@", EntLib(513)}));
    RemplirComboImp(cboConversionClipBoard, liste({"01", "02"}), liste({EntLib(2187), EntLib(3335)}));
    RemplirComboImp(cboConversion, liste({"01", "02"}), liste({EntLib(2187), EntLib(3335)}));
    RemplirComboImp(cboTableCar, liste({"01", "02", "03"}),
                    liste({EntLib(2187), textes({3336, 4079, 3337}), textes({3337, 4079, 3336})}));
}

// The two reads can touch the same controls, and the later one wins, so miseEnPageDAbord decides
// whether the page set-up or the options have the last word. The section is a local copy because
// xLireMiseEnPageDansIni takes it by reference and may fill it in.
void frmParamImpBrs::xLireReglages(bool miseEnPageDAbord)
{
    QString section = name();
    if (miseEnPageDAbord)
        xLireMiseEnPageDansIni(section);
    xLireValeurParDefautDansIni(kSection, kFichier);
    if (!miseEnPageDAbord)
        xLireMiseEnPageDansIni(section);
}

void frmParamImpBrs::xEnregistrerReglages()
{
    xEcrireValeurParDefautDansIni(kSection, kFichier);
    QString section = name();
    xEcrireMiseEnPageDansIni(section);
}

// The title is the first non-blank of the text already in the field and pDescImpression, or else
// the caption of NomForm, which must then be set. xAfficherDialogue comes after this method and
// makes the closing LIB_Souris() call.
void frmParamImpBrs::xPreparerAffichage(const QString& pDescImpression, const QString& pDescOrganisme,
                                        qsizetype longueurTitre)
{
    LIB_Souris(11);
    const QString saisi = LIB_LireCtrl(txtDescriptionImpression);
    if (!saisi.trimmed().isEmpty())
        TitreImpression = saisi;
    else if (!pDescImpression.trimmed().isEmpty())
        TitreImpression = pDescImpression;
    else
        TitreImpression = NomForm->caption();
    setCaption(EntLib(485) + QStringLiteral(" - ") + TitreImpression);
    OrganismeImpression = pDescOrganisme;
    // Only the field is cut to longueurTitre; TitreImpression stays whole until cmdImprimer_Click
    // reads it back from the field.
    LIB_AffecterCtrl(txtDescriptionImpression, TitreImpression.left(longueurTitre));

    // The column list has to be filled before the test on selCount() below, which limits the fixed
    // columns to the selected ones: with 5 fixed columns saved and 3 selected, the field becomes
    // 3.
    xRemplirListeColonnes();
    LIB_AffecterCtrl(txtLignesSup, QStringLiteral("0"));
    LIB_AffecterCtrl(cboDelimiteur, QStringLiteral("009"));
    LIB_AffecterCtrl(cboConversion, QStringLiteral("01"));
    LIB_AffecterCtrl(cboTableCar, QStringLiteral("01"));
    LIB_AffecterCtrl(cboConversionClipBoard, QStringLiteral("01"));
    if (lstColonneImp->selCount() < xLireNombre(txtColonneFixe))
        LIB_AffecterCtrl(txtColonneFixe, QString::number(lstColonneImp->selCount()));
    if (xLireTexteNombre(txtColonneFixe).isEmpty())
        LIB_AffecterCtrl(txtColonneFixe, QStringLiteral("0"));
    // A blank or zero interval becomes 1, so neither field is left at "0" by this step.
    for (rt::MaskEdBox* b : {txtIntervalleOmbrage, txtIntervalleLigneHor}) {
        const QString v = xLireTexteNombre(b);
        if (v.isEmpty() || v == QStringLiteral("0"))
            LIB_AffecterCtrl(b, QStringLiteral("1"));
    }
    Etat.NbLignesEntetesSup = 0;
}

void frmParamImpBrs::xAfficherDialogue()
{
    xAfficherApercu();
    // xAfficherApercu leaves this count out while ChargementEnCours is set, so it is asked for
    // here as well.
    xAfficherNbPagesHorizontales();
    LIB_PosiCurseur(*this, false);
    LIB_Souris();
    LIB_FrmAfficher(*this);
}

void frmParamImpBrs::xMontrerOngletsFixes()
{
    ongParametre->setTabVisible(onglets_.colonnes, true);
    ongParametre->setTab(onglets_.colonnes);
}

// Starts from a bare state, with only the columns tab shown and selected and the output-dependent
// controls off, then opens what the chosen output needs. An output outside the known range stops
// there.
void frmParamImpBrs::cboSortie_Click()
{
    xMontrerOngletsFixes();
    for (const int16_t t : {onglets_.apparence, onglets_.pressePapiers, onglets_.fichier})
        ongParametre->setTabVisible(t, false);
    xActiverSelonSortie(false);
    LIB_CtrlActif(cmdMiseEnPage, false);
    const int16_t sortie = xSortie();
    // The test relies on the output constants being consecutive, with the printer first and the
    // clipboard last.
    if (sortie < SortieImprimante || sortie > SortiePressePapiers)
        return;
    const bool impression = sortie == SortieImprimante || sortie == SortieEcran;
    xMontrerOngletsSortie(sortie);
    if (impression)
        xActiverSelonSortie(true);
    if (!ChargementEnCours)
        xAfficherNbPagesHorizontales();
    if (impression)
        LIB_CtrlActif(cmdMiseEnPage, true);
}

} // namespace vora
