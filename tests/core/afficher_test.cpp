// Showing and closing forms: the first window's waiting loop and its once-a-minute checks
// (driven through the run time's clock), the busy mark, the OK / Cancel decisions, the close
// box and the unloading that saves positions and values.
#include "afficherpilote.h"
#include "core/afficher.h"
#include "core/controles.h"
#include "core/initform.h"
#include "core/profils.h"
#include "formulaire.h"
#include "runtime/clock.h"

#include <QDir>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
QString cle(const rt::Form& form, const char* nom) { return LIB_LireTag(form.tag(), s(nom)); }
} // namespace

// The waiting loop is driven by the fake clock: a test hands PiloteAttente a list of steps, most
// of which move the time forward. Afterwards cacheeParLePilote() tells who ended the display: true
// when the pilot had to hide the window itself, false when the code under test had already hidden
// it.
class Affichage : public EnvironnementControles {
protected:
    rt::FakeClockScope horloge{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    QTemporaryDir dossier;
    // Ends with a slash, because requete() and the tests append file names to it directly.
    QString application;

    void SetUp() override
    {
        EnvironnementControles::SetUp();
        // A close request once noted is kept for the whole run, so it is cleared before and after
        // a test; otherwise one test would stop the next from acting on its own request.
        xLIB_ReinitialiserFermeture();
        // A folder with a blank in its name: the program's argument must arrive whole.
        application = dossier.filePath(s("mon app")) + u'/';
        ASSERT_TRUE(QDir().mkpath(application));
        ctx().RepertoireApplication = application;
        ctx().CodeProjet = s("ABCDEF");
        ctx().LangueUsager = s("ENG");
        // The quotes, blanks and accents are there to be carried through the command line of the
        // message program.
        ctx().TitreLong = s("Paie \"spéciale\" des employés");
        form.setCaption(s("Essai"));
    }

    void TearDown() override
    {
        xLIB_ReinitialiserFermeture();
        EnvironnementControles::TearDown();
    }

    QString requete() const { return application + s("ABCDEF32.FER"); }
    // Without bytes the file is empty, which is enough for a close request: its presence is what
    // counts.
    void poser(const QString& chemin, const QByteArray& octets = {}) const { ecrire(chemin, octets); }
};

TEST_F(Affichage, OverAVisibleFormTheDisplayIsModalWithoutTheOrganisation)
{
    ctx().NomOrganisme = s("Collège du Nord");
    rt::Form principale(s("frmPrincipale"));
    // A form already on screen is what makes the next display modal.
    principale.show();
    bool modale = false;
    // The hook runs while the form is shown, the moment when isModal() can be read. Hiding the
    // form there lets the modal display return; without it the call would go on waiting.
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        if (&f == &form) {
            modale = f.isModal();
            f.hide();
        }
    });
    LIB_FrmAfficher(form);
    rt::setFormShownHook(avant);
    EXPECT_TRUE(modale);
    EXPECT_EQ(form.caption(), s("Essai"));
    principale.hide();
}

TEST_F(Affichage, FirstWindowNamesTheOrganisationOnce)
{
    struct Cas { const char* projet; bool developpement; const char* caption; };
    // The project VORMEN and the development mode both leave the caption as it was.
    const Cas cas[] = {
        {"ABCDEF", false, "Essai ( Collège du Nord )"},
        {"VORMEN", false, "Essai"},
        {"ABCDEF", true, "Essai"},
    };
    ctx().NomOrganisme = s("Collège du Nord");
    for (const Cas& c : cas) {
        ctx().CodeProjet = s(c.projet);
        ctx().ModeDeveloppement = c.developpement;
        form.setCaption(s("Essai"));
        // The second display starts from a caption that already names the organisation and must
        // not add it again.
        for (int fois = 0; fois < 2; ++fois) {
            PiloteAttente pilote(horloge.clock(), form, {});
            pilote.afficher();
            EXPECT_TRUE(pilote.cacheeParLePilote());
        }
        EXPECT_EQ(form.caption(), s(c.caption)) << c.projet;
    }
}

