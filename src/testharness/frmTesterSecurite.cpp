// The access-tag test form: its controls, its menu of Tags and the labels that show them.
#include "testharness/frmTesterSecurite.h"

#include "core/afficher.h"
#include "core/contexte.h"
#include "core/initform.h"
#include "runtime/controls.h"
#include "runtime/menu.h"

namespace vora {

// Builds a dialog whose buttons carry FONCTION Tags and shows each Tag in a label, so that the
// work of LIB_InitForm can be watched against known access levels. The constructor creates the
// controls and wires the handlers, LoadForm fills the shared ctx().TableAccesFonctions and the
// captions, ShowForm blocks on the modal form and UnloadForm ends the instance. The menu entries
// that change Tags go through ecrireTags, which refreshes the labels itself; a separate entry
// calls LIB_InitForm.
QString nomNiveauAcces(int16_t niveau)
{
    switch (niveau) {
    case 0:
        return QStringLiteral("Ecriture");
    case 1:
        return QStringLiteral("Lecture");
    case 2:
        return QStringLiteral("Aucun");
    default:
        return QString();
    }
}

// Creates all the controls here, so their pointers are set before LoadForm runs; afficherTags and
// ecrireTags use them without a null check.
frmTesterSecurite::frmTesterSecurite() : rt::Form(QStringLiteral("frmTesterSecurite"))
{
    setCaption(QStringLiteral("Form1"));
    setTag(QStringLiteral("[FONCTION=1,8,9]"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(3000, 2000, 6600, 4800);

    // Makes a button and the label above it: the label goes out through `etiquette`, the button is
    // the result. With haut = 720 the label starts at 420 and, being 255 high, ends at 675, which
    // leaves a gap of 45 above the button.
    const auto bouton = [this](const QString& nom, const QString& caption, int32_t gauche, int32_t haut,
                               rt::Label*& etiquette, const QString& nomEtiquette) {
        etiquette = add<rt::Label>(nomEtiquette);
        etiquette->setAlignment(2); // centred
        etiquette->move(gauche, haut - 300, 1400, 255);
        auto* b = add<rt::CommandButton>(nom);
        b->setCaption(caption);
        b->move(gauche, haut, 1400, 375);
        return b;
    };
    cmdAjouter = bouton(QStringLiteral("cmdAjouter"), QStringLiteral("Ajouter"), 2000, 720, lblAjouter,
                        QStringLiteral("lblAjouter"));
    cmdModifier = bouton(QStringLiteral("cmdModifier"), QStringLiteral("Modifier"), 3500, 720, lblModifier,
                         QStringLiteral("lblModifier"));
    cmdSupprimer = bouton(QStringLiteral("cmdSupprimer"), QStringLiteral("Supprimer"), 5000, 720, lblSupprimer,
                          QStringLiteral("lblSupprimer"));
    cmdOK = bouton(QStringLiteral("cmdOK"), QStringLiteral("OK"), 2000, 1800, lblOk, QStringLiteral("lblOk"));
    cmdAnnuler = bouton(QStringLiteral("cmdAnnuler"), QStringLiteral("Annuler"), 3500, 1800, lblAnnuler,
                        QStringLiteral("lblAnnuler"));
    cmdFermer = bouton(QStringLiteral("cmdFermer"), QStringLiteral("Fermer"), 3500, 3480, lblFermer,
                       QStringLiteral("lblFermer"));
    lblForm = add<rt::Label>(QStringLiteral("lblForm"));
    lblForm->setAlignment(2);
    // The width spans the three button columns: 2000 + 4400 = 6400, the right edge of the column
    // at 5000.
    lblForm->move(2000, 2520, 4400, 255);
    lblInfo = add<rt::Label>(QStringLiteral("lblInfo"));
    lblInfo->move(120, 120, 1700, 3900);

    mnuSysteme = add<rt::Menu>(QStringLiteral("mnuSysteme"));
    mnuSysteme->setCaption(QStringLiteral("Système"));
    const auto item = [this](const QString& nom, const QString& caption) {
        auto* m = add<rt::Menu>(nom, -1, mnuSysteme);
        m->setCaption(caption);
        return m;
    };
    mnuAffFonction = item(QStringLiteral("mnuAffFonction"), QStringLiteral("Affecter les numéros de fonctions"));
    mnuAffFonctionMultiples = item(QStringLiteral("mnuAffFonctionMultiples"),
                                   QStringLiteral("Affecter les numéros de fonctions multiples"));
    mnuVderFonction = item(QStringLiteral("mnuVderFonction"), QStringLiteral("Vider les numéros de fonctions"));
    // The returned pointer is dropped because this entry gets no handler.
    item(QStringLiteral("mnuSep1"), QStringLiteral("-"));
    mnuLIBinitform = item(QStringLiteral("mnuLIBinitform"), QStringLiteral("LIB_InitForm"));

    mnuAffFonction->onClick = [this] { mnuAffFonction_Click(); };
    mnuAffFonctionMultiples->onClick = [this] { mnuAffFonctionMultiples_Click(); };
    mnuVderFonction->onClick = [this] { mnuVderFonction_Click(); };
    mnuLIBinitform->onClick = [this] { mnuLIBinitform_Click(); };
    // These buttons only hide the form; it stays loaded until UnloadForm is called.
    for (rt::CommandButton* fermant : {cmdOK, cmdAnnuler, cmdFermer})
        fermant->onClick = [this] { hide(); };
    // When LIB_FrmQueryUnload returns true, closing takes the same path as a click on Fermer, so
    // the form is hidden by one handler in both cases.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdFermer->raiseClick();
    };
}

bool frmTesterSecurite::LoadForm()
{
    // A reference, so the writes land in the shared context. They come before load(), so that
    // whatever load() runs already finds these levels.
    auto& table = ctx().TableAccesFonctions;
    table[0] = 1;
    for (int f = 1; f <= 7; ++f)
        table[f] = 2;
    // Among functions 1 to 9, only 8 gets level 1; the others have level 2. A Tag such as
    // [FONCTION=2,8] therefore combines two different levels.
    table[8] = 1;
    table[9] = 2;
    load();
    afficherTags();
    QString info;
    // Gives "Acces 1 = Aucun" first and "Acces 8 = Lecture" on the eighth line, read back from the
    // table rather than repeated as text.
    for (int f = 1; f <= 9; ++f)
        info += QStringLiteral("Acces %1 = ").arg(f) + nomNiveauAcces(table[f]) + QStringLiteral("\r\n");
    lblInfo->setCaption(info);
    lblForm->setCaption(tag());
    return true;
}

bool frmTesterSecurite::ShowForm()
{
    show(rt::vbModal);
    // The result does not tell which button ended the dialog: OK, Annuler and Fermer all lead to
    // the same False.
    return false;
}

void frmTesterSecurite::UnloadForm()
{
    // Has to come first, since it works on the instance that the next call gives up.
    unload();
    // The last statement: the instance goes with it.
    InstanceGlobale<frmTesterSecurite>::liberer(this);
}

// The labels hold copies of the Tags, so this must run again after anything that may change a Tag.
void frmTesterSecurite::afficherTags()
{
    lblAjouter->setCaption(cmdAjouter->tag());
    lblModifier->setCaption(cmdModifier->tag());
    lblSupprimer->setCaption(cmdSupprimer->tag());
    lblOk->setCaption(cmdOK->tag());
    lblAnnuler->setCaption(cmdAnnuler->tag());
    lblFermer->setCaption(cmdFermer->tag());
}

void frmTesterSecurite::ecrireTags(const QStringList& tags)
{
    rt::CommandButton* const boutons[] = {cmdFermer, cmdOK, cmdAnnuler, cmdAjouter, cmdModifier, cmdSupprimer};
    // value(i) gives an empty string past the end of the list, so a short list clears the Tags of
    // the remaining buttons and an empty list clears all six.
    for (int i = 0; i < 6; ++i)
        boutons[i]->setTag(tags.value(i));
    afficherTags();
}

void frmTesterSecurite::mnuAffFonction_Click()
{
    // One number a button, from 2 for Fermer to 7 for Supprimer; LoadForm gave all of these level
    // 2.
    ecrireTags({QStringLiteral("[FONCTION=2]"), QStringLiteral("[FONCTION=3]"), QStringLiteral("[FONCTION=4]"),
                QStringLiteral("[FONCTION=5]"), QStringLiteral("[FONCTION=6]"), QStringLiteral("[FONCTION=7]")});
}

void frmTesterSecurite::mnuAffFonctionMultiples_Click()
{
    // Covers the different forms of Tag in one go: two numbers for Fermer, OK and Annuler, NA for
    // Ajouter, an empty Tag for Modifier and a single number for Supprimer.
    ecrireTags({QStringLiteral("[FONCTION=2,8]"), QStringLiteral("[FONCTION=3,8]"), QStringLiteral("[FONCTION=4,8]"),
                QStringLiteral("[FONCTION=NA]"), QString(), QStringLiteral("[FONCTION=7]")});
}

void frmTesterSecurite::mnuVderFonction_Click()
{
    ecrireTags({});
}

void frmTesterSecurite::mnuLIBinitform_Click()
{
    // Works with the Tags and the access table as they stand now, so a Tag entry of the menu has
    // to be chosen first to see its effect.
    LIB_InitForm(*this, QVariant(), {}, 0);
    afficherTags();
}

} // namespace vora
