// The main test form: its frame (tabs, labels, menus), loading, showing and the status line.
#include "testharness/frmTestLib.h"

#include "core/afficher.h"
#include "core/contexte.h"
#include "core/dates.h"
#include "core/dialogue.h"
#include "core/initform.h"
#include "core/disposition.h"
#include "core/message.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "runtime/resources.h"
#include "testharness/finance/cadre.h"
#include "testharness/testlib/reglagestestlib.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace vora {

namespace {

// Width and height of the window, and of its tab control.
constexpr int32_t kLargeur = 11400;
// Heights stack from the top: the tabs end at 120 + 6300 = 6420, the bottom row starts at 6540 and
// its button ends at 6915. Raising kHautOnglets pushes that row down, so this height must grow
// with it.
constexpr int32_t kHauteur = 7500;
constexpr int32_t kHautOnglets = 6300;

} // namespace

// Hides the inherited instance() to add the load. The load is asked for on every access, not only
// when the object is made, so callers get a form whose Form_Load set-up has been requested before
// they touch a control.
frmTestLib& frmTestLib::instance()
{
    frmTestLib& f = InstanceGlobale<frmTestLib>::instance();
    f.load();
    return f;
}

// Looks up the existing instance instead of calling instance(), which would make and load a form
// only to destroy it. The form is unloaded while the object is still whole, then given back; with
// no instance nothing happens.
void frmTestLib::liberer()
{
    if (frmTestLib* f = instanceExistante()) {
        f->unload();
        InstanceGlobale<frmTestLib>::liberer(f);
    }
}

// The order is fixed: relier() assigns handlers through the control pointers, which stay null
// until construire() has made the controls.
frmTestLib::frmTestLib() : rt::Form(QStringLiteral("frmTestLib"))
{
    construire();
    relier();
}

frmTestLib::~frmTestLib()
{
    // Form_Load gives the finance scripts a callback that captures this form. An empty one
    // replaces it here, so that a script running later does not write to a destroyed form.
    finance::definirAfficheurEtat({});
}

