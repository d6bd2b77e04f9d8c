// A second program for the task-row and queue tests: it opens the test's database as a
// station and task of its own and does what the test asks, one command a line on its
// standard input, each answered "ok <value>" on one line of its standard output.
//
//   ouvrir <location> <station> <task> [<user> <password>]
//                                        open the database (the task row is taken)
//   sonder <station> <task>              "<plain read> <read with lock>" of that task row
//   entrer <queue> / sortir <queue>      LIB_EntrerFileAttente / LIB_SortirFileAttente
//   debut|ecrire|annuler <queue> [text]  LIB_TransactionBD with the queue
//   exec <statement>                     LIB_ExecSQL
//   lire <statement>                     the status of a read of its first row with the
//                                        one-record lock, the statement opened for writing
//   garder <statement>                   the same read, the request kept open: the record
//                                        stays locked until "fermer"
//   fermer                               close the database ("ferme")
// Message boxes are answered by their default button; "boites" gives their count and texts.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/transactions.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"
#include "support/processes/sonde.h"

#include <QApplication>
#include <QTemporaryDir>
#include <iostream>
#include <string>

using namespace vora;

namespace {

QString executer(const QStringList& m, const QString& ligne, const rt::ScriptedMsgBox& boites)
{
    const QString verbe = m.value(0);
    ContexteLibrairie& c = ctx();
    if (verbe == QStringLiteral("ouvrir")) {
        c.NoStation = m.value(2);
        c.NoTache = m.value(3);
        QString nom = QStringLiteral("BASE"), usager = m.value(4), mdp = m.value(5), emplacement = m.value(1),
                chemin = m.value(1), code, cl;
        return QString::number(LIB_OuvrirBD(nom, usager, mdp, emplacement, chemin, false, false, true, false, code, cl));
    }
    if (verbe == QStringLiteral("sonder"))
        return sonderTache(m.value(1).toInt(), m.value(2).toInt());
    if (verbe == QStringLiteral("entrer")) {
        QString description = m.value(2);
        return LIB_EntrerFileAttente(m.value(1), description) ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (verbe == QStringLiteral("sortir"))
        return LIB_SortirFileAttente(m.value(1)) ? QStringLiteral("1") : QStringLiteral("0");
    if (verbe == QStringLiteral("debut") || verbe == QStringLiteral("ecrire") || verbe == QStringLiteral("annuler")) {
        QString type = verbe.toUpper();
        return QString::number(LIB_TransactionBD(type, false, m.value(1), m.value(2)));
    }
    if (verbe == QStringLiteral("exec"))
        return QString::number(LIB_ExecSQL(ligne.section(u' ', 1), false, false, false));
    if (verbe == QStringLiteral("lire") || verbe == QStringLiteral("garder")) {
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, ligne.section(u' ', 1), false, SQL_ECRITURE) != 0)
            return QStringLiteral("-1");
        const int16_t statut = LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false);
        if (verbe == QStringLiteral("lire"))
            LIB_FermerSQL(req);
        return QString::number(statut);
    }
    if (verbe == QStringLiteral("fermer")) {
        QString nom = QStringLiteral("BASE");
        LIB_FermerBD(nom);
        return QStringLiteral("ferme");
    }
    if (verbe == QStringLiteral("boites")) {
        QStringList t;
        for (const rt::MsgBoxCall& b : boites.calls())
            t << b.prompt.simplified();
        return QString::number(t.size()) + (t.isEmpty() ? QString() : QStringLiteral(" ") + t.join(QStringLiteral(" / ")));
    }
    return QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::ScriptedMsgBox boites;
    // The library catalogue of the tests: text k is "L<k>".
    QTemporaryDir catalogues;
    test::chargerCatalogueLibrairieNumerote(catalogues.path());
    ContexteLibrairie& c = ctx();
    c.PrefixeProduit = QStringLiteral("VOR");
    c.LangueUsager = QStringLiteral("FRA");
    c.CodeProjet = QStringLiteral("VORBAT");
    c.CodeUsager = QStringLiteral("ENFANT");
    c.PrenomUsager = QStringLiteral("Paul");
    c.NomUsager = QStringLiteral("Second");
    c.JournalTransactions = true;
    std::cout << "pret" << std::endl;
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        const QString texte = QString::fromStdString(ligne).trimmed();
        if (texte.isEmpty())
            continue;
        const QString reponse = executer(texte.split(u' ', Qt::SkipEmptyParts), texte, boites);
        std::cout << "ok " << reponse.toStdString() << std::endl;
    }
    return 0;
}
