// The main test form's SQL Server tests: ADO connections of its own beside the data layer
// ("Maximum de connexion", "OLEDB API 2"), an outer-join statement and a parameterised count
// through the data layer ("OLEDB API", "OLEDB CreerTable").
#include "testharness/frmTestLib.h"

#include "core/conversions.h"
#include "core/fin.h"
#include "core/systeme.h"
#include "database/apimoteur.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "ado/command.h"
#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/clock.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "testharness/finance/cadre.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/reglagestestlib.h"

#include <memory>
#include <utility>

namespace vora {

namespace {

// The error of an ADO step: its number (0 for none) and text.
struct ErreurADO {
    int32_t numero = 0;
    QString texte;
};

ErreurADO erreurDe(int32_t numero, const ado::Error& e)
{
    return {numero, e.Description.isEmpty() ? QStringLiteral("Erreur ") + QString::number(numero) : e.Description};
}

// The server and catalog of the ADO tests are set; otherwise the empty one is named (an empty
// server would reach whatever the client library takes by default).
bool serveurADORegle()
{
    for (const auto& [cle, valeur] : {std::pair{QStringLiteral("TestLib.ADO.Serveur"), testlib::serveurADO()},
                                      std::pair{QStringLiteral("TestLib.ADO.Catalogue"), testlib::catalogueADO()}}) {
        if (valeur.isEmpty()) {
            testlib::signalerReglageVide(cle);
            return false;
        }
    }
    return true;
}

} // namespace

void frmTestLib::cmdMaxConnect_Click()
{
    if (!serveurADORegle())
        return;
    const float debut = rt::TimerSeconds();
    // Connection and recordset number 1 (number 0 is never opened).
    constexpr int kNbConnexions = 1;
    auto connexion = std::make_unique<ado::Connection>();
    auto jeu = std::make_unique<ado::Recordset>();
    ErreurADO erreur;
    const auto etape = [&erreur](int32_t numero, const ado::Error& e) {
        if (numero != 0 && erreur.numero == 0)
            erreur = erreurDe(numero, e);
        return erreur.numero == 0;
    };
    // The password is read from the setting only here; the connection forgets it once open.
    testlib::LoginADO login = testlib::loginADO();
    connexion->setConnectionString(
        xLIB_TexteConnexionServeur(testlib::catalogueADO(), login.usager, login.motDePasse, testlib::serveurADO()));
    login.motDePasse.fill(u'\0');
    if (etape(connexion->setCommandTimeout(300), connexion->lastError())) {
        connexion->setIsolationLevel(ado::IsolationReadCommitted);
        if (!etape(connexion->Open(QString(), QString(), QString(), ado::OptionUnspecified), connexion->lastError())) {
            rt::MsgBox(erreur.texte, rt::vbOKOnly);
            testlib::signalerLoginIncomplet(login);
            return;
        }
    }
    if (erreur.numero == 0) {
        jeu->setActiveConnection(connexion.get());
        jeu->setCursorLocation(ado::CursorLocation::Server);
        jeu->setCursorType(ado::CursorType::Dynamic);
        jeu->setLockType(ado::LockType::Optimistic);
        if (etape(jeu->Open(QStringLiteral("SELECT * FROM VORDES01 ORDER BY MASQUE, LONGUEURCHAMP,ABREVIATION, NOMTABLE")),
                  jeu->lastError()))
            etape(jeu->MoveFirst(), jeu->lastError());
    }
    if (erreur.numero != 0) {
        // What was open stays open until the handler's objects go.
        rt::MsgBox(erreur.texte, rt::vbOKOnly);
        return;
    }
    etat(QStringLiteral("Connexion ") + QString::number(kNbConnexions));
    LIB_DoEvents();
    rt::MsgBox(QString::number(kNbConnexions) + QStringLiteral(" connexion = ")
                   + QString::number(LIB_CLng(rt::TimerSeconds() - debut)) + QStringLiteral(" secondes"),
               rt::vbOKOnly);
    jeu->Close();
    jeu.reset();
    connexion->Close();
    connexion.reset();
    rt::MsgBox(QStringLiteral("fin - ok"), rt::vbOKOnly);
}

void frmTestLib::Command13_Click()
{
    testlib::BaseTest base(QStringLiteral("QWA"), testlib::repertoireFinance(),
                           {.requetesLib = true, .lectureSeuleParDefaut = true}, QStringLiteral("RepertoireDonneesFinance"));
    if (!base.ouverte())
        return;
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM QWDFAC01, QWDFAC02 WHERE QWDFAC01.NOFACTCR = QWDFAC02.NOFACTCR (+)"),
                      true, SQL_LECTURE)
        == 0)
        LIB_FermerSQL(req);
}