void frmTestLib::construire()
{
    xPreparerDialogueFixe(*this, QStringLiteral("TestLib"), kLargeur, kHauteur);
    setShowInTaskbar(true);

    MenuFlex = add<rt::Menu>(QStringLiteral("MenuFlex"));
    MenuFlex->setCaption(QStringLiteral("VOR_ChargerMenuFlexible"));
    mnuFlexible = add<rt::Menu>(QStringLiteral("mnuFlexible"), 0, MenuFlex);
    mnuFlexible->setCaption(QStringLiteral("Premier"));
    mnuAideParent = add<rt::Menu>(QStringLiteral("mnuAideParent"));
    mnuAideParent->setCaption(QStringLiteral("Aide"));
    mnuAide = add<rt::Menu>(QStringLiteral("mnuAide"), 0, mnuAideParent);

    SSTab1 = add<rt::TabControl>(QStringLiteral("SSTab1"));
    SSTab1->move(120, 120, kLargeur - 240, kHautOnglets);
    SSTab1->setTabs(8);
    const QStringList onglets = {QStringLiteral("Général"),      QStringLiteral("Test ADO"),
                                 QStringLiteral("Finance VORA"), QStringLiteral("Icone bouton"),
                                 QStringLiteral("Test de Lock"), QStringLiteral("File attente"),
                                 QStringLiteral("Divers"),       QStringLiteral("GestionBD")};
    // The captions are matched to the tabs by position, so the list must keep as many entries as
    // setTabs announces. The page numbers used while building (4 for the lock tests, 7 for
    // "GestionBD") follow the same order.
    for (int16_t i = 0; i < onglets.size(); ++i)
        SSTab1->setTabCaption(i, onglets.at(i));

    // Takes the member pointer by reference so the new button is stored in the form's own field.
    // It selects its tab itself, so it still works after a helper such as construireGeneral() has
    // left another tab current.
    const auto bouton = [this](rt::CommandButton*& b, const char* nom, const QString& caption, int16_t page,
                               int32_t gauche, int32_t haut, int32_t largeur = 2700) {
        SSTab1->setTab(page);
        b = add<rt::CommandButton>(QString::fromLatin1(nom), -1, SSTab1);
        b->setCaption(caption);
        b->move(gauche, haut, largeur, 375);
    };

    // "Général": the lock-in-transaction test and the installation button (no action).
    bouton(Command16, "Command16", QStringLiteral("LockDansTans"), 0, 8400, 4800);
    bouton(cmdInitInstallation, "cmdInitInstallation", QStringLiteral("Init Installation"), 0, 8400, 5280);
    construireGeneral();

    // "Test ADO"
    bouton(Command13, "Command13", QStringLiteral("OLEDB API"), 1, 360, 600);
    bouton(Command18, "Command18", QStringLiteral("OLEDB CreerTable"), 1, 360, 1080);
    bouton(Command8, "Command8", QStringLiteral("OLEDB API 2"), 1, 360, 1560);

    construireLock();

    // "File attente"
    bouton(Command27, "Command27", QStringLiteral("Station 1"), 5, 360, 600);
    bouton(Command28, "Command28", QStringLiteral("Station 2"), 5, 360, 1080);

    // "Divers"
    SSTab1->setTab(6);
    fraVORLOG07 = add<rt::Frame>(QStringLiteral("fraVORLOG07"), -1, SSTab1);
    fraVORLOG07->setCaption(QStringLiteral("VORLOG07"));
    fraVORLOG07->move(360, 600, 5400, 1200);
    // The parent is the frame, not the tab control, so the position that follows counts from the
    // frame's corner.
    cmdGenererVORLOG09 = add<rt::CommandButton>(QStringLiteral("cmdGenererVORLOG09"), -1, fraVORLOG07);
    cmdGenererVORLOG09->setCaption(QStringLiteral("Générer"));
    cmdGenererVORLOG09->move(240, 360, 1500, 375);
    lblLogiciel = add<rt::Label>(QStringLiteral("lblLogiciel"), -1, fraVORLOG07);
    lblLogiciel->setCaption(QStringLiteral("-"));
    lblLogiciel->move(1920, 420, 3300, 255);

    construireFinance();
    construireGestionBD();
    // Building moves the current tab along, and construireGestionBD() leaves it on 7. This puts
    // the window back on "Général".
    SSTab1->setTab(0);

    const int32_t bas = 120 + kHautOnglets + 120;
    lblInformation = add<rt::Label>(QStringLiteral("lblInformation"));
    lblInformation->setCaption(QStringLiteral("Information"));
    lblInformation->move(120, bas + 60, 1200, 255);
    // The status line runs up to "Fermer": the lines that name a folder need the room. The
    // rates of the load test show over its end, where its short lines never reach.
    Label2 = add<rt::Label>(QStringLiteral("Label2"));
    // The width is 11400 - 1335 - 120 - 1380 = 8565, so the line ends at 9945, 120 short of
    // "Fermer" at 10065. Label4 covers its stretch from 6900 to 9600.
    Label2->move(1380, bas + 60, kLargeur - 1335 - 120 - 1380, 255);
    Label4 = add<rt::Label>(QStringLiteral("Label4"));
    Label4->setAlignment(rt::vbRightJustify);
    Label4->setBackStyle(rt::vbTransparent); // the status line shows through it
    Label4->move(6900, bas + 60, 2700, 255);
    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer"));
    // The right edge falls at 10065 + 1215 = 11280, the same as that of the tab control (120 +
    // 11160).
    cmdFermer->move(kLargeur - 1335, bas, 1215, 375);
}

void frmTestLib::construireLock()
{
    SSTab1->setTab(4);
    chkSqlServer = add<rt::CheckBox>(QStringLiteral("chkSqlServer"), -1, SSTab1);
    chkSqlServer->setCaption(QStringLiteral("Sql server"));
    chkSqlServer->move(360, 600, 2700, 255);
    // The table holds the addresses of the member pointers, because the pointers themselves are
    // still null here; the loop fills each member through its address. A new lock button needs a
    // row here and a handler in relier().
    const struct {
        rt::CommandButton** bouton;
        const char* nom;
        const char* caption;
    } boutons[] = {
        {&Command12, "Command12", "VORBAT01 modif sans trans"},
        {&Command25, "Command25", "VORBAT01 modif avec trans"},
        {&Command26, "Command26", "VORBAT01 lecture"},
        {&Command39, "Command39", "VORBAT01 lecture Avec lock "},
        {&Command40, "Command40", "VORBAT01 lecture Avec lock et Unlock"},
    };
    int32_t haut = 960;
    for (const auto& b : boutons) {
        *b.bouton = add<rt::CommandButton>(QString::fromLatin1(b.nom), -1, SSTab1);
        (*b.bouton)->setCaption(QString::fromUtf8(b.caption));
        (*b.bouton)->move(360, haut, 3300, 375);
        // Rows are 480 apart for buttons 375 high: the five stand at 960, 1440, 1920, 2400 and
        // 2880.
        haut += 480;
    }
    lblInfoLock = add<rt::Label>(QStringLiteral("lblInfoLock"), -1, SSTab1);
    lblInfoLock->setWordWrap(true);
    lblInfoLock->move(3900, 600, 6960, 5400);
}

