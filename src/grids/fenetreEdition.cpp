// The record-edit dialogs' buttons, right and record edit.
#include "grids/fenetreEdition.h"

#include "core/acces.h"
#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/souris.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/liaison.h"
#include "database/requetes.h"
#include "database/donnees.h"
#include "runtime/controls.h"

namespace vora {

namespace {

// A lower level gives more rights, and each constant is the first level that refuses: level 0
// reads and writes, level 1 only reads.
constexpr int16_t kSansAcces = 2;
constexpr int16_t kLectureSeule = 1;

} // namespace

FenetreEdition::FenetreEdition(const QString& nom, const QString& caption, int32_t largeur, int32_t hauteur)
    : rt::Form(nom)
{
    xPreparerDialogueFixe(*this, caption, largeur, hauteur);
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    // The lambda uses cmdAnnuler when the form closes, not now, so the derived dialog must have
    // called xBoutons by then.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            LIB_FrmBouton(*this, cmdAnnuler);
    };
}

void FenetreEdition::xBoutons(const QString& ok, int32_t gaucheOk, const QString& annuler, int32_t gaucheAnnuler,
                              int32_t haut)
{
    cmdOk = add<rt::CommandButton>(QStringLiteral("cmdOk"));
    cmdOk->setCaption(ok);
    cmdOk->setDefault(true);
    cmdOk->setTag(QStringLiteral("[RESIZE=LT]"));
    cmdOk->move(gaucheOk, haut, 1215, 375);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(annuler);
    cmdAnnuler->setCancel(true);
    cmdAnnuler->setTag(QStringLiteral("[RESIZE=LT]"));
    cmdAnnuler->move(gaucheAnnuler, haut, 1215, 375);
    cmdAnnuler->onClick = [this] { LIB_FrmBouton(*this, cmdAnnuler); };
    cmdOk->onClick = [this] { LIB_FrmBouton(*this, cmdOk); };
}

void FenetreEdition::xPreparer(int16_t fonction)
{
    fonction_ = fonction;
    // The Tag must carry FONCTION before LIB_InitForm runs, as that call applies the right to the
    // controls. With -1 no key is written, and lecturePermise and ecriturePermise both answer true
    // without asking for a level.
    if (fonction != -1)
        setTag(LIB_EcrireTag(tag(), QStringLiteral("FONCTION"), QString::number(fonction)));
    LIB_InitForm(*this, QVariant(), {}, 0);
}

bool FenetreEdition::lecturePermise() const
{
    return fonction_ == -1 || xLIB_NiveauAcces(fonction_) < kSansAcces;
}

bool FenetreEdition::ecriturePermise() const
{
    return fonction_ == -1 || xLIB_NiveauAcces(fonction_) < kLectureSeule;
}

int16_t FenetreEdition::modeOuverture() const
{
    return ecriturePermise() ? SQL_ECRITURE : SQL_LECTURE;
}

int16_t FenetreEdition::xLireEnregistrement(int16_t noRequete) const
{
    return LIB_LireSQL(noRequete, SQL_PREMIER, ecriturePermise() ? SQL_LOCK : SQL_NOLOCK);
}

bool FenetreEdition::xAfficher(int16_t noRequete)
{
    // The controls are filled before the form appears, and the hourglass ends before show, which
    // waits until the user closes the dialog. Only then does the OK state mean anything.
    LIB_ChampsCtrl(noRequete, *this);
    LIB_PosiCurseur(*this);
    LIB_Souris();
    show(rt::vbModal);
    return LIB_FrmOkActif(*this);
}

int16_t FenetreEdition::xEcrire(int16_t noRequete, const QString& table, bool afficherErreur)
{
    // The bound controls must be copied into the request's record first, because LIB_ModifierSQL
    // writes from the request.
    LIB_CtrlChamps(noRequete, *this);
    return LIB_ModifierSQL(noRequete, table, afficherErreur);
}

int16_t FenetreEdition::xOuvrirEnregistrement(const QString& sql)
{
    LIB_Souris(11);
    int16_t req = REQNULL;
    // The right is tested first, so a refused user causes no open at all.
    if (!lecturePermise() || LIB_OuvrirSQL(req, sql, false, modeOuverture()) != 0) {
        LIB_Souris();
        return REQNULL;
    }
    // From here the request is open, so a failed read has to close it before REQNULL is returned.
    if (xLireEnregistrement(req) != 0) {
        LIB_FermerSQL(req);
        LIB_Souris();
        return REQNULL;
    }
    return req;
}

bool FenetreEdition::xModifier(int16_t noRequete, const QString& table, int32_t genreMessage)
{
    bool resultat = false;
    // A user with read access only still sees the record, but OK then writes nothing and the
    // result is false. xEcrire is told not to show an error, since the message is given here.
    if (xAfficher(noRequete) && ecriturePermise()) {
        const int16_t statut = xEcrire(noRequete, table, false);
        if (statut != 0)
            LIB_Message(EntLib(318), genreMessage);
        resultat = statut == 0;
    }
    // The request is closed on each path, including Annuler and a failed write, so the caller must
    // not use its number afterwards.
    LIB_FermerSQL(noRequete);
    LIB_Souris();
    return resultat;
}

} // namespace vora
