// A second program for the rebuild's recovery tests, so that a test can end a rebuild at any of
// its file calls and look at the database from a program of its own:
//
//   reconstruire <folder> <table> <application folder>
//       opens the database and rebuilds the table with nothing else around; prints the status
//       and the result text; ends with 0 when the rebuild succeeded. The library's messages
//       take the way of a program without a screen. With VORA_TUER_APRES_INSTRUCTION=<n> in
//       the environment the program kills itself once the rebuild's nth statement has run, and
//       prints "tué après : " and the statement first; with
//       VORA_TUER_PENDANT_INSTRUCTION=<n> and VORA_DELAI_TUER_MS=<ms>, that many milliseconds
//       after the nth statement began (it says so on its output when the statement ended first).
//   verifier <folder> <table> <application folder> <rows>
//       opens the database (the login settles a rebuild cut short), prints one line for each
//       thing out of place (the table's rows as "key name" joined by "|" differ from <rows>, the
//       table has neither or both structures, RECTABLE or a file of the rebuild or a work file
//       of the engine is left, a new rebuild fails or loses rows), then "fin"; ends with 0 when
//       nothing was.
//   ecrire <folder> <statement> <application folder> [attendre]
//       opens the database and runs the statement once, as another station would while a
//       rebuild runs, and prints its status; with "attendre" it tries again while the answer
//       is a busy status, printing "occupé <status>" at the first, then the last status.
//   lire <folder> <table> <application folder>
//       opens the database and reads the table's rows once, as another station would while a
//       rebuild runs; prints the status of the read, then, when it is 0, the rows as "key name"
//       joined by "|".
//   garder <folder> <table> <application folder>
//       opens the database, opens the table's rows and reads the first, prints the status, and
//       keeps the request open until a line comes on its input; then closes it and prints "ferme".
//   tenir <folder> <statement> <application folder>
//       opens the database, begins a transaction, runs the statement in it and prints its status,
//       and keeps the transaction open until a line comes on its input; then commits it and
//       prints the commit's status.
//
// The table has the old field VIEUX or the new field NOUVEAU (the tests' model). A <folder> of
// the form "folder;catalog;server" is a database of the server engine, reached with the login
// of the PostgreSQL fixture.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/essais.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "dictionary/reconstruction.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"
#include "support/postgres/pgenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace vora;

namespace {

int16_t reconstruire(const QString& table, QString& resultat)
{
    DefinitionModele definition;
    const OptionsModele options;
    ContexteReconstruction contexte;
    const int apres = qEnvironmentVariableIntValue("VORA_TUER_APRES_INSTRUCTION");
    const int pendant = qEnvironmentVariableIntValue("VORA_TUER_PENDANT_INSTRUCTION");
    if (apres > 0 || pendant > 0) {
        const int delai = qEnvironmentVariableIntValue("VORA_DELAI_TUER_MS");
        contexte.executer = [apres, pendant, delai, compte = 0](const QString& sql, bool afficher) mutable {
            if (++compte == pendant) {
                std::thread([delai] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delai));
                    ::kill(::getpid(), SIGKILL);
                }).detach();
            }
            const int16_t statut = LIB_ExecSQL(sql, afficher, false, false);
            if (compte == pendant)
                std::cout << "instruction " << compte << " finie avant sa fin" << std::endl;
            if (compte == apres) {
                std::cout << "tué après : " << sql.toStdString() << std::endl;
                ::kill(::getpid(), SIGKILL);
            }
            return statut;
        };
    }
    return Reconstruction(definition, options, contexte).xReconstruireTable(table, resultat);
}

// The table's rows as "key name" joined by "|" in key order, read with nothing shown; the status
// of the opening or of the read that failed, 0 when every row was read.
int16_t lire(const QString& table, QString& rows)
{
    constexpr int16_t kFin = 9;
    QStringList l;
    int16_t req = REQNULL;
    int16_t st = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + table + QStringLiteral("_P"), false);
    if (st == 0) {
        for (st = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, false); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT, SQL_NOLOCK, false))
            l << LIB_Champ(req, QStringLiteral("CLE")).trimmed() + u' ' + LIB_Champ(req, QStringLiteral("NOM")).trimmed();
        if (st == kFin)
            st = 0;
    }
    LIB_FermerSQL(req);
    rows = l.join(u'|');
    return st;
}

QString lignes(const QString& table)
{
    QString rows;
    const int16_t st = lire(table, rows);
    return st == 0 ? rows : QStringLiteral("read failed: ") + QString::number(st);
}

