// The main test form's exercise buttons of "Général" that drive one library routine or open
// one of the other test forms, the two menus, and the utilities of "Divers". The library's
// windows and messages are the result; a button that would show nothing at all puts what it
// did on the status line.
//
// Where we differ from the old form:
// - every path it used on a developer drive is a setting (testlib/reglagestestlib.h);
// - the help page of "Lib_AfficheAide" keeps the case of its path (a Linux path in capitals
//   names another file);
// - the stop of "Multi BD" goes through the run time's End, which tests trap;
// - the help menu's "Site Web" with its setting AdresseSiteWeb empty names the setting rather
//   than fail to open an empty address.
#include "testharness/frmTestLib.h"
#include "busy/busy.h"

#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/frmAutoriserAcces.h"
#include "core/frmCheminFichier.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/reglages.h"
#include "core/repertoire.h"
#include "core/sablier.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "messages/lettres.h"
#include "messages/menuflexible.h"
#include "network/frmCompression.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "testharness/Form1.h"
#include "testharness/frmSTMPMail.h"
#include "word/affichagewriter.h"
#include "testharness/frmTestControles.h"
#include "testharness/frmTestImp.h"
#include "testharness/frmTesterSecurite.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/reglagestestlib.h"
#include "winapi/codepage.h"

#include <QFile>
#include <QTextStream>

namespace vora {

namespace {

// The letters, then the characters of the system's code page whose codes the list gives
// (three digits and a "*" each): code page 850's accented letters read as Windows text.
QString texteCodePage()
{
    const QString codes = QStringLiteral("130*131*133*135*136*137*138*139*150*151*147*140*144*212*210*183*182*128*"
                                         "216*211*235*234*226*215*154*129*");
    QByteArray octets;
    for (qsizetype i = 0; i + 3 <= codes.size(); i += 4)
        octets += char(codes.mid(i, 3).toInt());
    return QStringLiteral("abcdefghijklmnopqrstuvwxyz") + winapi::fromWindows1252(octets);
}

// The help menu's item "Site Web" and the setting of the address it opens.
constexpr int16_t kAideSiteWeb = 4;
const QString kCleSiteWeb = QStringLiteral("AdresseSiteWeb");

} // namespace

void frmTestLib::cmdAsciiToAnsi_Click()
{
    const QString windows = LIB_ConvCodePage(texteCodePage());
    (void)LIB_ConvDos(windows, 863);
    (void)LIB_MajSansAccent(windows);
}

void frmTestLib::cmdChargerMenu_Click()
{
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("ChargerMenu"));
    if (!base.ouverte())
        return;
    MNU_ChargerMenuFlexible(*mnuFlexible, QStringLiteral("03TROISIEME"));
    relierMenu(*mnuFlexible, &frmTestLib::mnuFlexible_Click);
}

void frmTestLib::mnuFlexible_Click(int16_t index)
{
    // The item's report reads the database the menu came from, which "VOR_ChargeMenu" closed
    // again: the item opens it too, as every button opens the database it needs (without it
    // the report runner failed on a cursor of no session).
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("ChargerMenu"));
    if (!base.ouverte())
        return;
    MNU_ExecuterMenuFlexible(this, *mnuFlexible, index);
}

void frmTestLib::mnuAide_Click(int16_t index)
{
    // "Site Web" opens the address of a setting: an empty one is named, not opened.
    if (index == kAideSiteWeb && xLIB_Reglage(kCleSiteWeb).trimmed().isEmpty()) {
        testlib::signalerReglageVide(kCleSiteWeb);
        return;
    }
    LIB_MenuAideClick(*this, *mnuAide, index);
}

void frmTestLib::cmdCompression_Click()
{
    (void)frmCompression::ZIPFichiers(testlib::archiveZip(), testlib::dossierZip() + QStringLiteral("*.*"), true);
}

void frmTestLib::aucuneAction(const rt::CommandButton& bouton)
{
    etat(EntLib(4911, QString(), bouton.caption()));
}

void frmTestLib::cmdDeCompression_Click()
{
    aucuneAction(*cmdDeCompression);
}

void frmTestLib::cmdInfoSys_Click()
{
    aucuneAction(*cmdInfoSys);
}

void frmTestLib::Command34_Click()
{
    aucuneAction(*Command34);
}

void frmTestLib::cmdDemandeFichier_Click()
{
    frmCheminFichier& f = frmCheminFichier::instance();
    f.LoadForm();
    (void)f.ShowForm(QStringLiteral("Test de fichier"), QString(), QString(), false, false, QString());
    f.UnloadForm();
}

void frmTestLib::cmdEcrireProfile_Click()
{
    const QString fichier = testlib::fichierProfil();
    // The window keeps painting through the 10,000 writes under the hourglass; the program is
    // busy meanwhile (keys and clicks discarded, a close answered at the end), so the loop never
    // runs inside itself nor outlives its form.
    const Sablier sablier;
    const busy::Wait attente;
    for (int32_t i = 1; i <= 10000; ++i) {
        LIB_EcrireProfile(QStringLiteral("test"), QStringLiteral("test") + QString::number(i), QStringLiteral("0"), fichier,
                          false);
        if (i % 250 == 0)
            attente.runEvents();
    }
}

void frmTestLib::cmdFrmLibAcces_Click()
{
    frmAutoriserAcces& f = frmAutoriserAcces::instance();
    if (!f.LoadForm())
        return;
    const bool valide = LIB_CBool(f.ShowForm());
    rt::MsgBox(QStringLiteral("MotDePasseValide =") + LIB_CStr(valide), rt::vbOKOnly);
    f.UnloadForm();
}

