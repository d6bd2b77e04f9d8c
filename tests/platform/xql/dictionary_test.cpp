// The database folder: FILE.DDF catalogue, NOMINDEX.DDF, data files named by their location,
// files swapped under the engine, security.
#include "xqltest.h"

#include <QDir>
#include <QFile>

using namespace xqltest;
using namespace xql;

namespace {

// Adds to the base fixture a direct look at the folder on disk, so a test can compare what the
// engine answers with what the files hold. The tests also remove and rename files through path()
// while the session is open.
class Folder : public Database {
protected:
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // Returns the raw bytes, so the CRLF line ends and the padding of names to 14 columns count in
    // comparisons. A file that cannot be opened gives the word "missing", which keeps an absent
    // file apart from an empty one: after DROP TABLE the file must be there with nothing in it.
    QByteArray indexFile() const
    {
        QFile f(path("NOMINDEX.DDF"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
};

TEST_F(Folder, LoginNeedsTheDictionary)
{
    QTemporaryDir empty;
    EXPECT_EQ(XQLLogin("", "", empty.path(), empty.path(), "", 0), kFileNotFound);
    // A folder that does not exist answers the same status as one that exists without a
    // dictionary.
    EXPECT_EQ(XQLLogin("", "", empty.path() + "/nowhere", "", "", 0), kFileNotFound);
    int16_t session = -1;
    ASSERT_EQ(xGetSessionID(session), 0);   // the fixture's session is still current
    EXPECT_EQ(xPutSessionID(-1), kNoSession);
    EXPECT_EQ(xPutSessionID(session), 0);
}

TEST_F(Folder, SessionsSwitchAndLogout)
{
    int16_t first = -1, second = -1;
    ASSERT_EQ(xGetSessionID(first), 0);
    // A second login on the same folder opens a session of its own and makes it current; the first
    // stays open and can be put back by its number. The cursor below therefore belongs to the
    // second session and ends with it.
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    ASSERT_EQ(xGetSessionID(second), 0);
    EXPECT_NE(first, second);
    int32_t shared = 0;
    ASSERT_EQ(xShareSessionID(shared), 0);
    EXPECT_EQ(shared, second);
    int16_t cursor = -1;
    ASSERT_EQ(XQLCursor(cursor), 0);
    ASSERT_EQ(XQLLogout(), 0);                  // closes the second session and its cursors
    EXPECT_EQ(XQLFree(cursor), kBadCursor);
    EXPECT_EQ(XQLCursor(cursor), kNoSession);   // no current session until one is put
    ASSERT_EQ(xPutSessionID(first), 0);
    EXPECT_EQ(XQLCursor(cursor), 0);
    EXPECT_EQ(xPutSessionID(second), kNoSession);
}

TEST_F(Folder, TablesAreTheirDataFilesAndIndexesAreListed)
{
    // SEG joins a column to the one after it in the same index. The three columns thus make two
    // indexes: number 0 on NOSTATION and TACHE, listed as VORUSA04_P, and number 1 on PROJETDEV,
    // listed as VORUSA04_1.
    ASSERT_EQ(run("CREATE TABLE VORUSA04 USING 'VORUSA04.MKD' (NOSTATION INTEGER(2), TACHE INTEGER(2), PROJETDEV CHARACTER(8)) "
                  "WITH INDEX (NOSTATION UNIQUE SEG, TACHE UNIQUE, PROJETDEV)"), 0);
    EXPECT_TRUE(QFile::exists(path("VORUSA04.MKD")));
    ASSERT_EQ(run("CREATE UNIQUE INDEX VORUSA04_X ON VORUSA04 (PROJETDEV MOD, TACHE) 'MINACCEN.ALT'"), 0);
    EXPECT_EQ(indexFile(), QByteArray("VORUSA04_P    NOSTATION, TACHE\r\n"
                                      "VORUSA04_1    PROJETDEV\r\n"
                                      "VORUSA04_X    PROJETDEV, TACHE\r\n"));
    ASSERT_EQ(run("DROP INDEX VORUSA04.VORUSA04_1"), 0);
    EXPECT_EQ(indexFile(), QByteArray("VORUSA04_P    NOSTATION, TACHE\r\n"
                                      "VORUSA04_X    PROJETDEV, TACHE\r\n"));
    ASSERT_EQ(run("INSERT INTO VORUSA04 VALUES (1, 1, 'A'), (1, 2, 'B')"), 0);
    EXPECT_EQ(run("INSERT INTO VORUSA04 VALUES (1, 3, 'A')"), 0);             // the dropped index no longer binds
    // Each refused row breaks one index only, so the status can be traced to it. Here (2, 1) is
    // new to the primary key but the pair ('A', 1) is taken by the first row; in the next insert
    // ('C', 2) is new but (1, 2) is taken.
    EXPECT_EQ(run("INSERT INTO VORUSA04 VALUES (2, 1, 'A')"), kDuplicateKey);   // VORUSA04_X
    EXPECT_EQ(run("INSERT INTO VORUSA04 VALUES (1, 2, 'C')"), kDuplicateKey);   // VORUSA04_P

    Query files("SELECT X$File.Xf$Name, X$File.Xf$ID, X$File.Xf$Loc FROM x$File ");
    ASSERT_EQ(files.status, 0);
    EXPECT_TRUE(files.all(20).contains("VORUSA04"));
    Query fields("SELECT * FROM X$FIELD WHERE XE$FILE = @NOFICHIER ORDER BY XE$FILE,XE$ID");
    ASSERT_EQ(fields.status, 0);
    Query id("SELECT Xf$Id FROM X$File WHERE Xf$Name = 'VORUSA04'");
    QByteArray idRec;
    ASSERT_EQ(id.fetch(1, idRec), 0);
    // The statement was accepted with @NOFICHIER still open; the value must be given before the
    // first fetch. It is passed as text, though the id comes out of the record as a 16-bit
    // little-endian integer.
    ASSERT_EQ(fields.subst({"NOFICHIER"}, {QString::number(qFromLittleEndian<qint16>(idRec.constData()))}), 0);
    QStringList names;
    QByteArray r;
    // Operation 1 reads the first record and 2 the next, until a non-zero status ends the loop.
    // The name takes 20 bytes from byte 4, the type byte 24, the offset bytes 25-26 and the size
    // bytes 27-28. PROJETDEV follows two 2-byte integers, hence offset 4 and size 8.
    for (int st = fields.fetch(1, r); st == 0; st = fields.fetch(2, r))
        names << QString::fromLatin1(r.mid(4, 20)).trimmed() + ":" + QString::number(r[24]) + ":"
                     + QString::number(qFromLittleEndian<qint16>(r.constData() + 25)) + ":"
                     + QString::number(qFromLittleEndian<qint16>(r.constData() + 27));
    EXPECT_EQ(names, QStringList({"NOSTATION:1:0:2", "TACHE:1:2:2", "PROJETDEV:0:4:8"}));   // name:type:offset:size
    Query index("SELECT * FROM X$INDEX WHERE XI$FILE = @NOFICHIER ORDER BY XI$FILE, XI$NUMBER");
    ASSERT_EQ(index.subst({"NOFICHIER"}, {QString::number(qFromLittleEndian<qint16>(idRec.constData()))}), 0);
    EXPECT_EQ(index.all().size(), 4);   // two parts of the primary key, two of VORUSA04_X

    ASSERT_EQ(run("DROP TABLE VORUSA04"), 0);
    EXPECT_FALSE(QFile::exists(path("VORUSA04.MKD")));
    EXPECT_EQ(indexFile(), QByteArray());
    EXPECT_EQ(run("SELECT * FROM VORUSA04"), kTableNotFound);
}

// An index made by WITH INDEX has no name of its own: USING n IN DICTIONARY gives index n the
// name of a stored index statement, checked against its fields.
TEST_F(Folder, AnIndexMadeWithTheTableTakesItsNameInTheDictionary)
{
    // Index 0 is on A and index 1 on B and C together; the cases below refer to them by these
    // numbers.
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2), B CHARACTER(4), C CHARACTER(4)) "
                  "WITH INDEX (A UNIQUE, B SEG, C)"), 0);
    ASSERT_EQ(run("CREATE TABLE U USING 'U.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES (1, 'b', 'z'), (2, 'a', 'y')"), 0);
    struct Cas {
        const char* sql;
        int16_t status;
    };
    // The cases run in order on one dictionary: the sixth fails only because the first has already
    // given the name T_X1, although U does have an index 0 on A. The fields must match in full and
    // in order, so (B) and (C, B) are both refused for index 1. T has no index 2, and without IN
    // DICTIONARY the USING form is a syntax error.
    for (const Cas& c : {Cas{"CREATE INDEX T_X1 USING 1 IN DICTIONARY ON T (B, C)", kOk},
                         Cas{"CREATE UNIQUE INDEX T_P USING 0 IN DICTIONARY ON T (A)", kOk},   // the name it has
                         Cas{"CREATE INDEX T_X2 USING 1 IN DICTIONARY ON T (B)", kIndexNotFound},
                         Cas{"CREATE INDEX T_X2 USING 1 IN DICTIONARY ON T (C, B)", kIndexNotFound},
                         Cas{"CREATE INDEX T_X2 USING 2 IN DICTIONARY ON T (A)", kIndexNotFound},
                         Cas{"CREATE INDEX T_X1 USING 0 IN DICTIONARY ON U (A)", kTableExists},
                         Cas{"CREATE INDEX T_X2 USING 1 ON T (B, C)", kBadSyntax}}) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(run(c.sql), c.status);
    }
    // The five refused statements leave no trace: index 1 of T carries the name from the first
    // case, and U_P keeps its own.
    EXPECT_EQ(indexFile(), QByteArray("T_P           A\r\n"
                                      "T_X1          B, C\r\n"
                                      "U_P           A\r\n"));
    EXPECT_EQ(run("INSERT INTO T VALUES (1, 'c', 'x')"), kDuplicateKey);   // T_P still binds
}

