// The main test form's "GestionBD" tab (the upkeep form driven on the chosen database, the
// load test of the data layer) and "Générer" of the "Divers" tab.
#include "testharness/frmTestLib.h"

#include "ado/connection.h"
#include "busy/busy.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/intro.h"
#include "core/message.h"
#include "core/souris.h"
#include "core/systeme.h"
#include "database/analyse.h"
#include "database/apiado.h"
#include "database/apimoteur.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "database/valeurs.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/versions.h"
#include "dictionary/frmLIBGestionBD.h"
#include "runtime/clock.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/genererVORLOG09.h"
#include "testharness/testlib/reglagestestlib.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"

#include <QFile>
#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

namespace vora {

namespace {

const QString kBaseTest = QStringLiteral("TEST");
// Requests the load test holds at most before it stops adding tables.
constexpr int kNbRequetesCharge = 190;
// What a read answers when there is no row there (the end of the rows).
constexpr int16_t kAucunEnregistrement = 9;

// Why the program's server connection gave up its last statement at the user's request (a
// stop or a close during its wait); empty when it did not.
QString lectureArretee()
{
    const ado::Connection* c = xLIB_ApiADO_Connexion();
    return c && c->lastError().SQLState == QLatin1String("57014") ? c->lastError().Description : QString();
}

QString secondes(float debut)
{
    return QString::number(LIB_CLng(rt::TimerSeconds() - debut)) + QStringLiteral(" secondes");
}

// While a job runs (it lets events run), the buttons that would start another stay off; at
// its end they are on again and the focus is back on the control that had it: turning off
// the focused button sends the focus on to the next control, where the next Space would
// start another test.
class BoutonsEteints {
public:
    BoutonsEteints(rt::Form& form, const QList<rt::CommandButton*>& boutons)
        : form_(form), boutons_(boutons), focus_(form.activeControl())
    {
        for (rt::CommandButton* b : boutons_)
            b->setEnabled(false);
    }
    ~BoutonsEteints()
    {
        for (rt::CommandButton* b : boutons_)
            b->setEnabled(true);
        if (focus_ && form_.isLoaded() && form_.activeControl() != focus_)
            focus_->setFocus();
    }
    BoutonsEteints(const BoutonsEteints&) = delete;
    BoutonsEteints& operator=(const BoutonsEteints&) = delete;

private:
    rt::Form& form_;
    const QList<rt::CommandButton*> boutons_;
    const QPointer<rt::Control> focus_;
};

} // namespace

int16_t frmTestLib::ouvrirBaseTest()
{
    ctx().CheminBD = cboCheminBD->text().trimmed();
    QString nom = kBaseTest, usager, motDePasse, emplacement = ctx().CheminBD, donnees = emplacement, code, chemin;
    return LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, false, false, code, chemin);
}

QString frmTestLib::listeTables()
{
    QStringList tables;
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, xLIB_Moteur().requeteNomsTables(), true, SQL_LECTURE) != 0)
        return QString();
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
        const QString table = LIB_Champ(req, 0).trimmed();
        if (!xLIB_EntreeVersions(table))
            tables << table;
    }
    LIB_FermerSQL(req);
    return tables.join(u',');
}

void frmTestLib::avecGestionBD(bool exclusif, const std::function<void(frmLIBGestionBD&)>& travail)
{
    // The upkeep lets events run while it works: its buttons stay off until it is done.
    const BoutonsEteints eteints(*this, {cmdCreerTab, cmdReconstruireUneBD, cmdConversion, cmdCallBack});
    // The journal is shown at the job's end: the desktop is asked now, while the job works, which
    // program shows it.
    xLIB_PreparerAppel(testlib::fichierConversion());
    if (ouvrirBaseTest() == 0) {
        frmLIBGestionBD& f = frmLIBGestionBD::instance();
        if (f.LoadForm(exclusif))
            travail(f);
        f.UnloadForm();
        QString nom = kBaseTest;
        LIB_FermerBD(nom);
    }
}

QString frmTestLib::tableChoisie()
{
    ctx().CheminBD = cboCheminBD->text().trimmed();
    return txtNomTable->text().trimmed().toUpper();
}