TEST_F(Affichage, CloseRequestStartsTheMessageProgramAndHidesTheOnlyWindow)
{
    const ProgrammeTemoin temoin(dossier.path());
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nProgrammeMessageFermeture=" + temoin.chemin().toUtf8() + "\r\n");
    poser(requete());
    bool visibleApres30 = false;
    // The steps add up to 30 + 31 = 61 seconds. The second one records the window's state before
    // moving the clock, so it sees the result of the first 30 seconds alone.
    PiloteAttente pilote(horloge.clock(), form,
                         {[&] { horloge.clock().advance(30000); }, [&] {
                              visibleApres30 = form.visible();
                              horloge.clock().advance(31000);
                          }});
    pilote.afficher();
    EXPECT_TRUE(visibleApres30) << "the first check comes more than 60 seconds after the display";
    EXPECT_FALSE(pilote.cacheeParLePilote());
    // The program receives a single argument, which starts with a semicolon and joins the
    // request's path, the language and the title, blanks and quotes included.
    EXPECT_EQ(temoin.arguments(), QStringList({u';' + requete() + s(";ENG;Paie \"spéciale\" des employés")}));
}

TEST_F(Affichage, MissingMessageProgramIsReportedAndTheWindowHiddenStill)
{
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nProgrammeMessageFermeture=" + dossier.filePath(s("absent/VORMES32")).toUtf8() + "\r\n");
    poser(requete());
    PiloteAttente pilote(horloge.clock(), form, {[&] { horloge.clock().advance(61000); }});
    pilote.afficher();
    // Failing to start the program does not keep the window open; the user gets the path that was
    // tried as a message.
    EXPECT_FALSE(pilote.cacheeParLePilote());
    EXPECT_EQ(messages(), QStringList({dossier.filePath(s("absent/VORMES32"))}));

    // Without the setting, the program is looked for in the application folder.
    boites.clear();
    ecrire(s("VORA.INI"), QByteArray());
    PiloteAttente encore(horloge.clock(), form, {[&] { horloge.clock().advance(61000); }});
    encore.afficher();
    EXPECT_EQ(messages(), QStringList({application + s("VORMES32.EXE")}));
}

TEST_F(Affichage, TheClockPassingMidnightCountsAsElapsed)
{
    // The program does not exist on purpose: the message about its path proves that the check took
    // place.
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nProgrammeMessageFermeture=" + dossier.filePath(s("absent")).toUtf8() + "\r\n");
    poser(requete());
    // Twenty seconds later it is 00:00:10. Counted from midnight the time falls from 86390 to 10
    // seconds, and this step backwards triggers the check although a minute has not gone by.
    horloge.clock().set(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 50)));
    PiloteAttente pilote(horloge.clock(), form, {[&] { horloge.clock().advance(20000); }});
    pilote.afficher();
    EXPECT_FALSE(pilote.cacheeParLePilote());
    EXPECT_EQ(messages(), QStringList({dossier.filePath(s("absent"))}));
}

TEST_F(Affichage, SystemProgramsAndTheMenuModeNeverLook)
{
    struct Cas { const char* projet; const char* menu; };
    const Cas cas[] = {{"VORADM", ""}, {"VORMEN", ""}, {"VORMNU", ""}, {"", ""}, {"ABCDEF", "MENUDISP"}};
    for (const Cas& c : cas) {
        ctx().CodeProjet = s(c.projet);
        ctx().ModeMenuDisp = s(c.menu);
        // The request is laid under the name the project would look for, so a window that stays
        // open is due to the rule and not to a missing file.
        poser(application + s(c.projet) + s("32.FER"));
        const auto minute = [&] { horloge.clock().advance(61000); };
        PiloteAttente pilote(horloge.clock(), form, {minute, minute, minute});
        pilote.afficher();
        EXPECT_TRUE(pilote.cacheeParLePilote()) << c.projet << ' ' << c.menu;
        EXPECT_TRUE(messages().isEmpty());
    }
}

TEST_F(Affichage, CloseRequestWithSeveralFormsIsNotedAndNeverActedOn)
{
    const ProgrammeTemoin temoin(dossier.path());
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nProgrammeMessageFermeture=" + temoin.chemin().toUtf8() + "\r\n");
    poser(requete());
    rt::Form dialogue(s("frmDialogue"));
    // At the first check two forms are open, so the request is noted and nothing is closed. The
    // next two minutes pass with the window alone again, and it still stays.
    PiloteAttente pilote(horloge.clock(), form,
                         {[&] {
                              dialogue.show();
                              horloge.clock().advance(61000);
                          },
                          [&] {
                              dialogue.hide();
                              horloge.clock().advance(61000);
                          },
                          [&] { horloge.clock().advance(61000); }});
    pilote.afficher();
    EXPECT_TRUE(pilote.cacheeParLePilote());
    EXPECT_TRUE(xLIB_FermetureNotee());
    // Noted for the whole run: a later display does not act on it either.
    PiloteAttente plusTard(horloge.clock(), form, {[&] { horloge.clock().advance(61000); }});
    plusTard.afficher();
    EXPECT_TRUE(plusTard.cacheeParLePilote());
    EXPECT_FALSE(temoin.lance());
}

