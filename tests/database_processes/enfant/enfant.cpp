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
//   incrementer <n> <statement>          adds 1 to the field NOM of the statement's first record
//                                        until that has landed n times: opened for writing, read
//                                        without the record lock, LIB_ModifierSQL; read again
//                                        after a refusal
//   repeter <n> <statement>              LIB_ExecSQL, not retried, until it has landed n times
//                                        Both answer "<landed> <80> <84 at once> <85 at once>
//                                        <84/85 after the busy wait> <other statuses, or ->"
//   fermer                               close the database ("ferme")
// Message boxes are answered by their default button; "boites" gives their count and texts.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"
#include "support/processes/sonde.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <string>

using namespace vora;

namespace {

// The engine's busy wait: a save that meets another program's write waits that long before it
// answers 84 or 85.
constexpr qint64 kAttenteMoteurMs = 3000;

// Runs `essai` until it has answered 0 `fois` times; the answer of incrementer and repeter.
QString jusquaPoses(int fois, const std::function<int16_t()>& essai)
{
    int poses = 0, conflits = 0, tot84 = 0, tot85 = 0, tard = 0;
    QStringList autres;
    // A bound against a hang only: each landed save refuses at most the other programs' reads.
    for (int essais = 0; poses < fois && essais < fois * 1000; ++essais) {
        QElapsedTimer ecriture;
        ecriture.start();
        const int16_t statut = essai();
        if (statut == 0)
            ++poses;
        else if (statut == 80)
            ++conflits;
        else if (statut == 84 || statut == 85)   // the try's time: at least its write's
            ++(ecriture.elapsed() >= kAttenteMoteurMs ? tard : statut == 84 ? tot84 : tot85);
        else   // with the server's words, if any
            autres << QString::number(statut) + u':' + donnees().DerniereErreurADO.simplified().replace(u' ', u'_');
    }
    return QStringLiteral("%1 %2 %3 %4 %5 ").arg(poses).arg(conflits).arg(tot84).arg(tot85).arg(tard)
           + (autres.isEmpty() ? QStringLiteral("-") : autres.join(u','));
}

QString incrementer(int fois, const QString& instruction)
{
    return jusquaPoses(fois, [&] {
        int16_t req = REQNULL;
        int16_t statut = LIB_OuvrirSQL(req, instruction, false, SQL_ECRITURE);
        if (statut == 0)
            statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, false);
        if (statut == 0) {
            const int n = LIB_Champ(req, QStringLiteral("NOM")).trimmed().toInt();
            LIB_InitChamp(req, QStringLiteral("NOM"), QString::number(n + 1));
            statut = LIB_ModifierSQL(req, xLIB_Req(req).NomTable, false);
        }
        LIB_FermerSQL(req);
        return statut;
    });
}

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
    if (verbe == QStringLiteral("incrementer"))
        return incrementer(m.value(1).toInt(), ligne.section(u' ', 2));
    if (verbe == QStringLiteral("repeter"))
        return jusquaPoses(m.value(1).toInt(), [&] {
            return LIB_ExecSQL(ligne.section(u' ', 2), false, false, false);
        });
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