void frmTestLib::cmdCreerTab_Click()
{
    const QString table = tableChoisie();
    if (table.isEmpty())
        return;
    avecGestionBD(true, [&](frmLIBGestionBD& f) {
        QString description;
        const int16_t statut = f.CreerTable(table, description);
        rt::MsgBox(QString::number(statut) + u' ' + description, rt::vbOKOnly);
    });
}

void frmTestLib::cmdReconstruireUneBD_Click()
{
    const QString genre = cboTypeTraitement->text().toUpper();
    const bool reconstruire = genre == u"RECONSTRUIRE";
    if (!reconstruire && genre != u"VALIDATION") {
        // The old form ended the program here.
        rt::MsgBox(QStringLiteral("Choisissez Reconstruire ou Validation"), rt::vbOKOnly);
        return;
    }
    avecGestionBD(reconstruire, [&](frmLIBGestionBD&) {
        const QString tables = listeTables();
        if (tables.isEmpty())
            return;
        if (reconstruire)
            conversion(tables, QString(), false);
        else
            validation(tables);
        ouvrirJournal();
    });
}

void frmTestLib::cmdConversion_Click()
{
    avecGestionBD(true, [&](frmLIBGestionBD&) {
        conversion(QStringLiteral("VORDDD01, VORBAN01,VORADR01,VORADR02, KWMELE01, KWMINE01, VORDES01, VORRAP30, KZDNOT02"),
                   QStringLiteral("VORARC01"), false);
        ouvrirJournal();
    });
}

void frmTestLib::cmdCallBack_Click()
{
    const QString table = tableChoisie();
    if (table.isEmpty())
        return;
    avecGestionBD(true, [&](frmLIBGestionBD&) {
        conversion(table, QString(), true);
        ouvrirJournal();
    });
}

void frmTestLib::ouvrirJournal()
{
    // The journal this job wrote (beside the settings' one while another program's job writes
    // that one); its result must reach the user even on a machine with no viewer for it.
    const QString ecrit = frmLIBGestionBD::instance().JournalEcrit();
    const QString journal = ecrit.isEmpty() ? testlib::fichierConversion() : ecrit;
    xLIB_AppelerObjet(journal, QString(), [journal](int32_t resultat) {
        QFile fichier(winapi::resolveCase(winapi::toUnixSeparators(journal)));
        if (fichier.open(QIODevice::ReadOnly))
            xLIB_AfficheJournal(winapi::fromWindows1252(fichier.readAll()), journal);
        else
            xLIB_SignalerEchecAppel(journal, resultat);
    });
}