TEST_F(Affichage, BlankNoticeIsNoNoticeAndANoticeWithoutDatabaseKeepsTheWindow)
{
    const ProgrammeTemoin temoin(dossier.path());
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nProgrammeMessageFermeture=" + temoin.chemin().toUtf8() + "\r\n");
    poser(requete());
    const auto minute = [&] { horloge.clock().advance(61000); };

    // A real notice: no database is open, the window stays, and the close request waits.
    ctx().CodeUsager = s("JTREMBLAY");
    poser(application + s("VORANDIS.FIC"), "Serveur en maintenance\r\n");
    // Two checks go by. The notice comes before the close request, which is not even noted while
    // the notice stands.
    PiloteAttente avecAvis(horloge.clock(), form, {minute, minute});
    avecAvis.afficher();
    EXPECT_TRUE(avecAvis.cacheeParLePilote());
    EXPECT_FALSE(xLIB_FermetureNotee());

    // Blanks and empty lines are no notice: the close request is acted on.
    poser(application + s("VORANDIS.FIC"), "   \r\n\r\n \t\r\n");
    PiloteAttente sansAvis(horloge.clock(), form, {minute});
    sansAvis.afficher();
    EXPECT_FALSE(sansAvis.cacheeParLePilote());
    // The size counts the arguments received: one shows that the program was started this time.
    EXPECT_EQ(temoin.arguments().size(), 1);
}

TEST_F(Affichage, NoticeReadLineByLineInTheWindowsCodePage)
{
    // The old text must be gone after a failed read, so a caller does not show an earlier notice.
    QString avis = s("ancien");
    EXPECT_FALSE(xLIB_LireAvisIndisponible(avis));
    EXPECT_EQ(avis, QString());
    // In Windows-1252 the bytes EA and E0 are ê and à. The last line has no line end, yet the
    // result has one after it, and the empty line in the middle is kept.
    poser(application + s("VORANDIS.FIC"), "Arr\xEAt du serveur\r\n\r\nRetour \xE0 14h");
    EXPECT_TRUE(xLIB_LireAvisIndisponible(avis));
    EXPECT_EQ(avis, s("Arrêt du serveur\r\n\r\nRetour à 14h\r\n"));
}

class Boutons : public EnvironnementControles {
protected:
    int bips = 0;
    rt::BeepHook bipAvant;
    rt::TextBox* nom = nullptr;
    rt::CommandButton* ok = nullptr;
    rt::CommandButton* annuler = nullptr;

    void SetUp() override
    {
        EnvironnementControles::SetUp();
        // The hook captures this, so TearDown must put the former one back before the fixture is
        // destroyed.
        bipAvant = rt::setBeepHook([this] { ++bips; });
        nom = form.add<rt::TextBox>(s("txtNom"));
        nom->move(100, 100, 2000, 300);
        // Written CmdOk, this name must still be recognised as an OK button.
        ok = form.add<rt::CommandButton>(s("CmdOk"));
        ok->move(100, 600, 1200, 375);
        annuler = form.add<rt::CommandButton>(s("cmdAnnuler"));
        annuler->move(1500, 600, 1200, 375);
    }
    void TearDown() override
    {
        rt::setBeepHook(bipAvant);
        EnvironnementControles::TearDown();
    }

    // The name field refuses to be left empty: its LostFocus takes the focus back.
    void nomObligatoire()
    {
        // Pressing a button first moves the focus out of this field, so the handler decides
        // whether the button gets it. With an empty text the focus returns here and the press must
        // not count.
        nom->onLostFocus = [this] {
            if (nom->text().isEmpty())
                nom->setFocus();
        };
    }
};

