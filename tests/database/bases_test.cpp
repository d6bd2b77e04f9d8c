// Opening, selecting and closing databases on real engine folders, the index dictionary,
// LIB_InfoBD, sharing, another software's database and the software-code registry.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/apimoteur.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "support/database/moteur.h"
#include "winapi/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

using namespace vora;

namespace {

// A file that cannot be opened reads as an empty array, the same answer as for an empty file.
QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The file is opened without text mode, so the \r\n pairs in the
// callers' strings reach the disk as written.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// True when the engine's current session can compile a read of the table.
bool sessionVoit(const QString& table)
{
    // The cursor belongs to whichever session is current, and with no session none is given, which
    // counts as not seeing the table. Test tables carry their database's letter (TA, TB, TC), so a
    // successful compile tells which database the session is on.
    int16_t curseur = -1;
    if (xql::XQLCursor(curseur) != 0)
        return false;
    const QString sql = QStringLiteral("SELECT * FROM ") + table;
    int32_t longueur = static_cast<int32_t>(sql.size()) + 1;
    const int16_t statut = xql::XQLCompile(curseur, longueur, sql);
    // Freed whatever the compile answered, since a refused compile still leaves its cursor
    // allocated.
    xql::XQLFree(curseur);
    return statut == 0;
}

} // namespace

// Has no setup of its own: tests build their folders and mostly go through ouvrir(), so logins,
// sessions and the current position are the ones the library sets.
class Bases : public MoteurReel {};

TEST_F(Bases, MissingDictionaryOrIndexFileOpensNothing)
{
    const QString vide = racine.filePath(QStringLiteral("vide")) + u'/';
    QDir().mkpath(vide);
    // The folder exists but has no FILE.DDF. Status 11 is shared with the missing index file
    // further down; the text of the box tells the two apart.
    EXPECT_EQ(ouvrir(QStringLiteral("Vide"), vide), 11);
    ASSERT_EQ(textes().size(), 1);
    EXPECT_EQ(textes()[0], QStringLiteral("LIB_OuvrirBD ( Vide )\r\n\r\nBase de données inexistante / Database not found"
                                          "\r\n\r\n")
                               + vide);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / Error ( LIBBD110 )"));

    // A location that names no folder the user can find (an empty setting, a relative path):
    // the file looked for follows in full.
    for (const QString& emplacement : {QString(), QStringLiteral("relatif")}) {
        // textes() gathers the boxes since the last clear, so it is emptied before each attempt
        // whose single message is checked.
        boites.clear();
        EXPECT_EQ(ouvrir(QStringLiteral("Vide"), emplacement), 11);
        ASSERT_EQ(textes().size(), 1);
        const QStringList lignes = textes()[0].split(QStringLiteral("\r\n"));
        // The location stands on the line before last exactly as it was given, even when empty;
        // the last line holds the absolute path.
        EXPECT_EQ(lignes.value(lignes.size() - 2), emplacement);
        const QString fichier = lignes.last();
        EXPECT_TRUE(QFileInfo(fichier).isAbsolute()) << fichier.toStdString();
        EXPECT_TRUE(fichier.endsWith(QStringLiteral("FILE.DDF"))) << fichier.toStdString();
    }

    const QString sansIndex = creerBase(QStringLiteral("sansindex"));
    // The dictionary files stay in place, so the opening passes the first check and stops at the
    // second.
    ASSERT_TRUE(QFile::remove(sansIndex + QStringLiteral("NOMINDEX.DDF")));
    boites.clear();
    EXPECT_EQ(ouvrir(QStringLiteral("SansIndex"), sansIndex), 11);
    ASSERT_EQ(textes().size(), 1);
    EXPECT_EQ(textes()[0], QStringLiteral("LIB_OuvrirBD ( SansIndex )\r\n\r\nNomIndex : inexistant / Not found\r\n\r\n")
                               + sansIndex + QStringLiteral("NOMINDEX.DDF"));

    // An index "file" that cannot be read.
    ASSERT_TRUE(QDir().mkdir(sansIndex + QStringLiteral("NOMINDEX.DDF")));
    boites.clear();
    // A folder now bears the file's name: it exists but cannot be read as a file. That gives 30000
    // with error 75 in the text, not the 11 of a missing file.
    EXPECT_EQ(ouvrir(QStringLiteral("SansIndex"), sansIndex), 30000);
    ASSERT_EQ(textes().size(), 1);
    EXPECT_EQ(textes()[0], QStringLiteral("LIB_OuvrirBD ( SansIndex )\r\n\r\nErreur / Error, NomIndex :  Error 75 (75)\r\n\r\n")
                               + sansIndex + QStringLiteral("NOMINDEX.DDF"));

    EXPECT_EQ(donnees().NbBD, 0);
    EXPECT_EQ(donnees().NbLoginsXQL, 0);   // no login was tried
}