void frmTestLib::construireGestionBD()
{
    SSTab1->setTab(7);
    // The label sits 60 below the row's height so that its text lines up with the taller box
    // beside it: row 600 puts the label at 660.
    const auto etiquette = [this](rt::Label*& l, const char* nom, const QString& caption, int32_t haut) {
        l = add<rt::Label>(QString::fromLatin1(nom), -1, SSTab1);
        l->setCaption(caption);
        l->move(360, haut + 60, 1800, 255);
    };
    // Unlike the helper of the same name in construire(), this one does not select a tab. It
    // relies on the setTab(7) at the top, so nothing in this method may change the current tab
    // before the last button.
    const auto bouton = [this](rt::CommandButton*& b, const char* nom, const QString& caption, int32_t gauche,
                               int32_t haut) {
        b = add<rt::CommandButton>(QString::fromLatin1(nom), -1, SSTab1);
        b->setCaption(caption);
        b->move(gauche, haut, 2700, 375);
    };
    etiquette(lblBaseDeDonnees, "lblBaseDeDonnees", QStringLiteral("Base de données"), 600);
    cboCheminBD = add<rt::ComboBox>(QStringLiteral("cboCheminBD"), -1, SSTab1);
    cboCheminBD->setStyle(rt::vbComboDropdownList);
    cboCheminBD->move(2280, 600, 8400, 315);
    etiquette(lblNomTable, "lblNomTable", QStringLiteral("Nom de la table"), 1080);
    txtNomTable = add<rt::TextBox>(QStringLiteral("txtNomTable"), -1, SSTab1);
    txtNomTable->move(2280, 1080, 2700, 315);
    // The button starts 30 above the text box because it is 60 taller (375 against 315), which
    // centres both on the same line.
    bouton(cmdCreerTab, "cmdCreerTab", QStringLiteral("CreerTable"), 5160, 1050);
    cboTypeTraitement = add<rt::ComboBox>(QStringLiteral("cboTypeTraitement"), -1, SSTab1);
    cboTypeTraitement->setStyle(rt::vbComboDropdownList);
    cboTypeTraitement->addItem(QStringLiteral("Reconstruire"));
    cboTypeTraitement->addItem(QStringLiteral("Validation"));
    // Neither this method nor Form_Load chooses an entry here, unlike the database list, so code
    // that reads the kind must allow for none being chosen.
    cboTypeTraitement->move(2280, 1560, 2700, 315);
    bouton(cmdReconstruireUneBD, "cmdReconstruireUneBD", QStringLiteral("Toute les tables"), 5160, 1530);
    bouton(cmdConversion, "cmdConversion", QStringLiteral("Conversion"), 2280, 2160);
    bouton(cmdCallBack, "cmdCallBack", QStringLiteral("Conversion : CallBack"), 5160, 2160);
    bouton(cmdTestChargeSqlServer, "cmdTestChargeSqlServer", QStringLiteral("Test de charge SQL Server"), 2280, 2760);
    bouton(cmdArreterTest, "cmdArreterTest", QStringLiteral("Arrêter le test"), 5160, 2760);
    // There is no load test to stop when the window opens.
    cmdArreterTest->setEnabled(false);
    bouton(cmdMaxConnect, "cmdMaxConnect", QStringLiteral("Maximum de connexion"), 2280, 3360);
}

void frmTestLib::relier()
{
    onLoad = [this] { Form_Load(); };
    // The close box closes the window at once; a load test at work stops with it rather than
    // going on with no window (the program's quit closes it too).
    onQueryUnload = [](int16_t&, int16_t) {};
    onUnload = [this](int16_t&) { arret_ = true; };
    SSTab1->onDblClick = [this] { LIB_Onglet(*this, SSTab1); };

    cmdCreerTab->onClick = [this] { cmdCreerTab_Click(); };
    cmdReconstruireUneBD->onClick = [this] { cmdReconstruireUneBD_Click(); };
    cmdConversion->onClick = [this] { cmdConversion_Click(); };
    cmdCallBack->onClick = [this] { cmdCallBack_Click(); };
    cmdTestChargeSqlServer->onClick = [this] { cmdTestChargeSqlServer_Click(); };
    cmdArreterTest->onClick = [this] { cmdArreterTest_Click(); };
    cmdGenererVORLOG09->onClick = [this] { cmdGenererVORLOG09_Click(); };

    // The three plain lock tests share one method and differ only by this word, so it must match
    // what TesterLock() compares it with.
    Command12->onClick = [this] { TesterLock(QStringLiteral("MODIF")); };
    Command25->onClick = [this] { TesterLock(QStringLiteral("TRANS")); };
    Command26->onClick = [this] { TesterLock(QStringLiteral("LECTURE")); };
    Command39->onClick = [this] { Command39_Click(); };
    Command40->onClick = [this] { Command40_Click(); };
    Command16->onClick = [this] { Command16_Click(); };
    Command27->onClick = [this] { Command27_Click(); };
    Command28->onClick = [this] { Command28_Click(); };

    cmdMaxConnect->onClick = [this] { cmdMaxConnect_Click(); };
    Command13->onClick = [this] { Command13_Click(); };
    Command18->onClick = [this] { Command18_Click(); };
    Command8->onClick = [this] { Command8_Click(); };
    relierGeneral();
    relierFinance();
    // Must stay last: it wraps the handlers already assigned, so a button wired after it would
    // keep the old status line. Calling it twice would wrap each handler twice.
    effacerEtatAuClic();
}