TEST_F(Boutons, BusyMarkRules)
{
    // The fields are the form's tag before, the request to free the form, whether the button is
    // enabled, the request to mark it busy, then the expected result, mark and number of beeps.
    struct Cas { const char* avant; bool liberer; bool controleActif; bool verrouiller; bool resultat; const char* apres; int bips; };
    const Cas cas[] = {
        {"", false, true, true, true, "0", 0},
        {"[frmDisponible=1]", false, true, true, true, "0", 0},
        {"[frmDisponible=0]", false, true, true, false, "0", 1},
        {"[frmDisponible=0]", true, true, true, true, "1", 0},
        {"", false, true, false, true, "", 0},
        {"", true, false, true, false, "", 1},
    };
    // A missing mark counts as free, and taking the form writes 0. A busy form refuses with one
    // beep, unless the call frees it, which writes 1. Without locking the tag stays as it was. A
    // disabled button is refused even when freeing, and the mark is not touched.
    for (const Cas& c : cas) {
        form.setTag(s(c.avant));
        ok->setEnabled(c.controleActif);
        bips = 0;
        EXPECT_EQ(LIB_FrmDisponible(form, c.liberer, ok, c.verrouiller), c.resultat) << c.avant;
        EXPECT_EQ(cle(form, "frmDisponible"), s(c.apres)) << c.avant;
        EXPECT_EQ(bips, c.bips) << c.avant;
    }
    // The last case left the button disabled; it is enabled again so that its being hidden is the
    // sole reason for the refusal.
    ok->setEnabled(true);
    ok->setVisible(false);
    EXPECT_FALSE(LIB_FrmDisponible(form, true, ok));
}

TEST_F(Boutons, SecondClickWhileTheActionRunsIsIgnored)
{
    int actions = 0;
    ok->onClick = [&] {
        // The same call tests the mark and sets it, so no event can slip in between. The inner
        // click finds the mark at 0, beeps and returns before counting.
        if (!LIB_FrmDisponible(form, false, ok))
            return;
        ++actions;
        ok->raiseClick();   // the user clicks again while the action lets events run
        // Without this release the later click would be refused as well.
        LIB_FrmDisponible(form, true);
    };
    ok->raiseClick();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(bips, 1);
    ok->raiseClick();
    EXPECT_EQ(actions, 2) << "free again once the action ended";
}

TEST_F(Boutons, ActiveButtonNamesMatchWhole)
{
    EXPECT_FALSE(LIB_FrmOkActif(form)) << "no active control";
    // This name counts as an OK button, while the bare OK below does not: a name has to match as a
    // whole, and part of one is not enough.
    auto* selection = form.add<rt::CommandButton>(s("cmdSelectionner"));
    auto* court = form.add<rt::CommandButton>(s("OK"));
    auto* choix0 = form.add<rt::CommandButton>(s("cmdChoix"), 0);
    auto* choix1 = form.add<rt::CommandButton>(s("cmdChoix"), 1);
    ASSERT_TRUE(montrer());
    struct Cas { rt::Control* actif; bool ok; bool annuler; };
    const Cas cas[] = {{ok, true, false}, {selection, true, false}, {court, false, false}, {annuler, false, true}, {nom, false, false}};
    for (const Cas& c : cas) {
        ASSERT_TRUE(c.actif->setFocus());
        // The focus change is left to finish before the active control is read.
        rt::DoEvents();
        EXPECT_EQ(LIB_FrmOkActif(form), c.ok) << c.actif->name().toStdString();
        EXPECT_EQ(LIB_FrmAnnulerActif(form), c.annuler) << c.actif->name().toStdString();
    }
    ASSERT_TRUE(choix1->setFocus());
    rt::DoEvents();
    EXPECT_TRUE(LIB_FrmOkActif(form, choix0)) << "any member of the array";
    // When a button is given it replaces the usual names, so the active cmdChoix does not answer
    // for CmdOk.
    EXPECT_FALSE(LIB_FrmOkActif(form, ok));
}

TEST_F(Boutons, ButtonClosesOnlyWhenTheFocusReachesIt)
{
    nomObligatoire();
    ASSERT_TRUE(montrer());
    ASSERT_TRUE(nom->setFocus());
    rt::DoEvents();
    LIB_FrmBouton(form, ok);
    EXPECT_TRUE(form.visible()) << "the empty field kept the focus";
    // The refused press must free the form again, or the user could not retry after filling in the
    // field.
    EXPECT_EQ(cle(form, "frmDisponible"), s("1"));

    // The cancel button is judged by its own name; a busy form ignores the press.
    form.setTag(LIB_EcrireTag(form.tag(), s("frmDisponible"), s("0")));
    // With the field filled, the busy mark is the one thing left that can stop the press.
    nom->setText(s("Tremblay"));
    LIB_FrmBouton(form, annuler);
    EXPECT_TRUE(form.visible());
    form.setTag(LIB_EcrireTag(form.tag(), s("frmDisponible"), s("1")));
    LIB_FrmBouton(form, annuler);
    EXPECT_FALSE(form.visible());
}

