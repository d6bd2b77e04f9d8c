// The access lock: a random key, the answer support derives from it, and the dialog that
// asks for that answer.
#include "core/frmAutoriserAcces.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "core/initform.h"
#include "core/reglages.h"
#include "runtime/controls.h"
#include "runtime/system.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace vora {

namespace {

// Capitals and digits without the look-alikes 0/O and 1/I: 32 signs, 5 bits each.
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kLongueurReponse = 4;

QString tirerCle()
{
    // Four digits, never a leading zero, so that the key reads the same however it is typed.
    return QString::number(QRandomGenerator::system()->bounded(1000, 10000));
}

} // namespace

frmAutoriserAcces* frmAutoriserAcces::instanceExistante()
{
    return InstanceGlobale<frmAutoriserAcces>::existante();
}

frmAutoriserAcces& frmAutoriserAcces::instance()
{
    return InstanceGlobale<frmAutoriserAcces>::instance();
}

frmAutoriserAcces::frmAutoriserAcces() : rt::Form(QStringLiteral("frmAutoriserAcces"))
{
    setCaption(QStringLiteral("Autorisation d'accès(L1018)"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(0, 0, 4185, 1680);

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
    txtMotDePasse->onLostFocus = [this] {
        if (activeControl() != cmdAnnuler)
            xTesterReponse();
    };
    cmdOk->onClick = [this] { cmdOk_Click(); };
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (unloadMode == rt::vbFormControlMenu) {
            cancel = 1;
            cmdAnnuler_Click();
        }
    };
}

bool frmAutoriserAcces::LoadForm()
{
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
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
    show(rt::vbModal);
    return accepte_ && activeControl() == cmdOk;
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
    for (int i = 0; i < kLongueurReponse; ++i)
        reponse += QLatin1Char(kAlphabet[static_cast<unsigned char>(mac.at(i)) % 32]);
    return reponse;
}

bool frmAutoriserAcces::xTesterReponse()
{
    bool juste = !reponse_.isEmpty() && txtMotDePasse->text().toUpper() == reponse_;
    LIB_CtrlAnnuler(txtMotDePasse, juste, juste ? QString() : EntLib(298));
    accepte_ = juste;
    return juste;
}

void frmAutoriserAcces::cmdOk_Click()
{
    // Moving the focus to the button runs the answer box's test first.
    cmdOk->setFocus();
    rt::DoEvents();
    if (activeControl() == cmdOk && accepte_)
        hide();
}

void frmAutoriserAcces::cmdAnnuler_Click()
{
    cmdAnnuler->setFocus();
    rt::DoEvents();
    if (activeControl() == cmdAnnuler)
        hide();
}

} // namespace vora