void frmTestLib::effacerEtatAuClic()
{
    // A button starts on an empty status line, both its parts (the load test's rate on the
    // right): the line the button before left would read as this one's. "Arrêter le test"
    // acts on the test under way and leaves that test's line.
    for (rt::Control* c : controls()) {
        auto* bouton = dynamic_cast<rt::CommandButton*>(c);
        // A button without a handler is left alone, since calling an empty std::function throws; a
        // click on it therefore leaves the status line as it was.
        if (!bouton || bouton == cmdArreterTest || !bouton->onClick)
            continue;
        // The old handler is moved into the capture before the new one is assigned, so the button
        // ends up owning both. The line is emptied before the old handler runs, which keeps
        // whatever that handler writes.
        bouton->onClick = [this, clic = std::move(bouton->onClick)] {
            etat(QString());
            Label4->setCaption(QString());
            clic();
        };
    }
}

void frmTestLib::Form_Load()
{
    setIcon(QIcon(rt::LoadResPicture(103, rt::vbResIcon)));
    // This is the library's shared context, not a copy, so the values set here hold for other
    // library code that reads it too.
    ContexteLibrairie& c = ctx();
    c.TableAccesFonctions[1] = 1; // read only
    c.CodeOrganisme = testlib::codeOrganisme();
    // Emptied first so that loading the form again does not list the databases twice.
    cboCheminBD->clear();
    for (const QString& emplacement : testlib::listeBD())
        cboCheminBD->addItem(emplacement);
    // The first database is chosen, so that the upkeep buttons never open an empty location.
    cboCheminBD->setListIndex(0);
    cboNoFlood->setListIndex(0);
    Option2->setValue(true);
    // The help menu goes through LIB_InitForm before relierMenu() gives its elements their clicks;
    // in the reverse order, an element added by that call would have no handler.
    LIB_InitForm(*this, true, {mnuAide}, 0);
    relierMenu(*mnuAide, &frmTestLib::mnuAide_Click);
    // The scripts of the test program report on this form's status line.
    finance::definirAfficheurEtat([this](const QString& texte) { etat(texte); });
}

// The stamp is taken before the window shows, because LIB_FrmAfficher returns only once the window
// is hidden. Caption and lock-test pauses carry the same stamp, so a pause can be matched to its
// window.
void frmTestLib::ShowForm()
{
    lblInfoLock->setCaption(QString());
    horodatage_ = LIB_HeureJour(0);
    setCaption(caption() + QStringLiteral(" - ") + horodatage_);
    LIB_FrmAfficher(*this);
}

std::optional<int16_t> frmTestLib::PG_frmLIBGestionBD(QString&, const QString&, rt::Label*)
{
    return 0; // every rebuild is approved, the probe included
}

// Only the folder is ever shortened; the text is kept whole. If the line is 500 pixels wide and
// the text takes 180, the folder gets 320.
void frmTestLib::etat(const QString& texte, const QString& dossier)
{
    QString ligne = texte;
    if (!dossier.isEmpty()) {
        const QWidget* w = Label2->widget();
        const QFontMetrics mesure(w->font());
        // A text wider than the line would give a negative room, so it is held at 0. The "&" signs
        // are doubled after the shortening, so the extra characters neither count in the width nor
        // get cut apart.
        const int reste = std::max(0, w->contentsRect().width() - mesure.horizontalAdvance(texte));
        // "&" in a folder's name is shown, not taken as an access letter.
        ligne += mesure.elidedText(dossier, Qt::ElideMiddle, reste).replace(u'&', QStringLiteral("&&"));
    }
    // Set on every call, so a line without a folder also clears the tip left by the one before.
    Label2->setToolTipText(dossier);
    Label2->setCaption(ligne);
    // The handlers work on the window's own thread, and without this a long one would show its
    // message only after it had finished.
    Label2->refresh();
}

// The label's caption is itself the log: each call reads it back and adds one line. It grows until
// ShowForm() empties it.
void frmTestLib::ligneLock(const QString& texte)
{
    lblInfoLock->setCaption(lblInfoLock->caption() + texte + QStringLiteral("\r\n"));
}

void frmTestLib::pause(const QString& texte)
{
    LIB_Message(texte, 14, horodatage_, 0);
}

} // namespace vora