TEST_F(Bases, ReducedModeNeedsNoIndexFileAndAsksForNothingElse)
{
    const QString dossier = creerBase(QStringLiteral("dos"));
    ASSERT_TRUE(QFile::remove(dossier + QStringLiteral("NOMINDEX.DDF")));
    // The third argument asks for the reduced mode and the last for read-only by default. The same
    // folder without its index file would answer 11 in the normal mode.
    ASSERT_EQ(ouvrir(QStringLiteral("Dos"), dossier, true, {}, {}, true), 0);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("DOS")).toBool(), true);
    // Read-only was asked for in the call above, but the reduced mode does not keep it; InfoKeys
    // passes the same last argument in the normal mode and gets true.
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("LECTURESEULPARDEFAUT")).toBool(), false);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBINDEX")).toInt(), 0);
    EXPECT_TRUE(ctx().BDOuverte);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Bases, IndexDictionaryComesFromTheEngineIndexFile)
{
    const QString dossier = creerBase(
        QStringLiteral("idx"),
        {QStringLiteral("CREATE TABLE VORUSA04 USING 'VORUSA04.MKD' (NOSTATION INTEGER(2), TACHE INTEGER(2), "
                        "PROJETDEV CHARACTER(8)) WITH INDEX (NOSTATION UNIQUE SEG, TACHE UNIQUE, PROJETDEV)")});
    // Lines without "_" (a header, a blank line) take no position.
    QByteArray index = lire(dossier + QStringLiteral("NOMINDEX.DDF"));
    // The header and the blank line are skipped, so the first key of the engine's file still lands
    // at position 0 and the added line comes last, at position 4.
    ecrire(dossier + QStringLiteral("NOMINDEX.DDF"), "Liste des index\r\n\r\n" + index + "LONGNOMINDEX_Z  A , B  \r\n");
    ASSERT_EQ(ouvrir(QStringLiteral("Idx"), dossier), 0);
    const BaseDonnees& bd = xLIB_BD();
    // The test's table, then the library's two other tables, then the added line.
    ASSERT_EQ(bd.NbIndex, 5);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NOMINDEX"), 0).toString(), QStringLiteral("VORUSA04_P"));
    // SEG ties NOSTATION to TACHE in one key, whose fields come back joined by a comma. PROJETDEV
    // is a key of its own and gets the next position.
    EXPECT_EQ(bd.champsIndex(0), QStringLiteral("NOSTATION, TACHE"));
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("nomindex"), 1).toString(), QStringLiteral("VORUSA04_1"));
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NOMINDEX"), 2).toString(), QStringLiteral("VORDES01_P"));
    // The name in the file is LONGNOMINDEX_Z; its first 12 characters come back. Its fields lose
    // their outer spaces but keep the one before the comma.
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NOMINDEX"), 4).toString(), QStringLiteral("LONGNOMINDEX"));
    EXPECT_EQ(bd.champsIndex(4), QStringLiteral("A , B"));
    // Positions run from 0 to NbIndex - 1, so 5 is one past the end and gives an empty text
    // without a failure.
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NOMINDEX"), 5).toString(), QString());
    // 60 is 5 entries of 12 characters, the same width to which the long name above was cut.
    EXPECT_EQ(bd.NomIndex.size(), 60);
}

TEST_F(Bases, MoreThanTheIndexLimitEndsTheProgram)
{
    const QString dossier = creerBase(QStringLiteral("trop"));
    QByteArray index;
    // The bound is included, which makes kNbIndexMax + 1 keys, one too many. The first line is
    // T0000000_P, ten characters filled to 14, then its field A.
    for (int n = 0; n <= kNbIndexMax; ++n)
        index += QStringLiteral("T%1_P").arg(n, 7, 10, QChar(u'0')).leftJustified(14).toLatin1() + "A\r\n";
    ecrire(dossier + QStringLiteral("NOMINDEX.DDF"), index);
    EXPECT_THROW(ouvrir(QStringLiteral("Trop"), dossier), rt::ProgramEnded);
    ASSERT_FALSE(textes().isEmpty());
    // The first box is the one checked, as ending the program may add others after it.
    EXPECT_EQ(textes()[0], QStringLiteral("LIB_OuvrirBD(Trop) NbCle >= MAX_IND_NBINDEX"));
    EXPECT_EQ(donnees().NbBD, 0);   // closed by the end
}