QStringList verifier(const QString& dossier, const QString& table, const QString& attendues)
{
    QStringList ecarts;
    if (const QString l = lignes(table); l != attendues)
        ecarts << QStringLiteral("rows: ") + l;
    if (LIB_ExisteDansDDF(table, QStringLiteral("VIEUX")) == LIB_ExisteDansDDF(table, QStringLiteral("NOUVEAU")))
        ecarts << QStringLiteral("structure neither old nor new");
    if (LIB_ExisteDansDDF(kTableTemporaire))
        ecarts << QStringLiteral("RECTABLE in the dictionary");
    // The rebuild's files, and the engine's change list, the new files of its writes and the
    // super-journals of its commits.
    if (const QStringList restes = QDir(dossier).entryList({QStringLiteral("RECTABLE*"), QStringLiteral("*.SAV"),
                                                            QStringLiteral("XQL.CHG*"), QStringLiteral("NOMINDEX.DDF.*"),
                                                            QStringLiteral("FILE.DDF-mj*")},
                                                           QDir::Files);
        !restes.isEmpty())
        ecarts << QStringLiteral("left: ") + restes.join(u' ');
    QString resultat;
    if (const int16_t statut = reconstruire(table, resultat); statut != 0)
        ecarts << QStringLiteral("next rebuild: ") + QString::number(statut) + u' ' + resultat;
    else if (const QString l = lignes(table); l != attendues)
        ecarts << QStringLiteral("rows after the next rebuild: ") + l;
    return ecarts;
}

// The statement once, or until it is no longer busy (a minute at most); its last status.
int16_t ecrire(const QString& sql, bool attendre)
{
    int16_t statut = LIB_ExecSQL(sql, false, false, false);
    if (!attendre || !xLIB_StatutOccupe(statut))
        return statut;
    std::cout << "occupé " << statut << std::endl;
    for (int essai = 0; essai < 1200 && xLIB_StatutOccupe(statut); ++essai) {
        QThread::msleep(50);
        statut = LIB_ExecSQL(sql, false, false, false);
    }
    return statut;
}

// The first row of the table read, or the statement run in a transaction, kept until a line
// comes on the input.
int garder(bool transaction, const QString& quoi)
{
    int16_t req = REQNULL;
    QString debut = QStringLiteral("DEBUT");
    int16_t statut = 0;
    if (transaction) {
        statut = LIB_TransactionBD(debut);
        if (statut == 0)
            statut = LIB_ExecSQL(quoi, false, false, false);
    } else {
        statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + quoi, false);
        if (statut == 0)
            statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, false);
    }
    std::cout << statut << std::endl;
    std::string ligne;
    std::getline(std::cin, ligne);
    if (transaction) {
        QString fin = QStringLiteral("ECRIRE");
        std::cout << LIB_TransactionBD(fin) << std::endl;
    } else {
        LIB_FermerSQL(req);
        std::cout << "ferme" << std::endl;
    }
    return statut == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    const bool verification = a[1] == QStringLiteral("verifier");
    const bool ecriture = a[1] == QStringLiteral("ecrire");
    const bool lecture = a[1] == QStringLiteral("lire");
    // The look reports the messages it met with what it found.
    std::optional<rt::ScriptedMsgBox> boites;
    if (verification)
        boites.emplace();
    QTemporaryDir catalogues;
    test::chargerCatalogueLibrairieNumerote(catalogues.path());
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.LangueUsager = QStringLiteral("FRA");
    c.RepertoireApplication = a[4];
    c.CheminBD = a[2];

    QString nom = QStringLiteral("BASE"), usager, secret, emplacement = c.CheminBD, chemin = c.CheminBD, code, logiciel;
    if (c.CheminBD.contains(u';')) {
        const adotest::PgEnv& env = adotest::PgEnv::get();
        usager = env.value("PGUSER");
        secret = env.value("PGPASSWORD");
    }
    const int16_t ouverture = LIB_OuvrirBD(nom, usager, secret, emplacement, chemin, false, false, false, false, code, logiciel);
    if (ouverture != 0) {
        std::cout << "ouverture " << ouverture << std::endl;
        return 3;
    }
    int code_ = 0;
    if (ecriture) {
        const int16_t statut = ecrire(a[3], a.value(5) == QStringLiteral("attendre"));
        std::cout << statut << std::endl;
        code_ = statut == 0 ? 0 : 1;
    } else if (lecture) {
        QString rows;
        const int16_t statut = lire(a[3], rows);
        std::cout << statut << std::endl;
        if (statut == 0)
            std::cout << rows.toStdString() << std::endl;
        code_ = statut == 0 ? 0 : 1;
    } else if (a[1] == QStringLiteral("garder") || a[1] == QStringLiteral("tenir")) {
        code_ = garder(a[1] == QStringLiteral("tenir"), a[3]);
    } else if (verification) {
        const QStringList ecarts = verifier(c.CheminBD, a[3], a.value(5));
        for (const QString& e : ecarts)
            std::cout << e.toStdString() << std::endl;
        for (const rt::MsgBoxCall& b : boites->calls())
            std::cout << "message: " << b.prompt.simplified().toStdString() << std::endl;
        std::cout << "fin" << std::endl;
        code_ = ecarts.isEmpty() ? 0 : 1;
    } else {
        QString resultat;
        const int16_t statut = reconstruire(a[3], resultat);
        std::cout << statut << ' ' << resultat.toStdString() << std::endl;
        code_ = statut == 0 ? 0 : 1;
    }
    LIB_FermerBD(nom);
    return code_;
}