void frmTestLib::CmdLibAppelerObjet_Click()
{
    LIB_AppelerObjet(window(), testlib::pageWeb(), true, QString());
}

void frmTestLib::cmdLIBDir_Click()
{
    const QString dossier = testlib::dossierDir();
    QString motif = dossier + QStringLiteral("*.*");
    EntreeRepertoire entree;
    int32_t nombre = 0;
    // The filter 1 takes the read-only files only: the line says so, lest a full folder seem
    // to list as empty.
    while (LIB_Dir(motif, entree, true, 1))
        ++nombre;
    etat(QStringLiteral("LIB_Dir : %1 fichier(s) en lecture seule dans ").arg(nombre), dossier);
}

void frmTestLib::cmdLIBLire_Click()
{
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("LibLire"));
    if (!base.ouverte())
        return;
    int16_t req = REQNULL;
    const int16_t ouverture =
        LIB_OuvrirSQL(req, QStringLiteral("select * from voradr01 where noadr = @noadr"), true, SQL_LECTURE);
    if (ouverture != 0) {
        etat(QStringLiteral("LIB_OuvrirSQL = ") + QString::number(ouverture));
        return;
    }
    LIB_SubstSQL(req, 1, QStringLiteral("noadr") + QChar(0), QStringLiteral("aaaaa") + QChar(0));
    etat(QStringLiteral("LIB_LireSQL = ") + QString::number(LIB_LireSQL(req, SQL_PREMIER)));
    // The request closes with the database.
}

void frmTestLib::cmdLienWord_Click()
{
    // Writer's first start takes long (a minute on a busy machine): the user sees the work under
    // way, and learns at the end when the installed Writer has no windows to show a letter with.
    const Sablier sablier;
    const QString document = testlib::documentWord();
    etat(QStringLiteral("Lien avec Word : préparation de la lettre dans Writer..."));
    std::shared_ptr<word::WordBasic> wordObj;
    const bool ouverte = WordOuvrirFichier(wordObj, 2, document, true);
    if (ouverte)
        LET_FermerDocumentWord();
    wordObj.reset();
    etat(ouverte ? QStringLiteral("Lien avec Word : lettre enregistrée : ") + document : QString());
    if (ouverte && word::ecranDisponible() && !word::writerAvecFenetres())
        LIB_Message(QStringLiteral("La lettre a été faite, mais le Writer installé (LibreOffice sans affichage) ne "
                                   "peut pas la montrer.\r\n\r\nPour voir les lettres, installez le paquet ")
                        + QString::fromLatin1(word::kPaquetWriterAvecFenetres) + u'.',
                    5);
}

void frmTestLib::cmdMultiBD_Click()
{
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.RepertoireInstallation = testlib::repertoireProgrammes();
    QString nom = QStringLiteral("VOR"), usager, motDePasse, emplacement = testlib::dossierBouton(QStringLiteral("MultiBD")),
            donnees = emplacement, code, chemin;
    if (LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, true, false, code, chemin) != 0)
        return;
    if (LIB_OuvrirBDAutreLogiciel(QStringLiteral("KZD"), QStringLiteral("KZD"), true) == 0)
        rt::End(0); // the developer's stop once the other software's database opened
    LIB_FermerBD(nom);
}

void frmTestLib::cmdTestControles_Click()
{
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("QWA");
    c.CodeProjet = QStringLiteral("QWDCLI");
    testlib::fixerVersionBDAttendue({"5", "0", "7"});
    testlib::fixerVersionProgramme({"5", "0", "19"});
    c.NomOrganisme = QStringLiteral("Organisme de test");
    testlib::DrapeauxOuverture drapeaux = testlib::kDrapeauxExercice;
    drapeaux.lectureSeuleParDefaut = true;
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("TestControles"), drapeaux);
    if (!base.ouverte())
        return;
    frmTestControles& f = frmTestControles::instance();
    f.LoadForm();
    f.ShowForm();
    f.UnloadForm();
}

void frmTestLib::cmdtestCouriel_Click()
{
    frmSTMPMail::instance().show(rt::vbModal);
}

void frmTestLib::cmdtestDePanel_Click()
{
    Form1::ShowModal();
}

void frmTestLib::cmdTesterSecurite_Click()
{
    frmTesterSecurite& f = frmTesterSecurite::instance();
    if (f.LoadForm())
        f.ShowForm();
    f.UnloadForm();
}

void frmTestLib::cmdTestImp_Click()
{
    frmTestImp& f = frmTestImp::instance();
    (void)f.LoadForm();
    f.ShowForm();
    f.UnloadForm();
}

void frmTestLib::Command14_Click()
{
    ctx().CibleAide = testlib::pageAide();
    LIB_AfficherAide(this);
}

void frmTestLib::Command29_Click()
{
    (void)xLIB_ListerFenetres(*this);
}

void frmTestLib::Command33_Click()
{
    {
        QFile page(testlib::pageReference());
        (void)page.open(QIODevice::ReadWrite); // made empty when it is not there
    }
    QFile source(testlib::sourceUtilitaires());
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream lecture(&source);
    QString ligne;
    while (lecture.readLineInto(&ligne)) {
    }
}

bool frmTestLib::PG_frmSelectionnerOption(int16_t&)
{
    return true;
}

} // namespace vora