TEST_F(Folder, CreateOverAnExistingFileAndDictionaryOnlyChanges)
{
    QFile stray(path("T1.MKD"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // Even an empty file in the way is enough for a refusal; CREATE TABLE does not take it over.
    EXPECT_EQ(run("CREATE TABLE T1 USING 'T1.MKD' (A INTEGER(2))"), kFileExists);
    ASSERT_EQ(run("CREATE TABLE yLOGVOR USING 'VORV1201' (FILLER CHARACTER(5))"), 0);
    // Only the location in the catalogue changes: VORV1201 is neither renamed nor removed, which
    // is why it can still be found after the DROP at the end.
    ASSERT_EQ(run("ALTER TABLE yLOGVOR IN DICTIONARY USING 'VORV1305'"), 0);
    Query loc("SELECT Xf$Loc FROM X$File WHERE Xf$Name = 'yLOGVOR'");
    EXPECT_EQ(loc.all(), QStringList({"VORV1305"}));
    EXPECT_EQ(run("ALTER TABLE yLOGVOR IN DICTIONARY USING '/etc/passwd'"), kInvalidFileName);
    ASSERT_EQ(run("DROP TABLE yLOGVOR IN DICTIONARY"), 0);
    EXPECT_TRUE(QFile::exists(path("VORV1201")));   // the dictionary entry went, the file stays
}

TEST_F(Folder, DataFilesSwappedUnderTheEngineAreSeen)
{
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("CREATE TABLE RECTABLE USING 'RECT.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES (1), (2)"), 0);
    // The rows are chosen to tell the files apart: three instead of two, and a 7 that T never
    // held. The duplicate refused after the swap can then only come from the index inside the new
    // file.
    ASSERT_EQ(run("INSERT INTO RECTABLE VALUES (7), (8), (9)"), 0);
    Query before("SELECT A FROM T ORDER BY A");
    ASSERT_EQ(before.all().size(), 2);

    // The rebuild's last step: the copy's file takes the table's file name.
    ASSERT_TRUE(QFile::remove(path("T.MKD")));
    // QFile::rename does not overwrite an existing target, so T.MKD had to be removed first. The
    // engine is told nothing of either step.
    ASSERT_TRUE(QFile::rename(path("RECT.MKD"), path("T.MKD")));
    Query after("SELECT A FROM T ORDER BY A");
    ASSERT_EQ(after.status, 0);
    EXPECT_EQ(after.all().size(), 3);
    EXPECT_EQ(before.all().size(), 3);   // a cursor opened before the swap reads the new file too
    EXPECT_EQ(run("INSERT INTO T VALUES (7)"), kDuplicateKey);   // the new file's own index
    // RECTABLE is still in the dictionary but its file has moved away, so the answer is a missing
    // file and not a missing table.
    EXPECT_EQ(run("SELECT * FROM RECTABLE"), kFileNotFound);

    ASSERT_TRUE(QFile::remove(path("T.MKD")));
    EXPECT_EQ(run("SELECT * FROM T"), kFileNotFound);
    EXPECT_EQ(run("INSERT INTO T VALUES (1)"), kFileNotFound);
    // The .TAB renewal: DROP and CREATE make a new empty file, which is then swapped back.
    ASSERT_EQ(run("DROP TABLE T"), 0);
    // The DROP went through although T.MKD was already gone, and it freed the name for this
    // statement. A count of 0 shows that no row of the earlier files comes back.
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    EXPECT_EQ(Query("SELECT A FROM T").all().size(), 0);
}

TEST_F(Folder, ATransactionWritingToAFileRemovedMeanwhileIsNotCommitted)
{
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES (1)"), 0);
    ASSERT_TRUE(QFile::remove(path("T.MKD")));
    EXPECT_EQ(run("INSERT INTO T VALUES (2)"), 0);   // the transaction keeps the file it holds
    EXPECT_EQ(run("COMMIT WORK"), kFileNotFound);    // its rows would go with the file
    // The refused commit also ends the hold on the removed file: the same session now looks for
    // T.MKD by name and does not find it.
    EXPECT_EQ(run("SELECT * FROM T"), kFileNotFound);
    // A file still in its place commits as always.
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES (2)"), 0);
    EXPECT_EQ(run("COMMIT WORK"), 0);
    EXPECT_EQ(Query("SELECT A FROM T").all().size(), 2);
}

TEST_F(Folder, ManyTablesInTurnStayReachable)
{
    for (int i = 0; i < 14; ++i) {
        ASSERT_EQ(run(QString("CREATE TABLE M%1 (A INTEGER(2))").arg(i)), 0);
        // arg() replaces both %1 at once, so table M3 holds the single value 3 and each fetched
        // value tells which table it came from.
        ASSERT_EQ(run(QString("INSERT INTO M%1 VALUES (%1)").arg(i)), 0);
    }
    std::vector<std::unique_ptr<Query>> open;
    for (int i = 0; i < 14; ++i)
        open.push_back(std::make_unique<Query>(QString("SELECT A FROM M%1").arg(i)));
    // All 14 cursors stay open together. The second round comes back to M0 after the 13 other
    // tables were read, so a cursor must still reach its own table however many were used in
    // between.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 14; ++i) {
            QByteArray r;
            ASSERT_EQ(open[i]->fetch(1, r), 0) << i;
            EXPECT_EQ(qFromLittleEndian<qint16>(r.constData()), i);
        }
}

