// The main test form's lock, transaction and waiting-queue tests ("Test de Lock",
// "File attente", and "LockDansTans" of "Général"). Each pause holds whatever lock,
// transaction or place in the queue the test has, until the message is closed.
#include "testharness/frmTestLib.h"

#include "core/contexte.h"
#include "core/message.h"
#include "core/systeme.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/trace.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "runtime/clock.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/reglagestestlib.h"

namespace vora {

namespace {

const QString kBaseTest = QStringLiteral("TEST");
// Both lock tests read the first row of this one text, so the order decides which row they lock.
const QString kRequeteLock = QStringLiteral("SELECT * FROM VORBAT01 ORDER BY VORBAT01_P");

// The lock tests' databases: read-only by default.
constexpr testlib::DrapeauxOuverture kLectureSeule{.lectureSeuleParDefaut = true};

QString description(int16_t req)
{
    return LIB_Champ(req, QStringLiteral("DESCRIPTION"));
}

} // namespace

// Runs one of three scenarios. "LECTURE" reads the row without a lock; "TRANS" locks and changes
// it inside a transaction; any other action does the same change with no transaction around it.
// Each step is written with ligneLock, so that what happened before a wait can be followed.
void frmTestLib::TesterLock(const QString& action)
{
    ctx().PrefixeProduit = QStringLiteral("JRV");
    // Read once, so that the location and the key given to the database come from the same choice
    // even if the box changes during a pause.
    const bool serveur = chkSqlServer->value() == rt::vbChecked;
    const QString emplacement = testlib::emplacementLock(serveur);
    int16_t trace = 1;
    // The trace is turned on before the inner block and off after it, so it covers the database
    // object's whole life, its destruction included.
    LIB_InfoDebug(true, trace);
    lblInfoLock->setCaption(QString());
    etat(emplacement);
    {
        testlib::BaseTest base(kBaseTest, emplacement, kLectureSeule, testlib::cleLock(serveur));
        if (base.ouverte()) {
            ligneLock(emplacement + QStringLiteral(" BD OUVERTE"));
            const bool trans = action == u"TRANS";
            const bool lecture = action == u"LECTURE";
            if (trans) {
                QString debut = QStringLiteral("DEBUT");
                LIB_TransactionBD(debut);
                ligneLock(QStringLiteral(" TRS_DEBUT"));
                // Lets the line just written appear before the next call, which may have to wait
                // for a lock held elsewhere.
                LIB_DoEvents();
            }
            int16_t req = REQNULL;
            if (LIB_OuvrirSQL(req, kRequeteLock, true, lecture ? SQL_LECTURE : SQL_ECRITURE) == 0) {
                ligneLock(lecture ? QStringLiteral(" LIB_OuvrirSQL(SQL_LECTURE)") : QStringLiteral(" LIB_OuvrirSQL(SQL_ECRITURE)"));
                LIB_DoEvents();
                if (lecture) {
                    if (LIB_LireSQL(req, SQL_PREMIER) == 0)
                        ligneLock(QStringLiteral(" LIB_LireSQL(SQL_PREMIER,NOLOCK) -> DESC = ") + description(req));
                    // The row was read without SQL_LOCK; the unlock is still asked for, and the
                    // pause comes only if it answers 0.
                    if (LIB_LireSQL(req, SQL_UNLOCK) == 0)
                        pause(QStringLiteral("Pause"));
                } else {
                    // Undoing is the starting choice. It becomes "ECRIRE" only inside the branch
                    // where the row was read under lock, so a row that could not be locked leaves
                    // the transaction to be undone.
                    QString fin = QStringLiteral("ANNULER");
                    QString ligneFin = QStringLiteral(" LIB_TransactionBD(TRS_ANNULER)");
                    if (LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK) == 0) {
                        ligneLock(QStringLiteral(" LIB_LireSQL(SQL_LOCK)"));
                        ligneLock(QStringLiteral("   DESC = ") + description(req).trimmed());
                        // The three pauses stop at different stages: row locked but unchanged,
                        // field set in the request but not yet written, and after the write.
                        // Another station can be tried against each.
                        pause(QStringLiteral("Pause"));
                        // The time of day, such as "14:05:09", makes the value differ from one run
                        // to the next, so the change can be recognised.
                        LIB_InitChamp(req, QStringLiteral("DESCRIPTION"), rt::Now().time().toString(QStringLiteral("HH:mm:ss")));
                        ligneLock(QStringLiteral(" LIB_InitChamp()"));
                        ligneLock(QStringLiteral("   DESC = ") + description(req).trimmed());
                        pause(QStringLiteral("Pause"));
                        const int16_t statut = LIB_ModifierSQL(req, QStringLiteral("VORBAT01"), true);
                        ligneLock(QStringLiteral(" Modifier : DESC = ") + description(req).trimmed()
                                  + QStringLiteral(", Statut = ") + QString::number(statut));
                        pause(QStringLiteral("Pause"));
                        fin = QStringLiteral("ECRIRE");
                        ligneFin = QStringLiteral(" LIB_TransactionBD(TRS_ECRIRE)");
                    }
                    // The transaction is ended only if this run began one, and before the request
                    // is closed.
                    if (trans) {
                        LIB_TransactionBD(fin);
                        ligneLock(ligneFin);
                    }
                }
            }
            // Outside the test on the opening, so it runs whether or not the request opened; req
            // was set to REQNULL first, so it has a defined value.
            LIB_FermerSQL(req);
        }
    }
    trace = 0;
    LIB_InfoDebug(false, trace);
}

