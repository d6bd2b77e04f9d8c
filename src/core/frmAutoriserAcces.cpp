// The access lock: a random key, the answer support derives from it, and the dialog that
// asks for that answer.
#include "core/frmAutoriserAcces.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/reglages.h"
#include "runtime/controls.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace vora {

namespace {

// Capitals and digits without the look-alikes 0/O and 1/I: 32 signs, 5 bits each.
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Sets both the text box's limit and how many hash bytes Solution uses; it must not exceed 32, the
// byte count of a SHA-256 result.
constexpr int kLongueurReponse = 4;

QString tirerCle()
{
    // Four digits, never a leading zero, so that the key reads the same however it is typed.
    return QString::number(QRandomGenerator::system()->bounded(1000, 10000));
}

} // namespace

frmAutoriserAcces::frmAutoriserAcces() : rt::Form(QStringLiteral("frmAutoriserAcces"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Autorisation d'accès(L1018)"), 4185, 1680);

    lblCle = add<rt::Label>(QStringLiteral("lblCle"));
    lblCle->setCaption(QStringLiteral("Clé d'accès(L1019)"));
    lblCle->move(300, 300, 2175, 285);
    lblCleAcces = add<rt::Label>(QStringLiteral("lblCleAcces"));
    lblCleAcces->move(2550, 300, 540, 285);
    lblCleAcces->setTag(QStringLiteral("COULCH"));
    lblMotDePasse = add<rt::Label>(QStringLiteral("lblMotDePasse"));
    lblMotDePasse->setCaption(QStringLiteral("Mot de passe(L244)"));
    lblMotDePasse->move(300, 750, 2175, 285);
    txtMotDePasse = add<rt::TextBox>(QStringLiteral("txtMotDePasse"));
    txtMotDePasse->move(2550, 750, 765, 285);
    txtMotDePasse->setPasswordChar(QStringLiteral("*"));
    txtMotDePasse->setMaxLength(kLongueurReponse);
    cmdOk = add<rt::CommandButton>(QStringLiteral("cmdOk"));
    cmdOk->setCaption(QStringLiteral("Ok(L19)"));
    cmdOk->move(825, 1275, 1215, 330);
    cmdOk->setDefault(true);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->move(2100, 1275, 1215, 330);
    cmdAnnuler->setCancel(true);

    txtMotDePasse->onGotFocus = [this] {
        txtMotDePasse->setSelStart(0);
        txtMotDePasse->setSelLength(int32_t(txtMotDePasse->text().size()));
    };
    // Leaving the box tests the answer, except when LIB_FrmAnnulerActif holds, so that a user who
    // cancels is not stopped by the wrong-answer message.
    txtMotDePasse->onLostFocus = [this] {
        if (!LIB_FrmAnnulerActif(*this))
            xTesterReponse();
    };
    cmdOk->onClick = [this] { cmdOk_Click(); };
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
}

bool frmAutoriserAcces::LoadForm()
{
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    // The caption and the expected answer must come from the same draw. A new key comes only from
    // LoadForm: a second ShowForm without it asks for the same one.
    cle_ = tirerCle();
    lblCleAcces->setCaption(cle_);
    reponse_ = Solution(cle_);
    accepte_ = false;
    return true;
}

bool frmAutoriserAcces::ShowForm()
{
    accepte_ = false;
    LIB_AffecterCtrl(txtMotDePasse, QString());
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
    // Both tests are needed: a right answer sets accepte_ as soon as the box loses the focus, so a
    // user who then cancels would otherwise be let through.
    return accepte_ && LIB_FrmOkActif(*this);
}

void frmAutoriserAcces::UnloadForm()
{
    unload();
    InstanceGlobale<frmAutoriserAcces>::liberer(this);
}

QString frmAutoriserAcces::Solution(const QString& cle) const
{
    const QByteArray secret = xLIB_Reglage(QStringLiteral("CleAutorisationAcces")).toUtf8();
    if (secret.isEmpty())
        return {};
    const QByteArray mac =
        QMessageAuthenticationCode::hash(cle.trimmed().toUtf8(), secret, QCryptographicHash::Sha256);
    QString reponse;
    // Each of the first four hash bytes picks one sign: byte 200 gives 200 % 32 = 8, which is J.
    // The cast keeps bytes from 128 up from becoming negative indexes where char is signed, and as
    // 256 is a multiple of 32 no sign is favoured.
    for (int i = 0; i < kLongueurReponse; ++i)
        reponse += QLatin1Char(kAlphabet[static_cast<unsigned char>(mac.at(i)) % 32]);
    return reponse;
}

bool frmAutoriserAcces::xTesterReponse()
{
    // With no secret reponse_ is empty, and an untouched box would equal it; the first test
    // refuses that case. The typed text is raised to capitals because the alphabet has no small
    // letters.
    bool juste = !reponse_.isEmpty() && txtMotDePasse->text().toUpper() == reponse_;
    LIB_CtrlAnnuler(txtMotDePasse, juste, juste ? QString() : EntLib(298));
    accepte_ = juste;
    return juste;
}

void frmAutoriserAcces::cmdOk_Click()
{
    // Reaching the button runs the answer box's test first; the answer is tested again only
    // when the focus was on the button already.
    if (LIB_FrmSortir(*this, cmdOk) && (accepte_ || xTesterReponse()))
        hide();
}

void frmAutoriserAcces::cmdAnnuler_Click()
{
    // accepte_ is left as it is; ShowForm returns false because OK is not the active button.
    if (LIB_FrmSortir(*this, cmdAnnuler))
        hide();
}

} // namespace vora