TEST_F(Folder, SecurityIsEnforcedAtLogin)
{
    XQLStop();
    ASSERT_EQ(XQLLogin("ADMIN1", "", folder, folder, "", 0), 0);
    EXPECT_EQ(run("GRANT LOGIN TO LECT1 : secret IN GROUP LECTURE"), kAccessDenied);   // security is off
    // From here on logins are checked. The statement also adds X$User to the catalogue, and ADMIN1
    // now needs this password.
    ASSERT_EQ(run("SET SECURITY = Master9pw"), 0);
    EXPECT_EQ(Query("SELECT * FROM X$File WHERE Xf$Name = 'X$User'").all().size(), 1);
    ASSERT_EQ(run("GRANT LOGIN TO LECT1 : secret IN GROUP LECTURE"), 0);
    Query users("SELECT Xu$Password FROM X$User");
    for (const QString& stored : users.all())
        EXPECT_FALSE(stored.contains("secret") || stored.contains("Master9pw"));   // only salted hashes
    XQLStop();
    EXPECT_EQ(XQLLogin("ADMIN1", "wrong", folder, folder, "", 0), kBadLogin);
    EXPECT_EQ(XQLLogin("NOBODY", "secret", folder, folder, "", 0), kBadLogin);
    // A wrong password, an unknown name and no name at all get the same status, so the answer does
    // not tell which part was wrong.
    EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), kBadLogin);
    // The login name is matched without regard to case: LECT1 was granted, lect1 gets in.
    ASSERT_EQ(XQLLogin("lect1", "secret", folder, folder, "", 0), 0);
    EXPECT_EQ(run("SELECT * FROM X$File"), 0);
    EXPECT_EQ(run("CREATE TABLE T1 (A INTEGER(2))"), kAccessDenied);   // the group LECTURE only reads
    EXPECT_EQ(run("GRANT LOGIN TO LECT2 : x IN GROUP LECTURE"), kAccessDenied);   // not the master
    EXPECT_EQ(run("SET SECURITY = NULL"), kAccessDenied);
    XQLStop();
    ASSERT_EQ(XQLLogin("ADMIN1", "Master9pw", folder, folder, "", 0), 0);
    ASSERT_EQ(run("GRANT LOGIN TO LECT3 : 9a.b-c!d IN GROUP LECTURE"), 0);   // a password as written
    ASSERT_EQ(run("REVOKE LOGIN FROM LECT1"), 0);
    // This refused login leaves the session of ADMIN1 current, since the CREATE TABLE that follows
    // still runs with its rights.
    EXPECT_EQ(XQLLogin("LECT1", "secret", folder, folder, "", 0), kBadLogin);
    ASSERT_EQ(run("CREATE TABLE T1 (A INTEGER(2))"), 0);
    XQLStop();
    ASSERT_EQ(XQLLogin("LECT3", "9a.b-c!d", folder, folder, "", 0), 0);
    EXPECT_EQ(run("SET OPENMODE = NORMAL"), 0);
    EXPECT_EQ(run("INSERT INTO T1 VALUES (1)"), kAccessDenied);
    Query t1("SELECT * FROM T1");
    int32_t one = 1, one2 = 1;
    // Rights hold for a record inserted through a cursor as well as for an SQL INSERT, even when
    // the cursor was opened by a permitted SELECT. The explicit length 4 is needed because the
    // bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(xInsert(t1.cursor, one, "T1", one2, QByteArray("\x02\x00\x01\x00", 4)), kAccessDenied);
    XQLStop();
    ASSERT_EQ(XQLLogin("ADMIN1", "Master9pw", folder, folder, "", 0), 0);
    ASSERT_EQ(run("SET SECURITY = NULL"), 0);
    XQLStop();
    EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
}

