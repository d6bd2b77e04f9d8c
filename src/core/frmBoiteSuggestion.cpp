// The suggestion box and the mail it sends to customer service.
#include "core/frmBoiteSuggestion.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/initialisation.h"
#include "core/machine.h"
#include "core/message.h"
#include "core/textes.h"
#include "network/frmEnvoirCourrielParWinSock.h"
#include "runtime/controls.h"

namespace vora {

namespace {

// Takes a free text from the user, wraps it in a description of the program, client, user and
// computer, and hands it to the mail dialog. LIB_BoiteSuggestion drives the form: load, modal
// show, unload, in that order, because the unload releases the instance. While the box is open,
// the send button's click does the work: it blocks the form, sends through xEnvoyer, frees the
// form, then either hides it or keeps the text for another try. The subject and body are built by
// free functions that read the library context and need no form.
const QString kFinLigne = QStringLiteral("\r\n");

// "<name padded to 20>: <value>" and its line end.
QString ligne(const char* nom, const QString& valeur)
{
    // "Utilisateur Windows", 19 characters, gets one space before the colon; leftJustified does
    // not cut a name longer than 20, whose colon would fall out of line.
    return QString::fromUtf8(nom).leftJustified(20) + QStringLiteral(": ") + valeur + kFinLigne;
}

bool anglais()
{
    // Any code but ENG falls back to French.
    return ctx().LangueUsager == u"ENG";
}

} // namespace

frmBoiteSuggestion::frmBoiteSuggestion() : rt::Form(QStringLiteral("frmBoiteSuggestion"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Boîte à suggestion(L3502)"), 9180, 4965);

    fraInfo = add<rt::Frame>(QStringLiteral("fraInfo"));
    fraInfo->move(75, 75, 9015, 615);
    lblInfo = add<rt::Label>(QStringLiteral("lblInfo"), -1, fraInfo);
    lblInfo->move(75, 120, 8865, 450);
    lblInfo->setWordWrap(true);
    txtSuggestion = add<rt::TextBox>(QStringLiteral("txtSuggestion"));
    txtSuggestion->setMultiLine(true);
    txtSuggestion->setScrollBars(rt::vbVertical);
    txtSuggestion->move(75, 750, 9015, 3765);
    txtSuggestion->setMaxLength(10000);
    cmdEnvoyerAvora = add<rt::CommandButton>(QStringLiteral("cmdEnvoyerAvora"));
    cmdEnvoyerAvora->setCaption(QStringLiteral("Envoyer à VORA(L2864)"));
    cmdEnvoyerAvora->move(75, 4575, 1440, 330);
    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer(L52)"));
    cmdFermer->move(7875, 4575, 1215, 330);
    cmdFermer->setCancel(true);

    // Follows the text at each change; a single space is enough to enable the button, since the
    // text is not trimmed.
    txtSuggestion->onChange = [this] { LIB_CtrlActif(cmdEnvoyerAvora, !txtSuggestion->text().isEmpty()); };
    cmdEnvoyerAvora->onClick = [this] { cmdEnvoyerAvora_Click(); };
    cmdFermer->onClick = [this] { hide(); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            hide();
    };
}

bool frmBoiteSuggestion::LoadForm()
{
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    lblInfo->setCaption(
        anglais()
            ? QStringLiteral("Enter, in the area below, all comments and suggestions which could improve the software "
                             "and it's use.\r\nThese suggestions will be consulted periodically while elaborating "
                             "future revisions.")
            : QStringLiteral("Inscrivez ci-dessous tout commentaire ou suggestion qui pourrait contribuer à "
                             "l'amélioration du logiciel \r\net de son utilisation. Ces suggestions seront consultées "
                             "périodiquement lors de l'élaboration des révisions à venir."));
    return true;
}

bool frmBoiteSuggestion::ShowForm()
{
    txtSuggestion->setText(QString());
    // Set here as well, so that the button's state does not depend on setText raising onChange
    // when the box was already empty.
    LIB_CtrlActif(cmdEnvoyerAvora, false);
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
    return true;
}

void frmBoiteSuggestion::UnloadForm()
{
    unload();
    InstanceGlobale<frmBoiteSuggestion>::liberer(this);
}

void frmBoiteSuggestion::cmdEnvoyerAvora_Click()
{
    if (!LIB_FrmDisponible(*this, false, cmdEnvoyerAvora))
        return;
    const QString adresse = xLIB_CourrielSupport();
    // Without an address xEnvoyer is not called and the mail counts as not sent, so both cases end
    // in the same message.
    const bool envoye = !adresse.isEmpty() && xEnvoyer(adresse);
    // The form is made available again before either message, whether the mail left or not;
    // returning earlier would leave the box blocked.
    LIB_FrmDisponible(*this, true);
    if (!envoye) {
        // Unlike a sent one, a suggestion that did not leave stays in the box to be sent again.
        LIB_Message(anglais() ? QStringLiteral("Your suggestion could not be sent. Its text is kept in the box.")
                              : QStringLiteral("Votre suggestion n'a pas pu être envoyée. Son texte reste dans la boîte."),
                    4);
        return;
    }
    // Hiding ends the modal show in ShowForm, but the object lives on until UnloadForm, so the
    // rest of this method can still use it.
    hide();
    QString texte = EntLib(3555);
    if (ctx().ModeDeveloppement)
        texte += LIB_SautLigne(2) + QStringLiteral("-> ") + adresse;
    LIB_Message(texte, 11);
}

bool frmBoiteSuggestion::xEnvoyer(const QString& adresse)
{
    const ContexteLibrairie& c = ctx();
    FrmEnvoirCourrielParWinSock& courriel = FrmEnvoirCourrielParWinSock::instance();
    // Stays false when the mail dialog cannot load, which the caller treats as not sent.
    bool envoye = false;
    if (courriel.LoadForm())
        envoye = courriel.ShowForm(EntLib(2864), QString(), c.PrenomUsager + QLatin1Char(' ') + c.NomUsager,
                                   c.CourrielExpediteurDefaut, c.PrefixeProduit + QStringLiteral(" Service à la clientèle"),
                                   adresse, xSujetSuggestion(), xCorpsSuggestion(txtSuggestion->text()));
    courriel.UnloadForm();
    return envoye;
}

QString xSujetSuggestion()
{
    const ContexteLibrairie& c = ctx();
    return EntLib(3502) + QStringLiteral(", ") + QString(c.CodeOrganisme) + QStringLiteral(" - ") + c.NomOrganisme +
           QStringLiteral(", ") + c.PrefixeProduit + QStringLiteral(" - ") + c.TitreLong;
}

QString xCorpsSuggestion(const QString& suggestion)
{
    const ContexteLibrairie& c = ctx();
    QString usagerWindows, ordinateur, variable;
    // The returned text is dropped: only the user and computer names that the call fills in are
    // wanted here.
    LIB_DescriptionPoste(true, usagerWindows, ordinateur, variable);
    const QString tirets(60, QLatin1Char('-'));
    // ligne already ends its own line, so the kFinLigne after it makes a blank line between
    // entries. The suggestion stands between two rules of 60 dashes.
    return ligne("Logiciel", c.PrefixeProduit) + kFinLigne +
           ligne("Projet", xLIB_CodeApplication() + QLatin1Char(',') + c.TitreLong) + kFinLigne +
           ligne("Client", QString(c.CodeOrganisme) + QStringLiteral(" - ") + c.NomOrganisme) + kFinLigne +
           ligne("Utilisateur VORA",
                 c.CodeUsager + QStringLiteral(", ") + c.PrenomUsager + QLatin1Char(' ') + c.NomUsager) +
           kFinLigne + ligne("Utilisateur Windows", usagerWindows) + kFinLigne + ligne("Ordinateur", ordinateur) +
           kFinLigne + tirets + kFinLigne + kFinLigne + QStringLiteral("Suggestion : ") + kFinLigne + kFinLigne +
           suggestion + kFinLigne + kFinLigne + tirets + kFinLigne;
}

void LIB_BoiteSuggestion()
{
    frmBoiteSuggestion& boite = frmBoiteSuggestion::instance();
    if (boite.LoadForm())
        boite.ShowForm();
    // Unloading also follows a failed LoadForm; boite must not be used after it.
    boite.UnloadForm();
}

} // namespace vora
