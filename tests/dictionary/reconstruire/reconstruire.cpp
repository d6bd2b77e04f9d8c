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
//       after the nth statement began (it says so on its output when the statement ended first);
//       with VORA_TUER_AVANT_SUPPRESSION=<file name>, before it deletes that file of the folder
//       (it prints "tué avant : " and the name first). A call-back approves the copy, as the
//       upkeep's conversion does; with VORA_SANS_APPROBATION set there is none.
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
//   lecteur <folder> <table> <application folder>
//       opens the database, prints "prêt", then reads the table at each line of its input: "lire"
//       reads it whole as `lire` does; "ouvrir" opens it and reads its first row, printing the
//       status; "suite" reads the rest of what "ouvrir" opened and answers as "lire" does.
//   melange <folder> <table> <application folder> <first key> <stop file>
//       opens the database, then until the stop file exists reads the table whole and inserts
//       a row of its own (keys from <first key> on), once each, as a busy station would during
//       rebuilds; then prints "lectures <n>", a line "anomalie: ..." for each read that
//       answered 0 with no row or a status other than 0, 84 or 85, "ecrites <keys>" (answered
//       0) and "refusees <keys>" (answered 84 or 85), keys joined by ",".
//
// The table has the old field VIEUX or the new field NOUVEAU (the tests' model). A <folder> of
// the form "folder;catalog;server" is a database of the server engine, reached with the login
// of the PostgreSQL fixture.
#include "core/contexte.h"
#include "core/fichiers.h"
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
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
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
    if (const QString avant = qEnvironmentVariable("VORA_TUER_AVANT_SUPPRESSION"); !avant.isEmpty()) {
        contexte.supprimer = [avant](const QString& fichier) {
            if (QFileInfo(fichier).fileName() == avant) {
                std::cout << "tué avant : " << avant.toStdString() << std::endl;
                ::kill(::getpid(), SIGKILL);
            }
            return LIB_SupprimerFichier(fichier, false);
        };
    }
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
    // The conversion's call-back approves the copy, unless the test asks for a rebuild without one.
    if (!qEnvironmentVariableIsSet("VORA_SANS_APPROBATION"))
        contexte.verdict = [](const QString&) { return int16_t(0); };
    return Reconstruction(definition, options, contexte).xReconstruireTable(table, resultat);
}

// A read of the table's rows in key order, with nothing shown: opened with its first row, then
// read on; the rows as "key name".
struct Lecture {
    int16_t req = REQNULL;
    QStringList lignes;

    ~Lecture() { LIB_FermerSQL(req); }

    int16_t ouvrir(const QString& table)
    {
        LIB_FermerSQL(req);
        lignes.clear();
        const int16_t st = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + table
                                                  + QStringLiteral("_P"), false);
        return st == 0 ? lire(SQL_PREMIER) : st;
    }

    // The rest of the rows: the status of the read that failed, 0 when every row was read.
    int16_t suite()
    {
        constexpr int16_t kFin = 9;
        int16_t st = 0;
        while ((st = lire(SQL_SUIVANT)) == 0) {
        }
        return st == kFin ? 0 : st;
    }

    int16_t lire(int16_t operation)
    {
        const int16_t st = LIB_LireSQL(req, operation, SQL_NOLOCK, false);
        if (st == 0)
            lignes << LIB_Champ(req, QStringLiteral("CLE")).trimmed() + u' ' + LIB_Champ(req, QStringLiteral("NOM")).trimmed();
        return st;
    }
};

// The table's rows as "key name" joined by "|" in key order, read with nothing shown; the status
// of the opening or of the read that failed, 0 when every row was read.
int16_t lire(const QString& table, QString& rows)
{
    constexpr int16_t kFin = 9;
    Lecture l;
    int16_t st = l.ouvrir(table);
    if (st == 0)
        st = l.suite();
    else if (st == kFin)
        st = 0;
    rows = l.lignes.join(u'|');
    return st;
}

// A status and, when it is 0, the rows, on the output.
void ecrireLecture(int16_t statut, const QString& rows)
{
    std::cout << statut << std::endl;
    if (statut == 0)
        std::cout << rows.toStdString() << std::endl;
}

// The reader that stays logged in: one read at each line of its input.
void lecteur(const QString& table)
{
    std::cout << "prêt" << std::endl;
    Lecture ouverte;
    for (std::string ligne; std::getline(std::cin, ligne);) {
        if (ligne == "ouvrir") {
            std::cout << ouverte.ouvrir(table) << std::endl;
        } else if (ligne == "suite") {
            const int16_t st = ouverte.suite();
            ecrireLecture(st, ouverte.lignes.join(u'|'));
        } else {
            QString rows;
            const int16_t st = lire(table, rows);
            ecrireLecture(st, rows);
        }
    }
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

// Reads and writes as a busy station, until the stop file exists.
void melange(const QString& table, int premiere, const QString& arret)
{
    QStringList anomalies, ecrites, refusees;
    int lectures = 0;
    for (int cle = premiere; !QFileInfo::exists(arret); ++cle) {
        QString rows;
        const int16_t lu = lire(table, rows);
        ++lectures;
        if ((lu == 0 && rows.isEmpty()) || (lu != 0 && !xLIB_StatutOccupe(lu)))
            anomalies << QStringLiteral("lecture ") + QString::number(lu) + QStringLiteral(" [") + rows + u']';
        const int16_t ecrit = LIB_ExecSQL(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (CLE, NOM) VALUES (")
                                              + QString::number(cle) + QStringLiteral(", 'm')"),
                                          false, false, false);
        if (ecrit == 0)
            ecrites << QString::number(cle);
        else if (xLIB_StatutOccupe(ecrit))
            refusees << QString::number(cle);
        else
            anomalies << QStringLiteral("ecriture ") + QString::number(ecrit);
    }
    std::cout << "lectures " << lectures << std::endl;
    for (const QString& a : anomalies)
        std::cout << "anomalie: " << a.toStdString() << std::endl;
    std::cout << "ecrites " << ecrites.join(u',').toStdString() << std::endl;
    std::cout << "refusees " << refusees.join(u',').toStdString() << std::endl;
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
    const bool enAttente = a[1] == QStringLiteral("lecteur");
    const bool melangee = a[1] == QStringLiteral("melange");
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
        ecrireLecture(statut, rows);
        code_ = statut == 0 ? 0 : 1;
    } else if (a[1] == QStringLiteral("garder") || a[1] == QStringLiteral("tenir")) {
        code_ = garder(a[1] == QStringLiteral("tenir"), a[3]);
    } else if (enAttente) {
        lecteur(a[3]);
    } else if (melangee) {
        melange(a[3], a.value(5).toInt(), a.value(6));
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