TEST_F(Folder, VersionRecord)
{
    QByteArray record(22, '\0');
    record.replace(0, 4, "XVER");
    ASSERT_EQ(XQLVersion(record), 0);
    EXPECT_EQ(record.left(4), "XVER");
    // Integers in the record are 16-bit little-endian: its length, 22, at byte 4, the first two
    // version numbers at bytes 12 and 14, and the four-letter code at byte 18.
    EXPECT_EQ(qFromLittleEndian<qint16>(record.constData() + 4), 22);
    EXPECT_EQ(qFromLittleEndian<qint16>(record.constData() + 6), 2);
    EXPECT_EQ(qFromLittleEndian<qint16>(record.constData() + 12), 7);
    EXPECT_EQ(record.mid(18, 4), "NTSV");
    SetEngineVersion(8, 1, 2, "W32C");
    ASSERT_EQ(XQLVersion(record), 0);
    EXPECT_EQ(qFromLittleEndian<qint16>(record.constData() + 12), 8);
    EXPECT_EQ(qFromLittleEndian<qint16>(record.constData() + 14), 1);
    EXPECT_EQ(record.mid(18, 4), "W32C");
    // The version is set without naming a session, so the values checked in the first half are put
    // back for whatever runs next in the same process.
    SetEngineVersion(7, 0, 0, "NTSV");
}

} // namespace