TEST_F(Boutons, OtherButtonsAndSortirDecideWithoutHiding)
{
    auto* appliquer = form.add<rt::CommandButton>(s("cmdAppliquer"));
    nomObligatoire();
    ASSERT_TRUE(montrer());
    ASSERT_TRUE(nom->setFocus());
    rt::DoEvents();
    EXPECT_FALSE(LIB_FrmSortir(form, ok));
    nom->setText(s("Tremblay"));
    // A busy form still decides when asked not to check, and is free afterwards.
    form.setTag(LIB_EcrireTag(form.tag(), s("frmDisponible"), s("0")));
    // The third argument is left out here, so the mark is not tested; with true, further down, a
    // busy form is refused and its mark stays at 0 for the action that holds it.
    EXPECT_TRUE(LIB_FrmSortir(form, appliquer));
    EXPECT_EQ(cle(form, "frmDisponible"), s("1"));
    EXPECT_TRUE(form.visible());
    form.setTag(LIB_EcrireTag(form.tag(), s("frmDisponible"), s("0")));
    EXPECT_FALSE(LIB_FrmSortir(form, ok, true));
    EXPECT_EQ(cle(form, "frmDisponible"), s("0"));
    LIB_FrmBouton(form, appliquer);
    EXPECT_TRUE(form.visible()) << "busy";
    // An empty tag means free, so the same press that was refused above now hides the form.
    form.setTag(QString());
    LIB_FrmBouton(form, appliquer);
    EXPECT_FALSE(form.visible());
}

TEST_F(Boutons, CloseBoxRunsTheCancelButtonAndTheSystemEndsTheProgram)
{
    struct Cas { int16_t mode; bool resultat; int16_t annule; };
    // The close box alone gives true, with the unload cancelled by -1: the caller then runs its
    // cancel button. The other three modes let the unload go on.
    const Cas cas[] = {{rt::vbFormControlMenu, true, -1}, {rt::vbFormCode, false, 0}, {rt::vbFormMDIForm, false, 0}, {rt::vbFormOwner, false, 0}};
    for (const Cas& c : cas) {
        int16_t annule = 0, mode = c.mode;
        EXPECT_EQ(LIB_FrmQueryUnload(annule, mode), c.resultat) << c.mode;
        EXPECT_EQ(annule, c.annule) << c.mode;
    }
    for (int16_t mode : {int16_t(rt::vbAppWindows), int16_t(rt::vbAppTaskManager)}) {
        xLIB_ReinitialiserFin();
        int16_t annule = 0;
        EXPECT_THROW(LIB_FrmQueryUnload(annule, mode), rt::ProgramEnded) << mode;
    }

    // Wired as forms do it: the close box leaves the form loaded and runs the cancel button.
    int annulations = 0;
    annuler->onClick = [&] { ++annulations; };
    form.onQueryUnload = [&](int16_t& cancel, int16_t mode) {
        if (LIB_FrmQueryUnload(cancel, mode))
            annuler->raiseClick();
    };
    form.show();
    EXPECT_FALSE(form.unload(rt::vbFormControlMenu));
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(annulations, 1);
    // Detached so that a later unload of the form is not judged by this handler.
    form.onQueryUnload = nullptr;
}

TEST_F(Boutons, TerminerSavesPositionAndValuesThenUnloads)
{
    ctx().CodeProjet = s("TEST");
    // The tags choose what is saved: SAUVEPOSI for the form's position, SAUVEVALEUR for the value
    // of a control.
    form.setTag(s("SAUVEPOSI"));
    form.setBorderStyle(rt::vbFixedSingle);
    nom->setTag(s("SAUVEVALEUR"));
    auto* coche = form.add<rt::CheckBox>(s("chkRappel"));
    coche->setTag(s("SAUVEVALEUR"));
    form.onLoad = [&] { LIB_InitFormSimple(form, false, 0); };
    form.load();
    // Moved and filled in after loading, so the saved values must be those of the moment of
    // closing.
    form.move(900, 1500, 4000, 3000);
    nom->setText(s("Tremblay"));
    coche->setValue(1);
    LIB_FrmTerminer(form);
    EXPECT_FALSE(form.isLoaded());
    QString valeur;
    LIB_LireProfile(s("FORM_frmTest"), s("CTRL_txtNom"), QString(), valeur);
    EXPECT_EQ(valeur, s("Tremblay"));
    LIB_LireProfile(s("FORM_frmTest"), s("CTRL_chkRappel"), QString(), valeur);
    // A ticked box has the value 1 but is stored as -1.
    EXPECT_EQ(valeur, s("-1"));
    LIB_LireProfile(s("AFFICHAGE"), s("frmTest.Format"), QString(), valeur);
    // The top comes first: move(900, 1500) is stored as 1500,900, with no size for this fixed
    // border.
    EXPECT_EQ(valeur, s("1500,900"));
}
