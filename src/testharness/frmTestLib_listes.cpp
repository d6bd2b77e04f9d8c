// The main test form's exercise buttons of the library's lists and of the data layer: the
// message list, the selection dialog, the data dictionary and the transaction undone.
#include "testharness/frmTestLib.h"

#include "core/contexte.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/trace.h"
#include "database/transactions.h"
#include "dictionary/clsDictionnaire.h"
#include "messages/frmMessages.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/reglagestestlib.h"

namespace vora {

namespace {

// The field of the message-list test.
const QString kChampMessage = QStringLiteral("CHAMPTEST");

// Reads every label of the current field (the dictionary reads them on first use).
void lireChamps(clsDictionnaire& dico)
{
    // NoChamp(i) makes field i the current one, and the calls without argument then read that
    // field. The values are dropped because the reading itself is the exercise. Numbers run from 0
    // to NbChamp() - 1.
    for (int16_t i = 0; i < dico.NbChamp(); ++i) {
        dico.NoChamp(i);
        (void)dico.NoChamp();
        (void)dico.ChampNom();
        (void)dico.ChampAbreviation();
        (void)dico.ChampDescription();
    }
}

} // namespace

// Columns and sort are declared before the rows, and the rows before the form is shown. The form
// is a shared instance, so it is unloaded even when LoadForm fails.
void frmTestLib::cmdfrmMessage_Click()
{
    frmMessages& f = frmMessages::instance();
    if (f.LoadForm(1000, QString(QChar(0)), std::nullopt, 0)) {
        f.setVueCourante(0);
        f.AjouterCol(kChampMessage, 10, QStringLiteral("Champ de test"));
        f.AjouterTri(kChampMessage);
        // InitChamp sets the value of the row being prepared and AjouterLigne then adds that row,
        // so the order within a pass matters. The result is four rows, "Champ1" to "Champ4".
        for (int i = 1; i <= 4; ++i) {
            f.InitChamp(kChampMessage, QStringLiteral("Champ") + QString::number(i));
            f.AjouterLigne();
        }
        (void)f.ShowForm(QStringLiteral("Titre"), true, false);
    }
    f.UnloadForm();
}

void frmTestLib::cmdSelection_Click()
{
    // The database object lives until the method returns, so it outlasts the dialog, which is
    // unloaded on the last line.
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("Selection"));
    if (!base.ouverte())
        return;
    frmSelectionner& f = frmSelectionner::instance();
    (void)f.LoadForm();
    f.Initialise(nullptr, QStringLiteral("LANGUE"), nullptr, QString(), QString(), QString(), QString(), this);
    f.AjouterTri(QStringLiteral("LANGUE, MODULE, NOMTABLE"),
                 QStringLiteral("SELECT LANGUE, MODULE, NOMTABLE, VALEUR, DESCRIPTION FROM VORTAB01 ORDER BY VORTAB01_P"),
                 QString(), true);
    f.AjouterOption(QStringLiteral("Test"));
    (void)f.ShowForm(nullptr, std::nullopt, std::nullopt, true, false);
    (void)f.Champ(QStringLiteral("SUBSTR(DESCRIPTION, 1, 20)"));
    // The chosen value is read just before this, while the form is still loaded.
    f.UnloadForm();
}

void frmTestLib::cmdDictionnaire_Click()
{
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("KZD");
    // The expected and program versions are set before the database is opened, because this test
    // turns on the version check at opening.
    testlib::fixerVersionBDAttendue({"5", "0", "7"});
    testlib::fixerVersionProgramme({"5", "0", "7"});
    // A copy, so that turning on the version check does not touch the flags shared by the other
    // tests.
    testlib::DrapeauxOuverture drapeaux = testlib::kDrapeauxExercice;
    drapeaux.verifierVersion = true;
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("Dictionnaire"), drapeaux);
    if (!base.ouverte())
        return;
    // Declared after the database object, so it is destroyed first, while that object still
    // exists.
    clsDictionnaire dico;
    int16_t ddf = 0;
    if (!dico.Initialise(ddf, QString(), QString()))
        return;
    // Eleven numbers are tried whatever the number of tables, so the last ones may be outside the
    // list.
    for (int16_t n = 0; n <= 10; ++n) {
        dico.NoTable(n); // a number outside the list keeps the current table
        (void)dico.NoTable();
        (void)dico.TableNom();
        (void)dico.TableAbreviation();
        (void)dico.TableDescription();
        (void)dico.TableChemin();
    }
    dico.TableCourante(QStringLiteral("vordes01"));
    lireChamps(dico);
    dico.TableCourante(QStringLiteral("QWDELE02"));
    lireChamps(dico);
}

// Opens a reading and a writing request on the same rows inside one transaction, then undoes it.
// No field is changed on the way.
void frmTestLib::cmdTrans_Click()
{
    testlib::BaseTest base = testlib::baseExercice(QStringLiteral("Transaction"));
    if (!base.ouverte())
        return;
    int16_t fichier = 0;
    // The trace starts only once the database is open, so the early return above has nothing to
    // turn off.
    LIB_InfoDebug(true, fichier);
    QString debut = QStringLiteral("DEBUT");
    if (LIB_TransactionBD(debut) == 0) {
        const QString texte = QStringLiteral("SELECT * FROM VORTAB01 ORDER BY VORTAB01_P");
        int16_t lecture = REQNULL;
        int16_t ecriture = REQNULL;
        LIB_OuvrirSQL(lecture, texte, true, SQL_LECTURE);
        LIB_LireSQL(lecture, SQL_PREMIER);
        LIB_OuvrirSQL(ecriture, texte, true, SQL_ECRITURE);
        LIB_LireSQL(ecriture, SQL_PREMIER);
        // Both requests are closed before the transaction is undone, whereas TesterLock ends its
        // transaction with the request still open.
        LIB_FermerSQL(lecture);
        LIB_FermerSQL(ecriture);
        QString annuler = QStringLiteral("ANNULER");
        LIB_TransactionBD(annuler);
    }
    // Reached even when the transaction could not begin, so the trace is turned off in either
    // case.
    fichier = 0;
    LIB_InfoDebug(false, fichier);
}

} // namespace vora