void frmTestLib::cmdTestChargeSqlServer_Click()
{
    arret_ = false;
    ctx().CheminBD = cboCheminBD->text().trimmed();
    const BoutonsEteints eteint(*this, {cmdTestChargeSqlServer});
    etat(QStringLiteral("OuvrirBD : ") + ctx().CheminBD);
    float debut = rt::TimerSeconds();
    if (ouvrirBaseTest() == 0) {
        rt::MsgBox(QStringLiteral("ouvrirBD = ") + secondes(debut), rt::vbOKOnly);

        // Every table with a key index, read twice, until enough requests are held.
        std::vector<std::pair<int16_t, QString>> tenues;
        const auto tenir = [&tenues](const QString& sql) {
            int16_t req = REQNULL;
            if (LIB_OuvrirSQL(req, sql, false, SQL_LECTURE) != 0)
                return false;
            if (LIB_LireSQL(req, SQL_PREMIER) != 0) {
                LIB_FermerSQL(req);
                return false;
            }
            tenues.emplace_back(req, sql);
            return true;
        };
        debut = rt::TimerSeconds();
        int16_t liste = REQNULL;
        if (LIB_OuvrirSQL(liste, xLIB_Moteur().requeteNomsTables(), true, SQL_LECTURE) == 0) {
            for (int16_t st = LIB_LireSQL(liste, SQL_PREMIER); st == 0 && tenues.size() < kNbRequetesCharge;
                 st = LIB_LireSQL(liste, SQL_SUIVANT)) {
                const QString table = LIB_Champ(liste, 0).trimmed();
                if (LIB_ChampsIndex(table + QStringLiteral("_P")).isEmpty())
                    continue;
                const QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + table
                                    + QStringLiteral("_P");
                if (tenir(sql)) {
                    etat(QStringLiteral("OuvrirSQL(") + table + u')');
                    tenir(sql);
                }
            }
            LIB_FermerSQL(liste);
        }
        rt::MsgBox(QStringLiteral("Ouvrir ") + QString::number(tenues.size()) + QStringLiteral(" requetes = ")
                       + secondes(debut),
                   rt::vbOKOnly);

        cmdArreterTest->setEnabled(true);
        // The stop button acts during the reads' waits for the server too: it is made for that.
        const busy::Own arret(cmdArreterTest->widget());
        // A failure of the reads (a lost server) is said once: the loop goes on quietly, its stop
        // button and close box within reach, until a pass reads every request again (the
        // requests work again once the server is back), and a new failure is said again.
        bool echecDit = false;
        bool arretDit = false; // a read's box said the stop: the end says it no more
        const auto lire = [&echecDit, &arretDit](int16_t req, int16_t operation) {
            const int16_t st = LIB_LireSQL(req, operation, SQL_NOLOCK, !echecDit);
            if (st != 0 && st != kAucunEnregistrement) {
                arretDit = arretDit || (!echecDit && !lectureArretee().isEmpty());
                echecDit = true;
            }
            return st;
        };
        while (!arret_) {
            LIB_DoEvents();
            const float debutPasse = rt::TimerSeconds();
            bool toutLu = true;
            for (const auto& [req, sql] : tenues) {
                if (arret_)
                    break;
                int16_t st = lire(req, SQL_SUIVANT);
                if (st != 0 && st != kAucunEnregistrement)
                    toutLu = false; // a failure stays one though the first row then reads
                if (st != 0 && arret_)
                    break; // the read the stop gave up: no other after it
                if (st != 0)
                    st = lire(req, SQL_PREMIER); // back to the first row at the end, or after a failure
                if (st == 0)
                    etat(LIB_Champ(req, 0));
                else
                    toutLu = false;
            }
            if (toutLu)
                echecDit = false;
            float duree = rt::TimerSeconds() - debutPasse;
            if (duree <= 0)
                duree = 0.01f;
            Label4->setCaption(LIB_CStr(LIB_Arrondir(double(tenues.size()) / duree, 1)) + QStringLiteral(" enr. / secondes"));
        }
        // A read the stop gave up while it waited is said here when none of the reads said it (one
        // fetched ahead fails only at its request's next read, which the stop leaves out).
        if (const QString raison = lectureArretee(); !arretDit && !raison.isEmpty())
            rt::MsgBox(QStringLiteral("Test de charge arrêté : ") + raison, rt::vbOKOnly);
        // Closing a request whose cursor is still open asks the server: one that stopped answering
        // keeps the close waiting, and the stop button, still on, gives that wait up too (the
        // close says so).
        // Its window closed, no one is left to press it: such a wait is given up at once.
        std::optional<busy::StopsWaits> fenetreFermee;
        if (!isLoaded())
            fenetreFermee.emplace();
        fermeture_ = true;
        for (auto& tenue : tenues)
            LIB_FermerSQL(tenue.first);
        fermeture_ = false;
        cmdArreterTest->setEnabled(false);
        QString nom = kBaseTest;
        LIB_FermerBD(nom);
    }
}

void frmTestLib::cmdArreterTest_Click()
{
    arret_ = !arret_ || fermeture_;
    // A read or a close that waits for the server now is given up at once.
    if (arret_)
        busy::askStop();
}

void frmTestLib::cmdGenererVORLOG09_Click()
{
    LIB_Souris(11);
    {
        testlib::BaseTest base(QStringLiteral("VOR"), testlib::repertoireVersions(), {.lectureSeuleParDefaut = true},
                               QStringLiteral("TestLib.RepertoireVersions"));
        if (base.ouverte())
            testlib::GenererVORLOG09([this](const QString& texte) { lblLogiciel->setCaption(texte); });
    }
    LIB_Souris();
    lblLogiciel->setCaption(QStringLiteral("Terminé"));
}

} // namespace vora