void frmTestLib::Command18_Click()
{
    {
        testlib::BaseTest base(QStringLiteral("SQLSERVER"), testlib::emplacementADO(), {},
                               QStringLiteral("TestLib.ADO.Emplacement"));
        if (base.statut() > 0)
            LIB_Fin();
        if (base.ouverte()) {
            int16_t req = REQNULL;
            if (LIB_OuvrirSQL(req, QStringLiteral("SELECT COUNT(*) FROM VORDES01 WHERE LANGUE = @Langue"), true) == 0) {
                const QChar nul(u'\0');
                LIB_SubstSQL(req, 1, QStringLiteral("Langue") + nul, QStringLiteral("FRA") + nul);
                if (LIB_LireSQL(req, SQL_PREMIER) == 0)
                    LIB_Champ(req, 0);
                LIB_FermerSQL(req);
            }
        }
    }
    LIB_Fin(IssueFin::Normale); // the test's own end
}

void frmTestLib::Command8_Click()
{
    if (!serveurADORegle())
        return;
    // The form never closes these: the developer's stop ends the program.
    ado::Connection connexion;
    ado::Recordset jeu;
    ado::Command commande;
    // The SQL Server tests' login, as "Maximum de connexion"; with none set at all, the
    // system's own login (the session's user, as the integrated security of old).
    testlib::LoginADO login = testlib::loginADO();
    QString texte = login.usager.isEmpty()
                        ? QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                                         "Initial Catalog=")
                              + testlib::catalogueADO() + QStringLiteral(";Data Source=") + testlib::serveurADO()
                        : xLIB_TexteConnexionServeur(testlib::catalogueADO(), login.usager, login.motDePasse,
                                                     testlib::serveurADO());
    login.motDePasse.fill(u'\0');
    int32_t statut = connexion.Open(texte, QString(), QString(), ado::OptionUnspecified);
    texte.fill(u'\0');
    if (statut != 0) {
        rt::MsgBox(erreurDe(statut, connexion.lastError()).texte, rt::vbOKOnly);
        testlib::signalerLoginIncomplet(login);
        return;
    }
    jeu.setCursorLocation(ado::CursorLocation::Server);
    jeu.setCursorType(ado::CursorType::ForwardOnly);
    jeu.setLockType(ado::LockType::ReadOnly);
    jeu.setActiveConnection(&connexion);
    jeu.setProperty(QStringLiteral("Preserve On Commit"), true);
    jeu.setProperty(QStringLiteral("Preserve On Abort"), true);
    jeu.setCursorLocation(ado::CursorLocation::Server);
    commande.setActiveConnection(&connexion);
    commande.setCommandText(QStringLiteral("SELECT * FROM VORDES01 WHERE NOMCHAMPBD = ?"));
    statut = commande.parameters().Refresh();
    if (ado::Parameter* p = commande.parameters().Item(0))
        p->setValue(QStringLiteral("KWMELE01"));
    // The open's cursor and lock win over those set above.
    jeu.setCursorType(ado::CursorType::Dynamic);
    jeu.setLockType(ado::LockType::Pessimistic);
    if (statut != 0) {
        rt::MsgBox(erreurDe(statut, commande.lastError()).texte, rt::vbOKOnly);
        return;
    }
    statut = jeu.Open(commande);
    if (statut == 0)
        statut = jeu.MoveFirst();
    if (statut != 0) {
        rt::MsgBox(erreurDe(statut, jeu.lastError()).texte, rt::vbOKOnly);
        return;
    }
    if (const ado::Field* champ = jeu.fields().Item(1)) {
        champ->Name();
        champ->Value();
    }
    finance::arretDeveloppeur();
}

} // namespace vora
