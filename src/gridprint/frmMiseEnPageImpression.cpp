// The page set-up dialog of the grid prints: paper format, orientation and margins.
#include "gridprint/frmMiseEnPageImpression.h"

#include "gridprint/ConstImpBrs.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/masques.h"
#include "runtime/controls.h"

namespace vora {

// Lets the user choose paper, orientation and two margins, and gives them back only on OK. The
// constructor builds the controls and ties them to their handlers, LoadForm fills the two lists,
// and ShowForm copies the caller's values into the controls, shows the form and reads them back.
// The lists must be filled before ShowForm selects a code in them. Both margin boxes share one
// focus rule, marge_LostFocus, which refuses a blank.
frmMiseEnPageImpression::frmMiseEnPageImpression() : rt::Form(QStringLiteral("frmMiseEnPageImpression"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Mise en page(L2054)"), 4800, 2760);
    const auto etiquette = [this](const QString& nom, const QString& texte, int32_t haut) {
        auto* l = add<rt::Label>(nom);
        l->setCaption(texte);
        l->move(120, haut, 2000, 255);
        return l;
    };
    const auto liste = [this](const QString& nom, int32_t haut) {
        auto* c = add<rt::ComboBox>(nom);
        c->setStyle(rt::vbComboDropdownList);
        c->setTag(QStringLiteral("[TABLE=MANUEL,1]"));
        // The list is 315 high against 255 for its label, so it starts 40 higher to keep the two
        // in line: a row at 620 puts the list at 580.
        c->move(2200, haut - 40, 2400, 315);
        return c;
    };
    const auto marge = [this](const QString& nom, int32_t haut) {
        auto* t = add<rt::MaskEdBox>(nom);
        t->setBlankPrompt();
        t->setTag(QStringLiteral("[ANCVALEUR=][TYPE=NOMBRE(3,2,+)]"));
        t->move(2200, haut - 40, 800, 315);
        // The handlers copy the pointer t: they run long after this helper has returned, when a
        // reference to the local would be dead.
        t->onGotFocus = [t] { LIB_SelectionnerTexte(t, true); };
        t->onKeyPress = [t](int16_t& touche) { LIB_FiltrerTouche(t, touche); };
        t->onLostFocus = [this, t] { marge_LostFocus(t); };
        return t;
    };
    lblEntFormatPapier = etiquette(QStringLiteral("lblEntFormatPapier"), QStringLiteral("Format de papier(L1837)"), 200);
    cboFormatPapier = liste(QStringLiteral("cboFormatPapier"), 200);
    lblEntOrientation = etiquette(QStringLiteral("lblEntOrientation"), QStringLiteral("Orientation du papier(L2155)"), 620);
    cboOrientationPapier = liste(QStringLiteral("cboOrientationPapier"), 620);
    lblMargeGauche = etiquette(QStringLiteral("lblMargeGauche"), QStringLiteral("Marge de Gauche(L1937)"), 1040);
    txtMargeGauche = marge(QStringLiteral("txtMargeGauche"), 1040);
    lblMargeDroite = etiquette(QStringLiteral("lblMargeDroite"), QStringLiteral("Marge de Droite(L2790)"), 1460);
    txtMargeDroite = marge(QStringLiteral("txtMargeDroite"), 1460);
    cmdOK = add<rt::CommandButton>(QStringLiteral("cmdOK"));
    cmdOK->setCaption(QStringLiteral("Ok(L19)"));
    cmdOK->move(1800, 1980, 1320, 375);
    cmdOK->setDefault(true);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->move(3240, 1980, 1320, 375);
    cmdAnnuler->setCancel(true);

    cmdOK->onClick = [this] { LIB_FrmBouton(*this, cmdOK); };
    cmdAnnuler->onClick = [this] { LIB_FrmBouton(*this, cmdAnnuler); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    // A close request that LIB_FrmQueryUnload hands on goes through the Cancel button's own
    // handler, so both ways of leaving give the same result in ShowForm.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler->onClick();
    };
}

bool frmMiseEnPageImpression::LoadForm()
{
    LIB_InitFormSimple(*this, true, 0);
    // Separates the entries of the lists below. Each entry, the last included, ends with it, and
    // codes and labels must stay in the same order: "1" goes with text 1838 and "5" with text
    // 1839.
    const QChar nul(u'\0');
    RemplirComboImp(cboFormatPapier, QStringLiteral("1") + nul + QStringLiteral("5") + nul,
                    EntLib(1838) + nul + EntLib(1839) + nul);
    RemplirComboImp(cboOrientationPapier, QStringLiteral("1") + nul + QStringLiteral("2") + nul,
                    EntLib(1116) + nul + EntLib(1117) + nul);
    return true;
}

bool frmMiseEnPageImpression::ShowForm(QString& pFormatPapier, QString& pOrientationPapier, float& pMargeGauche,
                                       float& pMargeDroite)
{
    LIB_AffecterCtrl(cboFormatPapier, pFormatPapier);
    LIB_AffecterCtrl(cboOrientationPapier, pOrientationPapier);
    // The margins travel as text, through LIB_CStr on the way in and LIB_CSng on the way out,
    // because the box edits a string.
    LIB_AffecterCtrl(txtMargeGauche, LIB_CStr(QVariant(pMargeGauche)));
    LIB_AffecterCtrl(txtMargeDroite, LIB_CStr(QVariant(pMargeDroite)));
    LIB_PosiCurseur(*this);
    LIB_FrmAfficher(*this);
    // The parameters are references to the caller's own values, so this test must stay ahead of
    // the four assignments.
    if (!LIB_FrmOkActif(*this))
        return false;
    pFormatPapier = LIB_LireCtrl(cboFormatPapier);
    pOrientationPapier = LIB_LireCtrl(cboOrientationPapier);
    pMargeGauche = LIB_CSng(LIB_LireCtrl(txtMargeGauche));
    pMargeDroite = LIB_CSng(LIB_LireCtrl(txtMargeDroite));
    return true;
}

void frmMiseEnPageImpression::UnloadForm()
{
    InstanceGlobale<frmMiseEnPageImpression>::liberer(this);
}

void frmMiseEnPageImpression::marge_LostFocus(rt::MaskEdBox* boite)
{
    // The general check of the field comes first; when it refuses the entry, the blank test is
    // skipped and no second message is given.
    if (!LIB_ValiderChamp(*this, boite, true))
        return;
    // Only an empty or all-space box is refused here; "0" is a valid margin.
    bool accepter = !LIB_LireCtrl(boite).trimmed().isEmpty();
    LIB_CtrlAnnuler(boite, accepter, accepter ? QString() : EntLib(2791));
}

} // namespace vora