// Locks the first row and pauses, without writing anything. With deverrouiller the row is unlocked
// explicitly and a second pause follows, so that another station can be tried with the request
// still open but the row released. Without it, the request goes straight from the locked pause to
// its closing.
void frmTestLib::lectureAvecLock(bool deverrouiller)
{
    ctx().PrefixeProduit = QStringLiteral("JRV");
    const bool serveur = chkSqlServer->value() == rt::vbChecked;
    const QString emplacement = testlib::emplacementLockAvec(serveur);
    etat(emplacement);
    testlib::BaseTest base(kBaseTest, emplacement, kLectureSeule, testlib::cleLockAvec(serveur));
    if (!base.ouverte())
        return;
    ligneLock(emplacement + QStringLiteral(" BD OUVERTE"));
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, kRequeteLock, true, SQL_ECRITURE) != 0)
        return;
    ligneLock(QStringLiteral(" LIB_OuvrirSQL(SQL_ECRITURE)"));
    LIB_DoEvents();
    if (LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK) == 0)
        pause(QStringLiteral("Pause Lock"));
    // The unlock is not even asked for when deverrouiller is false, since the second operand is
    // then skipped.
    if (deverrouiller && LIB_LireSQL(req, SQL_UNLOCK) == 0)
        pause(QStringLiteral("Pause UnLock"));
    LIB_FermerSQL(req);
}

void frmTestLib::Command39_Click()
{
    lectureAvecLock(false);
}

void frmTestLib::Command40_Click()
{
    lectureAvecLock(true);
}

// Writes the first two rows of VORDES01 back inside a transaction, with no field set in between,
// and then undoes the transaction.
void frmTestLib::Command16_Click()
{
    testlib::BaseTest base(QStringLiteral("QWA"), testlib::repertoireFinance(), {}, QStringLiteral("RepertoireDonneesFinance"));
    if (!base.ouverte())
        return;
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VORDES01"), true, SQL_ECRITURE) != 0)
        return;
    QString debut = QStringLiteral("DEBUT");
    LIB_TransactionBD(debut);
    int16_t statut = 0;
    // The order is needed: SQL_SUIVANT moves on from the row that SQL_PREMIER reached. The message
    // after each pass shows the status and keeps the transaction open until it is closed.
    for (const int16_t operation : {SQL_PREMIER, SQL_SUIVANT}) {
        if (LIB_LireSQL(req, operation) == 0)
            statut = LIB_ModifierSQL(req, QStringLiteral("VORDES01"), true);
        LIB_Message(QString::number(statut), 6, QString(), 0);
    }
    QString annuler = QStringLiteral("ANNULER");
    LIB_TransactionBD(annuler);
    LIB_FermerSQL(req);
}

// Plays one of two stations that ask for a place in the same queue, "TEST1". Run in two copies of
// the program, one per station, it shows how the second fares while the first holds its place.
void frmTestLib::station(bool deuxieme)
{
    testlib::BaseTest base(kBaseTest, testlib::repertoireFileAttente(), {.requetesLib = true},
                           QStringLiteral("TestLib.FileAttente.Repertoire"));
    if (!base.ouverte())
        return;
    // The identity is set before entering the queue. It is the library's shared context, so the
    // values remain after the method ends.
    ContexteLibrairie& c = ctx();
    if (deuxieme) {
        c.CodeUsager = QStringLiteral("0002");
        c.NoStation = QStringLiteral("2");
        c.NomUsager = testlib::nomUsager2();
        c.PrenomUsager = testlib::prenomUsager2();
    } else {
        // Only the station number is set here: the first station keeps the user already in the
        // context.
        c.NoStation = QStringLiteral("1");
    }
    c.NoTache = QStringLiteral("1");
    QString description = QStringLiteral("Test Jorel");
    // The place is held while the message box is open and given back under the same name. When
    // entry is refused there is neither a box nor an exit.
    if (LIB_EntrerFileAttente(QStringLiteral("TEST1"), description)) {
        rt::MsgBox(QStringLiteral("TEST1"));
        LIB_SortirFileAttente(QStringLiteral("TEST1"));
    }
}

void frmTestLib::Command27_Click()
{
    station(false);
}

void frmTestLib::Command28_Click()
{
    station(true);
}

} // namespace vora