// A data file the engine finds damaged is named on the line under the statement, in full,
// whether the damage shows when the request opens (the file's header) or when it reads on.
TEST_F(Bases, ADamagedDataFileIsNamedUnderTheStatement)
{
    // One way of damaging the file. The first case spoils the header, so the request already fails
    // when it opens; the second keeps the beginning intact, so the failure comes while rows are
    // read.
    struct Degat {
        const char* nom;
        qint64 debut, taille;   // bytes overwritten; -1: the file cut at `debut`
    };
    for (const Degat d : {Degat{"header garbled", 0, 512}, Degat{"cut after its first pages", 8192, -1}}) {
        SCOPED_TRACE(d.nom);
        QStringList lignes;
        // A row takes 2 + 200 bytes, so 60 rows need at least 12120: more than the 8192 left by
        // the cut, which therefore loses rows. The letter follows the row number and starts again
        // at a after 26 rows.
        for (int i = 0; i < 60; ++i)
            lignes << QStringLiteral("(%1, '%2')").arg(i).arg(QString(180, QChar(u'a' + i % 26)));
        const QString dossier = creerBase(QString::fromLatin1(d.nom).replace(u' ', u'_'),
                                          {QStringLiteral("CREATE TABLE ABIME USING 'ABIME.MKD' (CLE INTEGER(2), "
                                                          "NOM CHARACTER(200)) WITH INDEX (CLE UNIQUE)"),
                                           QStringLiteral("INSERT INTO ABIME VALUES ") + lignes.join(u',')});
        {
            // The inner block closes the file, and so writes out its changes, before the engine
            // opens it.
            QFile f(dossier + QStringLiteral("ABIME.MKD"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            if (d.taille < 0)
                ASSERT_TRUE(f.resize(d.debut));
            else
                ASSERT_TRUE(f.seek(d.debut) && f.write(QByteArray(d.taille, 'x')) == d.taille);
        }
        // The database itself still opens with 0: the damage to a data file shows once a request
        // uses it.
        ASSERT_EQ(ouvrir(QStringLiteral("Abime"), dossier), 0);
        boites.clear();
        int16_t req = REQNULL;
        int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ABIME ORDER BY CLE"));
        // Stops at the first status other than 0. With the garbled header the opening has already
        // answered 30 and the loop does not run; with the cut file the reads go on until they
        // reach the missing part.
        for (int n = 0; statut == 0 && n < 60; ++n)
            statut = LIB_LireSQL(req, n == 0 ? SQL_PREMIER : SQL_SUIVANT);
        EXPECT_EQ(statut, 30);
        ASSERT_EQ(textes().size(), 1);
        const QStringList message = textes()[0].split(QStringLiteral("\r\n"));
        EXPECT_TRUE(message.first().startsWith(QStringLiteral("Statut = 30"))) << textes()[0].toStdString();
        // The statement is on the line before last and the file's absolute path on the last one,
        // so both are found by counting from the end.
        EXPECT_TRUE(message.value(message.size() - 2).contains(QStringLiteral("SELECT * FROM ABIME"))) << textes()[0].toStdString();
        EXPECT_EQ(message.last(), QFileInfo(dossier + QStringLiteral("ABIME.MKD")).absoluteFilePath());
        EXPECT_TRUE(lire(journalDuJour()).contains(QFileInfo(dossier + QStringLiteral("ABIME.MKD")).absoluteFilePath().toUtf8()));
        LIB_FermerSQL(req);
        // LIB_FermerBD takes its name by reference and needs a variable. The close matters because
        // the next round opens another folder under the same name.
        QString nom = QStringLiteral("Abime");
        LIB_FermerBD(nom);
    }
}

// A lock file the engine cannot open ends the program at once; the report names the file
// and the system's reason under the folder.
TEST_F(Bases, AnUnusableLockFileIsNamedWithItsReason)
{
    const QString dossier = creerBase(QStringLiteral("verrou"));
    // The file may or may not be there, so the result is not checked. It has to be gone before a
    // folder can take its name, which is what makes the engine's open fail.
    QFile::remove(dossier + QStringLiteral("XQL.LCK"));
    ASSERT_TRUE(QDir().mkpath(dossier + QStringLiteral("XQL.LCK")));
    // Unlike the missing files above, which give a status to the caller, this failure leaves
    // ouvrir() by ending the program.
    EXPECT_THROW(ouvrir(QStringLiteral("Verrou"), dossier), rt::ProgramEnded);
    ASSERT_EQ(textes().size(), 1);
    const QStringList message = textes()[0].split(QStringLiteral("\r\n"));
    EXPECT_TRUE(message.first().startsWith(QStringLiteral("Statut = 2103"))) << textes()[0].toStdString();
    EXPECT_EQ(message.value(message.size() - 2), dossier);
    // The last line joins the path and the system's reason with " : "; the folder has its own line
    // just before.
    EXPECT_EQ(message.last(), QDir(dossier).filePath(QStringLiteral("XQL.LCK")) + QStringLiteral(" : Is a directory"));
    EXPECT_TRUE(lire(journalDuJour()).contains("XQL.LCK : Is a directory"));
}

TEST_F(Bases, ExactlyTheIndexLimitOpens)
{
    const QString dossier = creerBase(QStringLiteral("limite"));
    // The library's own keys stay; made-up keys fill the rest.
    QByteArray index = lire(dossier + QStringLiteral("NOMINDEX.DDF"));
    // Each key line of the engine's file holds one underscore, so counting them gives the number
    // of keys already there. If there are 3, made-up keys 3 to kNbIndexMax - 1 bring the total to
    // the limit exactly, where one more would end the program.
    for (int n = static_cast<int>(index.count('_')); n < kNbIndexMax; ++n)
        index += QStringLiteral("T%1_P").arg(n, 7, 10, QChar(u'0')).leftJustified(14).toLatin1() + "A\r\n";
    ecrire(dossier + QStringLiteral("NOMINDEX.DDF"), index);
    ASSERT_EQ(ouvrir(QStringLiteral("Limite"), dossier), 0);
    EXPECT_EQ(xLIB_BD().NbIndex, kNbIndexMax);
}

TEST_F(Bases, RefusedLoginIsReportedWithoutItsPassword)
{
    const QString dossier = creerBase(QStringLiteral("secu"), {});
    // Security is switched on through a direct engine login, made while the user still needs no
    // password. The logout below then leaves no session open, so ouvrir() has to log in by itself.
    ASSERT_EQ(xql::XQLLogin(QStringLiteral("ADMIN1"), QString(), dossier, dossier, QString(), 0), 0);
    ASSERT_EQ(executer(QStringLiteral("SET SECURITY = Master9pw")), 0);
    ASSERT_EQ(xql::XQLLogout(), 0);

    const int16_t statut = ouvrir(QStringLiteral("Secu"), dossier, false, QStringLiteral("ADMIN1"),
                                  QStringLiteral("Mauvais7x"));
    EXPECT_GT(statut, 0);
    EXPECT_EQ(donnees().NbBD, 0);
    // One refusal gives one box, and its text and the journal must carry the same status number.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_OuvrirBD"));
    EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Statut = ") + QString::number(statut)));
    EXPECT_TRUE(textes()[0].endsWith(dossier));
    const QByteArray journal = lire(journalDuJour());
    EXPECT_TRUE(journal.contains("LIB_OuvrirBD / Statut = " + QByteArray::number(statut)));
    // The refused password is looked for in both places a report goes to, the day's journal and
    // the boxes.
    for (const QByteArray& tout : {journal, textes().join(u'|').toUtf8()})
        EXPECT_FALSE(tout.contains("Mauvais7x"));

    // The default login of the settings, when no user is given.
    reglage(QStringLiteral("UsagerParDefautBD"), QStringLiteral("ADMIN1"));
    reglage(QStringLiteral("MotDePasseParDefautBD"), QStringLiteral("Master9pw"));
    boites.clear();
    // No user is passed here, so the name and password come from the two settings, and the name
    // then shows under USAGER.
    ASSERT_EQ(ouvrir(QStringLiteral("Secu"), dossier), 0);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("USAGER")).toString(), QStringLiteral("ADMIN1"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

// Three databases opened A, B, C and closed in every order: after each close the current
// position names an open database, the engine's session is that database's, and each
// remaining database keeps its own index dictionary.
TEST_F(Bases, ThreeDatabasesCloseInAnyOrder)
{
    const std::array<QString, 3> noms = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    std::array<QString, 3> dossiers;
    for (size_t i = 0; i < 3; ++i)
        dossiers[i] = creerBaseAvecTable(noms[i]);
    // next_permutation gives all six orders only when it starts from the ascending one; it returns
    // false after 2, 1, 0 and ends the loop.
    std::array<int, 3> ordre = {0, 1, 2};
    do {
        SCOPED_TRACE(QStringLiteral("%1%2%3").arg(ordre[0]).arg(ordre[1]).arg(ordre[2]).toStdString());
        for (size_t i = 0; i < 3; ++i)
            ASSERT_EQ(ouvrir(noms[i], dossiers[i]), 0);
        EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 3);
        // An empty name makes LIB_SelectBD answer the current database without changing it. With a
        // name it selects that database and answers an empty text.
        QString vide;
        // The database opened last is the current one.
        EXPECT_EQ(LIB_SelectBD(vide), QStringLiteral("C"));
        EXPECT_TRUE(sessionVoit(QStringLiteral("TC")));
        for (size_t i = 0; i < 3; ++i) {
            QString nom = noms[i];
            EXPECT_EQ(LIB_SelectBD(nom), QString());
            EXPECT_EQ(LIB_SelectBD(vide), noms[i]);
            EXPECT_TRUE(xLIB_EstPervasive(-1));
            EXPECT_TRUE(sessionVoit(QStringLiteral("T") + noms[i]));
            // The opposite check: the session must not see the table of the following database.
            // For C, (2 + 1) % 3 is 0, so TA is tried. Without it, a session that saw every table
            // would pass.
            EXPECT_FALSE(sessionVoit(QStringLiteral("T") + noms[(i + 1) % 3]));
        }
        // The names still open, in the order of their positions. Closing one moves the later ones
        // down: once A is closed, B is at 0 and C at 1.
        QStringList ouvertes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (int i : ordre) {
            QString nom = noms[static_cast<size_t>(i)];
            LIB_FermerBD(nom);
            ouvertes.removeOne(noms[static_cast<size_t>(i)]);
            ASSERT_EQ(donnees().NbBD, ouvertes.size());
            for (qsizetype p = 0; p < ouvertes.size(); ++p) {
                const BaseDonnees& bd = xLIB_BD(static_cast<int16_t>(p));
                EXPECT_EQ(bd.NomBD, ouvertes[p]);
                // The index names must move with their database: a dictionary left behind at the
                // old position would show another table's key here.
                EXPECT_EQ(bd.nomIndex(0), QStringLiteral("T") + ouvertes[p] + QStringLiteral("_P"));
            }
            if (!ouvertes.isEmpty()) {
                const QString courante = LIB_SelectBD(vide);
                // Which database becomes current after a close is left open; it has to be one
                // still open, with the engine's session on it.
                EXPECT_TRUE(ouvertes.contains(courante));
                EXPECT_TRUE(sessionVoit(QStringLiteral("T") + courante));
            }
        }
        // Each round has closed its three databases by now, so the next can open three again
        // without meeting the limit.
        EXPECT_TRUE(boites.calls().isEmpty());
    } while (std::next_permutation(ordre.begin(), ordre.end()));
}

TEST_F(Bases, AFourthDatabaseIsRefusedBeforeAnyLogin)
{
    for (const char* nom : {"A", "B", "C"})
        ASSERT_EQ(ouvrir(QString::fromLatin1(nom), creerBase(QString::fromLatin1(nom))), 0);
    const QString d = creerBase(QStringLiteral("D"));
    EXPECT_EQ(ouvrir(QStringLiteral("D"), d), kStatutTropDeBD);
    // Still 3 after the fourth call: the refusal came before a login was attempted, so there is no
    // extra session to close.
    EXPECT_EQ(donnees().NbLoginsXQL, 3);
    EXPECT_EQ(donnees().NbBD, 3);
    ASSERT_EQ(textes().size(), 1);
    EXPECT_TRUE(textes()[0].endsWith(QStringLiteral("Trop de bases de données ouvertes (3 au plus)")));
}

TEST_F(Bases, ReopeningTheLastSelectedDatabaseMakesItCurrent)
{
    const QString a = creerBaseAvecTable(QStringLiteral("A"));
    const QString b = creerBaseAvecTable(QStringLiteral("B"));
    ASSERT_EQ(ouvrir(QStringLiteral("A"), a), 0);
    ASSERT_EQ(ouvrir(QStringLiteral("B"), b), 0);
    QString nomB = QStringLiteral("B");
    // B is closed while it is current, so the selection falls back to A.
    LIB_FermerBD(nomB);
    QString vide;
    EXPECT_EQ(LIB_SelectBD(vide), QStringLiteral("A"));
    EXPECT_TRUE(sessionVoit(QStringLiteral("TA")));
    // B was the last database selected by opening before its close. Opening it again under the
    // same name must still move both the current position and the engine's session, which the two
    // checks below test separately.
    ASSERT_EQ(ouvrir(QStringLiteral("B"), b), 0);
    EXPECT_EQ(LIB_SelectBD(vide), QStringLiteral("B"));
    EXPECT_TRUE(sessionVoit(QStringLiteral("TB")));
}

TEST_F(Bases, AnUnknownNameEndsTheProgram)
{
    ASSERT_EQ(ouvrir(QStringLiteral("A"), creerBase(QStringLiteral("A"))), 0);
    // The plus sign turns each lambda into a plain function pointer. Both then have one type,
    // which the list needs, as two lambdas never share one.
    for (auto appel : {+[](QString& n) { LIB_SelectBD(n); }, +[](QString& n) { LIB_FermerBD(n); }}) {
        boites.clear();
        // The first call ends the program; this clears that state so that the second can end it
        // again.
        xLIB_ReinitialiserFin();
        QString nom = QStringLiteral("a");   // names compare exactly
        EXPECT_THROW(appel(nom), rt::ProgramEnded);
        ASSERT_FALSE(boites.calls().isEmpty());
        EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("BD 'a' n'existe pas"));
        EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur"));
    }
}

TEST_F(Bases, InfoKeys)
{
    const QString dossier = creerBase(QStringLiteral("info"));
    ASSERT_EQ(ouvrir(QStringLiteral("Info"), dossier, false, {}, {}, true), 0);
    // A key and the answer expected for it, compared as QVariant, so false and an empty text are
    // distinct from no value.
    struct Cas {
        const char* cle;
        QVariant attendu;
    };
    // Keys are found in any mix of cases, as NBBD and nbbd show. The empty key gives an invalid
    // QVariant and no box, while an unknown key in the next loop gives the same value with a box.
    const Cas cas[] = {
        {"NBBD", 1},
        {"nbbd", 1},
        {"NbRequete", 3},   // the library's: field descriptions, code table, task row
        {"DESCRIPTION", QStringLiteral("Info")},
        {"DOS", false},
        {"CHEMINDICTIONNAIRE", dossier},
        {"ADONOMBD", QString()},
        {"ADONOMSERVEUR", QString()},
        {"USAGER", QString()},
        {"PARTAGER", false},
        {"NBINDEX", 3},
        {"NBREQLIB", 3},
        {"LECTURESEULPARDEFAUT", true},
        {"CODELOGICIEL", QString()},
        {"", QVariant()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_InfoBD(QString::fromLatin1(c.cle)), c.attendu) << c.cle;
    EXPECT_TRUE(boites.calls().isEmpty());

    for (const char* cle : {"fichieransi", "INCONNUE"}) {
        boites.clear();
        EXPECT_EQ(LIB_InfoBD(QString::fromLatin1(cle)), QVariant());
        ASSERT_EQ(boites.calls().size(), 1);
        // The key is repeated as it was typed, in lower case here, although the look-up ignores
        // case.
        EXPECT_EQ(boites.calls()[0].prompt, QString::fromLatin1(cle) + QStringLiteral(" : Invalide"));
        EXPECT_EQ(boites.calls()[0].title, QStringLiteral("LIB_InfoBD"));
    }
    EXPECT_FALSE(QFile::exists(windows() + QStringLiteral("/VORAINFO.LOG")));
}

TEST_F(Bases, ExportSharesTheSession)
{
    const QString dossier = creerBase(QStringLiteral("exp"));
    ASSERT_EQ(ouvrir(QStringLiteral("Exp"), dossier), 0);
    const BaseDonnees& bd = xLIB_BD();
    // The text is the session number, the name, then the folder twice, separated by a comma and a
    // space.
    EXPECT_EQ(LIB_ExporterBD(), QString::number(bd.IdSession) + QStringLiteral(", Exp, ") + dossier + QStringLiteral(", ")
                                    + dossier);
    // The argument works both ways: it goes in as a number and comes back as the session.
    int16_t valeur = 0;
    EXPECT_EQ(xLIB_PartagerBD(valeur), 0);
    EXPECT_EQ(valeur, bd.IdSession);

    // With no session the share is refused: a fatal report.
    ASSERT_EQ(xql::XQLLogout(), 0);
    // A value of its own, so that the 2 at the end of the report can be traced to what the caller
    // passed.
    valeur = 2;
    EXPECT_THROW(xLIB_PartagerBD(valeur), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / xLIB_PartagerBD : BD(Exp)"));
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(QStringLiteral("NbSessionPartager = 2")));
}

TEST_F(Bases, AnotherSoftwaresDatabaseFromTheInstallationFile)
{
    const QString dossier = creerBase(QStringLiteral("autre"), {}, {QStringLiteral("GES"), QStringLiteral("BAT")});
    ctx().RepertoireInstallation = racine.path() + u'/';
    // The program's own catalogue and the other software's, in the user's language.
    QDir().mkpath(racine.filePath(QStringLiteral("prog")));
    // The two catalogues differ by their letter: entry 7 reads G7 in one and A7 in the other, so
    // Entete(7) tells which is loaded.
    ecrire(racine.filePath(QStringLiteral("prog/GESWIN50.FRA")), test::catalogueNumerote(QStringLiteral("G"), 10));
    ecrire(racine.filePath(QStringLiteral("app/BATWIN50.FRA")), test::catalogueNumerote(QStringLiteral("A"), 10));
    ctx().BaseCatalogueApplication = racine.filePath(QStringLiteral("app/BATWIN50"));
    ctx().PrefixeProduit = QStringLiteral("BAT");
    // The keys begin with the software code. Both folders are written without their final slash,
    // while the paths checked below have one: the opening adds it.
    ecrire(racine.filePath(QStringLiteral("VORAINST.FIC")),
           ("[VORAINST]\r\nGESInstallDonneesAutreLog=" + dossier.chopped(1) + "\r\nGESInstallExeAutreLog=" +
            racine.filePath(QStringLiteral("prog")) + "\r\n")
               .toUtf8());
    // The file has no entry for PAI, so the answer is -1 and no database is opened.
    EXPECT_EQ(LIB_OuvrirBDAutreLogiciel(QStringLiteral("Paie"), QStringLiteral("PAI"), true), -1);
    EXPECT_EQ(donnees().NbBD, 0);

    ASSERT_EQ(LIB_OuvrirBDAutreLogiciel(QStringLiteral("Gestion"), QStringLiteral("GES"), true), 0);
    const BaseDonnees& bd = xLIB_BD();
    EXPECT_EQ(bd.NomBD, QStringLiteral("Gestion"));
    EXPECT_EQ(bd.Emplacement, dossier);
    EXPECT_EQ(bd.CheminDonnees, dossier);
    EXPECT_EQ(bd.CodeLogiciel, QStringLiteral("GES"));
    EXPECT_EQ(bd.CheminLogiciel, racine.filePath(QStringLiteral("prog")) + u'/');
    EXPECT_TRUE(bd.LectureSeulParDefaut);
    // Opening with true as the last argument changes the program's context as well as the
    // database's record: the prefix goes from BAT to GES and the catalogue follows.
    EXPECT_EQ(ctx().PrefixeProduit, QStringLiteral("GES"));
    EXPECT_EQ(Entete(7), QStringLiteral("G7"));   // the other software's catalogue

    // A database without a software code after one with: the program's own prefix and catalogue.
    ASSERT_EQ(LIB_OuvrirBDAutreLogiciel(QStringLiteral("Gestion2"), QStringLiteral("GES"), false), 0);
    // The same GES entry is read from the installation file, but with false the record keeps
    // neither code nor path.
    EXPECT_EQ(xLIB_BD().CodeLogiciel, QString());
    EXPECT_EQ(xLIB_BD().CheminLogiciel, QString());
    // The prefix must come back by itself: the previous opening left it at GES, and a later
    // look-up would otherwise use the other software's texts.
    EXPECT_EQ(ctx().PrefixeProduit, QStringLiteral("BAT"));
    EXPECT_EQ(Entete(7), QStringLiteral("A7"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST(RegistreLogiciels, LookUpRemoveAndSet)
{
    reinitialiserDonnees();
    // One call on a given list: the answer expected and the list it leaves behind.
    struct Cas {
        const char* liste;
        const char* code;
        int16_t mode;
        const char* reponse;
        const char* listeApres;
    };
    // The list is a run of entries, a three-letter code and one digit: PAI2GES5 holds PAI with 2
    // and GES with 5. Mode -1 looks up and answers GES5, or the bare code when it is absent; 0 and
    // 1 remove the entry; 7 adds GES7 and 9 turns GES5 into GES9. 10 does not fit one digit and
    // changes nothing.
    const Cas cas[] = {
        {"", "GES", -1, "GES", ""},
        {"PAI2GES5", "GES", -1, "GES5", "PAI2GES5"},
        {"PAI2GES5", "GES", 0, "", "PAI2"},
        {"PAI2GES5", "PAI", 1, "", "GES5"},
        {"PAI2", "GES", 7, "", "PAI2GES7"},
        {"PAI2GES5", "GES", 9, "", "PAI2GES9"},
        {"PAI2", "GES", 0, "", "PAI2"},
        {"PAI2", "GES", 10, "", "PAI2"},
    };
    for (const Cas& c : cas) {
        donnees().ListeCodesLogiciel = QString::fromLatin1(c.liste);
        EXPECT_EQ(xLIB_TraduireCodeLogiciel(QString::fromLatin1(c.code), c.mode), QString::fromLatin1(c.reponse))
            << c.liste << " " << c.code << " " << c.mode;
        EXPECT_EQ(donnees().ListeCodesLogiciel, QString::fromLatin1(c.listeApres)) << c.liste << " " << c.mode;
    }
    // The list lives in the shared data, so it is reset here for the tests that follow.
    reinitialiserDonnees();
}

TEST(StationTache, KnownOnlyForNumbersAboveZeroOutsideSystemModules)
{
    struct Cas {
        const char* station;
        const char* tache;
        bool systeme;
        bool connues;
    };
    // Station and task must both be numbers above zero: an empty text, letters, 0 or -4 is enough
    // to answer false, and so is a number too large for 32 bits. The second case has valid numbers
    // and fails on the system module alone.
    const Cas cas[] = {
        {"12", "3", false, true},  {"12", "3", true, false}, {"0", "3", false, false}, {"12", "", false, false},
        {"", "", false, false},    {"-4", "3", false, false}, {"abc", "3", false, false},
        {"99999999999999", "1", false, false},
    };
    for (const Cas& c : cas) {
        // The context is shared and is reset for each case, so no station or task remains from the
        // one before.
        reinitialiserContexte();
        ctx().NoStation = QString::fromLatin1(c.station);
        ctx().NoTache = QString::fromLatin1(c.tache);
        ctx().ModuleSysteme = c.systeme;
        EXPECT_EQ(xLIB_StationTacheConnues(), c.connues) << c.station << "/" << c.tache;
    }
    reinitialiserContexte();
}

TEST_F(Bases, LocalEngineIsReadFromTheEngineKind)
{
    moteur(true);
    struct Cas {
        const char* type;
        bool local;
    };
    // The word local is recognised in either case and at the end of a longer text; an empty kind
    // is not local.
    const Cas cas[] = {{"Moteur local", true}, {"W32C LOCAL", true}, {"NTSV serveur", false}, {"", false}};
    for (const Cas& c : cas) {
        ctx().TypeMoteurBD = QString::fromUtf8(c.type);
        EXPECT_EQ(xLIB_EstMoteurLocal(), c.local) << c.type;
    }
    ctx().TypeMoteurBD = QStringLiteral("local");
    // The kind still says local, but with the engine switched off the answer is false: both
    // conditions are needed.
    moteur(false);
    EXPECT_FALSE(xLIB_EstMoteurLocal());
}

TEST_F(Bases, ALocationWithSemicolonsIsAServerDatabase)
{
    // Even in the reduced mode, and with no dictionary file to look for: until the server
    // layer is there its login answers as a failed connection.
    for (bool dos : {false, true}) {
        boites.clear();
        // Status 12, not the 11 of a missing FILE.DDF, shows that the semicolons are recognised
        // before a dictionary is looked for. The reduced mode does not change this.
        EXPECT_EQ(ouvrir(QStringLiteral("Srv"), QStringLiteral("C:\\donnees ; Catalogue ; serveur"), dos,
                         QStringLiteral("sa"), QStringLiteral("Motdepasse1")),
                  12);
        EXPECT_EQ(donnees().NbBD, 0);
        EXPECT_EQ(donnees().NbLoginsXQL, 0);
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_TRUE(boites.calls()[0].prompt.startsWith(QStringLiteral("Statut = 12")));
        // The password is passed to the login but must stay out of the box, and out of the journal
        // checked after both rounds.
        EXPECT_FALSE(boites.calls()[0].prompt.contains(QStringLiteral("Motdepasse1")));
    }
    EXPECT_FALSE(lire(journalDuJour()).contains("Motdepasse1"));
}

TEST_F(Bases, OpeningResetsTheDataLayersSwitches)
{
    // A reference to the shared data, so the checks after the opening read the values it has just
    // set.
    DonneesBD& d = donnees();
    // Both switches are set against their expected values first; otherwise the checks would pass
    // even if the opening left them alone.
    d.TraceActive = true;
    d.TransactionEnCours = true;
    ASSERT_EQ(ouvrir(QStringLiteral("A"), creerBase(QStringLiteral("A"))), 0);
    EXPECT_FALSE(d.TraceActive);
    EXPECT_FALSE(d.TransactionEnCours);
    EXPECT_TRUE(d.VerifierRequetes && d.VerifierOrderBy && d.VerifierOuverture);
    EXPECT_TRUE(ctx().BDOuverte);
    EXPECT_EQ(d.RepertoireJournal, racine.filePath(QStringLiteral("app/JRN")) + u'/');
    EXPECT_EQ(d.NbEssai, 20);
}
