// Statements through the XQL calls: describe, navigation, restrictions, joins, substitution.
#include "xqltest.h"

#include "xql/convert.h"
#include "xql/fieldtypes.h"

using namespace xqltest;
using namespace xql;

namespace {

// Two tables: CLIENT (code, name, date, flag, amount) and ORDERS (client code, number).
class Tables : public Database {
protected:
    // The base SetUp runs first because every statement here needs the session and folder it
    // prepares. Each test then starts from the same four clients and three orders, and the
    // expected lists below are worked out from these values, so a changed row means rechecking
    // them.
    void SetUp() override
    {
        Database::SetUp();
        ASSERT_EQ(run("CREATE TABLE CLIENT USING 'CLIENT.MKD' (CODE CHARACTER(4), NOM CHARACTER(10), NAISS DATE(4), "
                      "ACTIF LOGICAL(1), SOLDE DECIMAL(5,2), HEURE TIME(4)) WITH INDEX (CODE UNIQUE)"), 0);
        // Gives an index that starts with NOM, with CODE after it to settle equal names. The
        // navigation test orders by these two columns, and a later test names this index itself in
        // ORDER BY.
        ASSERT_EQ(run("CREATE INDEX CLIENT_NOM ON CLIENT (NOM, CODE)"), 0);
        ASSERT_EQ(run("CREATE TABLE ORDERS USING 'ORDERS.MKD' (CLI CHARACTER(4), NUM INTEGER(4))"), 0);
        // Literal forms are mixed on purpose for the restriction tests: bare and quoted logicals,
        // a number in quotes, a zero date. 'durand' is the one name in lower case, so a byte-wise
        // sort puts it last and BEGINS WITH 'Du' passes it by.
        const char* rows[] = {
            "('C1', 'Dupont', '02/29/2024', TRUE, -12.50, '08:30:00')",
            "('C2', 'durand', '12/31/1999', FALSE, 100, '23:59:59')",
            "('C3', 'Dupuis', '00/00/0000', 'true', '7.25', '00:00:00')",
            "('C4', 'Martin', '01/15/2000', 'False', 0, '12:00:00')",
        };
        for (const char* r : rows)
            ASSERT_EQ(run(QString("INSERT INTO CLIENT (CODE, NOM, NAISS, ACTIF, SOLDE, HEURE) VALUES ") + r), 0) << r;
        // C1 has two orders, C3 one, C2 and C4 none, which lets the joins show a repeated row, a
        // single match and a missing match.
        ASSERT_EQ(run("INSERT INTO ORDERS VALUES ('C1', 10), ('C1', 11), ('C3', 30)"), 0);
    }
};

// What XQLDescribe reports for one column. The zeros matter because a refused call may leave them
// as they are.
struct Described {
    int16_t type = 0;
    int32_t size = 0, dec = 0, display = 0;
    QString name;
};

// Asks for columns 1, 2, 3 and so on until a call answers something other than 0, and hands that
// status back in last. Callers can then tell the normal end, kBadColumnPosition one past the last
// column, from another failure that cut the list short.
std::vector<Described> describeAll(int16_t cursor, int16_t& last)
{
    std::vector<Described> out;
    for (int16_t pos = 1;; ++pos) {
        Described d;
        // Set again for each column, so that nothing a call leaves in it can shorten the next
        // name.
        int32_t nameLength = 255;
        last = XQLDescribe(cursor, pos, d.type, d.size, d.dec, d.display, nameLength, d.name);
        if (last != 0)
            return out;
        out.push_back(d);
    }
}

TEST_F(Tables, DescribeSelectStar)
{
    Query q("SELECT * FROM CLIENT ORDER BY CODE");
    ASSERT_EQ(q.status, 0);
    int16_t last = 0;
    const auto cols = describeAll(q.cursor, last);
    EXPECT_EQ(last, kBadColumnPosition);
    // An ASSERT and not an EXPECT: the loop below indexes want by the number of columns described,
    // and a seventh would read past its end.
    ASSERT_EQ(cols.size(), 6u);
    const std::tuple<const char*, int16_t, int32_t, int32_t> want[] = {
        {"CODE", tChar, 4, 0}, {"NOM", tChar, 10, 0}, {"NAISS", tDate, 4, 0},
        {"ACTIF", tLogical, 1, 0}, {"SOLDE", tDecimal, 5, 2}, {"HEURE", tTime, 4, 0}};
    for (size_t i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].name, std::get<0>(want[i]));
        EXPECT_EQ(cols[i].type, std::get<1>(want[i]));
        EXPECT_EQ(cols[i].size, std::get<2>(want[i]));
        EXPECT_EQ(cols[i].dec, std::get<3>(want[i]));
    }
    // The record is laid out as X$Field says: 4 + 10 + 4 + 1 + 5 + 4 bytes.
    EXPECT_EQ(q.fetch(1).size(), 28);
}

TEST_F(Tables, CompileTakesTheGivenLengthAndDescribeTheNameLength)
{
    int16_t cursor = -1;
    ASSERT_EQ(XQLCursor(cursor), 0);
    const QString text = QString("SELECT CODE FROM CLIENT ORDER BY CODE") + QChar(0) + "garbage";
    // The statement has 37 characters, so 38 takes in the closing NUL and leaves "garbage" out. If
    // the whole string were compiled, the tail would be part of the statement.
    int32_t len = 38;   // characters + 1, as the caller counts them
    ASSERT_EQ(XQLCompile(cursor, len, text), 0);
    int16_t type = 0;
    // With room for two characters the name CODE comes back as "CO", while the display width stays
    // that of the field, 4.
    int32_t size = 0, dec = 0, display = 0, nameLength = 2;
    QString name;
    ASSERT_EQ(XQLDescribe(cursor, 1, type, size, dec, display, nameLength, name), 0);
    EXPECT_EQ(name, "CO");
    EXPECT_EQ(nameLength, 2);
    EXPECT_EQ(display, 4);
    len = 12;
    EXPECT_EQ(XQLCompile(cursor, len, "SELECT CODE FROM CLIENT"), kBadSyntax);   // "SELECT CODE " alone
    // The refused compile also drops the statement compiled before it on this cursor: column 1,
    // which could be described a moment ago, is now a bad position.
    EXPECT_EQ(XQLDescribe(cursor, 1, type, size, dec, display, nameLength, name), kBadColumnPosition);
    XQLFree(cursor);
}

TEST_F(Tables, DescribeAggregatesAndJoins)
{
    // ACTIF = TRUE keeps C1 and C3, so the count is 2 and the sum is -12.50 + 7.25 = -5.25.
    // MAX(NOM) keeps the width of NOM, and SUBSTR takes its width from its length argument, 3.
    Query agg("SELECT COUNT(*), SUM(SOLDE), MAX(NOM), SUBSTR(NOM, 1, 3) FROM CLIENT WHERE ACTIF = TRUE");
    ASSERT_EQ(agg.status, 0);
    int16_t last = 0;
    auto cols = describeAll(agg.cursor, last);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].name, "COUNT(*)");
    EXPECT_EQ(cols[0].type, tInteger);
    EXPECT_EQ(cols[1].name, "SUM(SOLDE)");
    EXPECT_EQ(cols[1].type, tDecimal);
    EXPECT_EQ(cols[1].dec, 2);
    EXPECT_EQ(cols[2].type, tChar);
    EXPECT_EQ(cols[2].size, 10);
    EXPECT_EQ(cols[3].size, 3);
    QByteArray rec;
    ASSERT_EQ(agg.fetch(1, rec), 0);
    QByteArray text(30, ' ');
    // The conversion writes into text and returns how many characters it wrote, which left() then
    // uses to cut off the rest. The count fills bytes 0 to 3 of the record and the sum the 10
    // bytes after it, hence mid(4, 10).
    EXPECT_EQ(text.left(ConvertSQLTOSTR(tInteger, rec.left(4), text, 4, 0)), "2");
    EXPECT_EQ(text.left(ConvertSQLTOSTR(tDecimal, rec.mid(4, 10), text, 10, 2)), "-5.25");

    // O.* expands to CLI and NUM, which makes four columns, and these carry their bare names.
    // Ordered by NUM, the rows are 10 and 11 of C1, then 30 of C3, so Dupont comes twice.
    Query join("SELECT C.NOM, O.NUM, O.* FROM CLIENT C, ORDERS O WHERE C.CODE = O.CLI ORDER BY O.NUM");
    ASSERT_EQ(join.status, 0);
    cols = describeAll(join.cursor, last);
    ASSERT_EQ(cols.size(), 4u);
    // A column given with its table is named as written.
    EXPECT_EQ(cols[0].name, "C.NOM");
    EXPECT_EQ(cols[1].name, "O.NUM");
    EXPECT_EQ(cols[2].name, "CLI");
    EXPECT_EQ(join.all(10), QStringList({"Dupont", "Dupont", "Dupuis"}));
}

TEST_F(Tables, NavigationBothWaysAndPastBothEnds)
{
    Query q("SELECT CODE FROM CLIENT ORDER BY NOM, CODE");
    ASSERT_EQ(q.status, 0);
    // Gives either the code or the text "status N", so that one comparison covers both a row and
    // an end. The names sort as Dupont, Dupuis, Martin, durand, that is C1, C3, C4, C2.
    auto at = [&](int op) { return q.fetch(op).trimmed(); };
    EXPECT_EQ(at(2), "C1");                // next before any read starts at the first
    EXPECT_EQ(at(2), "C3");
    EXPECT_EQ(at(2), "C4");
    EXPECT_EQ(at(2), "C2");                // "durand" sorts after upper case
    EXPECT_EQ(at(2), "status 9");
    // A second read past the end must not move the cursor further out: the single step back that
    // follows has to land on the last row. The same holds before the first row.
    EXPECT_EQ(at(2), "status 9");
    EXPECT_EQ(at(3), "C2");                // back from past the end
    EXPECT_EQ(at(3), "C4");
    EXPECT_EQ(at(4), "C2");
    EXPECT_EQ(at(1), "C1");
    EXPECT_EQ(at(3), "status 9");
    EXPECT_EQ(at(2), "C1");                // forward again from before the first
    EXPECT_EQ(at(3), "status 9");
    EXPECT_EQ(at(4), "C2");
    EXPECT_EQ(at(3), "C4");
    EXPECT_EQ(at(2), "C2");
}

// K takes 0, 1 and 2 ten times each, so the key alone can't tell where a read should resume. A
// cursor that resumed by key only would repeat rows or skip the rest of a group.
TEST_F(Tables, NavigationOverDuplicateKeysUsesTheRowId)
{
    ASSERT_EQ(run("CREATE TABLE DUP USING 'DUP.MKD' (K INTEGER(2), V INTEGER(2)) WITH INDEX (K)"), 0);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(run(QString("INSERT INTO DUP VALUES (%1, %2)").arg(i % 3).arg(i)), 0);
    Query q("SELECT V FROM DUP ORDER BY K");
    ASSERT_EQ(q.status, 0);
    QList<int> forward, backward;
    QByteArray r;
    for (int st = q.fetch(1, r); st == 0; st = q.fetch(2, r))
        forward << qFromLittleEndian<qint16>(r.constData());
    // Reads from the last row back to the first and prepends each value, so a correct backward
    // read builds the same list as the forward one.
    for (int st = q.fetch(4, r); st == 0; st = q.fetch(3, r))
        backward.prepend(qFromLittleEndian<qint16>(r.constData()));
    // Checked before the comparison, since two lists cut short at the same place, or both empty,
    // would compare equal.
    ASSERT_EQ(forward.size(), 30);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.mid(0, 3), QList<int>({0, 3, 6}));   // equal keys in insertion order
    // Turning round in the middle gives the neighbour, not a skip.
    q.fetch(1, r);
    // Rows 0, 3 and 6 are read in turn, all with K = 0. One step back from 6 must give 3, although
    // the key is the same on both sides.
    q.fetch(2, r);
    q.fetch(2, r);
    ASSERT_EQ(q.fetch(3, r), 0);
    EXPECT_EQ(qFromLittleEndian<qint16>(r.constData()), 3);
}

TEST_F(Tables, OrderWithoutAnIndexKeepsSortedRowIds)
{
    ASSERT_EQ(run("CREATE TABLE NOIDX USING 'NOIDX.MKD' (K INTEGER(2), V INTEGER(2))"), 0);
    // 7 and 20 share no factor, so i * 7 % 20 gives each key from 0 to 19 once, in a scattered
    // order: 0, 7, 14, 1, 8 and so on. Insertion order therefore can't pass for sorted order.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(run(QString("INSERT INTO NOIDX VALUES (%1, %2)").arg((i * 7) % 20).arg(i)), 0);
    Query q("SELECT K FROM NOIDX WHERE K <> 5 ORDER BY K");
    ASSERT_EQ(q.status, 0);
    // Packs key and status into one number: a row gives its key, 0 or more, and a failure gives
    // the status negated, so the loops below stop at the first negative value.
    auto key = [&](int op) {
        QByteArray r;
        const int16_t st = q.fetch(op, r);
        return st == 0 ? qFromLittleEndian<qint16>(r.constData()) : -st;
    };
    QList<int> forward, backward;
    for (int k = key(1); k >= 0; k = key(2))
        forward << k;
    for (int k = key(4); k >= 0; k = key(3))
        backward.prepend(k);
    // Twenty keys less the 5 that the restriction leaves out.
    ASSERT_EQ(forward.size(), 19);
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    EXPECT_EQ(key(1), 0);
    EXPECT_EQ(key(2), 1);
    // The cursor stands on 1 when row 2 goes away. The next read must go on to 3, and the one
    // after it back to 1, so the gap is passed in both directions.
    ASSERT_EQ(run("DELETE FROM NOIDX WHERE K = 2"), 0);
    EXPECT_EQ(key(2), 3);                       // a row deleted since the list was read is passed over
    EXPECT_EQ(key(3), 1);
    EXPECT_EQ(key(2 + 1024), 3);                // locking reads work on the list too
    // The first session still holds the lock on row 3 from the read above. A second login in the
    // same program must be refused that row, after which the first session is made current again
    // so that key() goes on with its own cursor.
    int16_t first = -1;
    ASSERT_EQ(xGetSessionID(first), 0);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    Query other("SELECT K FROM NOIDX WHERE K = 3");
    QByteArray r;
    EXPECT_EQ(other.fetch(1 + 1024, r), kRecordLocked);
    ASSERT_EQ(xPutSessionID(first), 0);
    EXPECT_EQ(key(4), 19);
    EXPECT_EQ(key(2), -kEndOfData);
}

// A WHERE text and the client codes it must select, in CODE order; an empty list means that the
// statement is valid but matches nothing.
struct Restriction {
    const char* where;
    QStringList codes;
};

TEST_F(Tables, RestrictionsAndLiterals)
{
    // The zero date of C3 sorts before real dates, so it is absent from NAISS > '12/31/1999'.
    // BETWEEN includes its bounds: C4 with 0 is in. The doubled quote in 'O''Brien' stands for one
    // quote, and the case shows that such a literal compiles.
    const Restriction cases[] = {
        {"NOM BEGINS WITH 'Dup'", {"C1", "C3"}},
        {"NOM BEGINS WITH 'dup'", {}},                          // case counts
        {"NOM LIKE 'D%'", {"C1", "C3"}},
        {"NOM = 'Dupont    '", {"C1"}},                         // trailing blanks ignored
        {"CODE = 'C2  '", {"C2"}},
        {"NAISS = '02/29/2024'", {"C1"}},
        {"NAISS > '12/31/1999'", {"C1", "C4"}},
        {"NAISS = '00/00/0000'", {"C3"}},
        {"HEURE >= '12:00:00'", {"C2", "C4"}},
        {"ACTIF = TRUE", {"C1", "C3"}},
        {"ACTIF = 'False'", {"C2", "C4"}},
        {"ACTIF = false", {"C2", "C4"}},
        {"SOLDE < 0", {"C1"}},
        {"SOLDE = '7.25'", {"C3"}},                             // quoted number against a number
        {"SOLDE BETWEEN 0 AND 10", {"C3", "C4"}},
        {"CODE IN ('C4', 'C1')", {"C1", "C4"}},
        {"NOT (CODE = 'C1' OR CODE = 'C2') AND SOLDE >= 0", {"C3", "C4"}},
        {"NOM = 'O''Brien'", {}},
    };
    for (const Restriction& c : cases) {
        Query q(QString("SELECT CODE FROM CLIENT WHERE %1 ORDER BY CODE").arg(c.where));
        // Without this check a statement that failed to compile could be taken for one that
        // selects no rows, which is what some cases expect.
        ASSERT_EQ(q.status, 0) << c.where;
        EXPECT_EQ(q.all(4), c.codes) << c.where;
    }
}

TEST_F(Tables, OuterJoinMarkerKeepsRowsWithoutMatch)
{
    // SOLDE >= 0 leaves C2, C3 and C4. C3 has order 30, while C2 and C4 have none and are kept by
    // the (+) on the ORDERS side, with NUM read as 0 because a record has no way to show a null.
    Query q("SELECT A.CODE, B.NUM FROM CLIENT A,ORDERS B WHERE A.CODE = B.CLI(+) AND A.SOLDE >= 0 ORDER BY A.CODE");
    ASSERT_EQ(q.status, 0);
    QStringList rows;
    QByteArray r;
    for (int st = q.fetch(1, r); st == 0; st = q.fetch(2, r))
        rows << QString::fromLatin1(r.left(4)).trimmed() + ":" + QString::number(qFromLittleEndian<qint32>(r.constData() + 4));
    EXPECT_EQ(rows, QStringList({"C2:0", "C3:30", "C4:0"}));
    Query inner("SELECT A.CODE FROM CLIENT A, ORDERS B WHERE A.CODE = B.CLI ORDER BY A.CODE");
    EXPECT_EQ(inner.all(4), QStringList({"C1", "C1", "C3"}));
    // The ANSI form of the same join. C2 and C4 stay in the result without orders, where the inner
    // join above drops them and gives C1 twice for its two orders.
    Query ansi("SELECT A.CODE FROM CLIENT AS A LEFT OUTER JOIN ORDERS AS B ON A.CODE = B.CLI WHERE A.CODE > 'C1' ORDER BY A.CODE");
    EXPECT_EQ(ansi.all(4), QStringList({"C2", "C3", "C4"}));
}

TEST_F(Tables, SubstitutionAndReexecution)
{
    Query q("SELECT CODE FROM CLIENT WHERE NOM >= @Nom AND ACTIF = @Actif ORDER BY CODE");
    ASSERT_EQ(q.status, 0);
    EXPECT_EQ(q.fetch(1), "status 221");   // nothing substituted yet
    // Names are given without the @ and match whatever their case, as the next call shows. Names
    // from "D" on take in all four clients, and ACTIF leaves C1 and C3.
    ASSERT_EQ(q.subst({"Nom", "Actif"}, {"D", "TRUE"}), 0);
    EXPECT_EQ(q.all(4), QStringList({"C1", "C3"}));
    // From Dupuis on, the names are Dupuis, Martin and durand; of these C4 and C2 are inactive.
    // The same compiled statement is read again with the new values, without another compile.
    ASSERT_EQ(q.subst({"NOM", "ACTIF"}, {"'Dupuis'", "0"}), 0);   // a quoted value is taken as its text
    EXPECT_EQ(q.all(4), QStringList({"C2", "C4"}));
    ASSERT_EQ(q.subst({"Nom", "Actif"}, {"x' OR 'a' = 'a", "-1"}), 0);   // stays one value
    EXPECT_EQ(q.all(4), QStringList());
    EXPECT_NE(xql::XQLSubst(q.cursor, 2, 4, QString("Nom") + QChar(0), 2, QString("x") + QChar(0)), 0);   // one name for two

    // Compiling runs nothing while values are awaited; each substitution then runs the update
    // once. C4 gets 1.5 and C2 gets 2.5, and both fall between 1 and 3, where no other client's
    // amount lies.
    Query upd("UPDATE CLIENT SET SOLDE = @S WHERE CODE = @C");
    ASSERT_EQ(upd.status, 0);   // waits for its values
    ASSERT_EQ(upd.subst({"S", "C"}, {"1.5", "C4"}), 0);
    ASSERT_EQ(upd.subst({"S", "C"}, {"2.5", "C2"}), 0);
    Query check("SELECT CODE FROM CLIENT WHERE SOLDE > 1 AND SOLDE < 3 ORDER BY CODE");
    EXPECT_EQ(check.all(4), QStringList({"C2", "C4"}));
    Query dates("SELECT CODE FROM CLIENT WHERE NAISS = @D ORDER BY CODE");
    ASSERT_EQ(dates.subst({"D"}, {"01/15/2000"}), 0);
    EXPECT_EQ(dates.all(4), QStringList({"C4"}));
}

TEST_F(Tables, WritesWithExpressionsAndCopies)
{
    // The orders of C1 become 110 and 111 while that of C3 stays at 30, which is why the later
    // check on NUM > 100 finds two rows.
    ASSERT_EQ(run("UPDATE ORDERS SET NUM = NUM + 100 WHERE CLI = 'C1'"), 0);
    ASSERT_EQ(run("INSERT INTO ORDERS (CLI, NUM) VALUES (NULL, NULL)"), 0);   // fields are never null
    // CODE holds four characters, so 'C5XYZ' is kept as C5XY. 'C5XYW' is cut to the same four and
    // meets the unique key, which shows that the cut comes before the check for duplicates.
    ASSERT_EQ(run("INSERT INTO CLIENT (CODE, NOM) VALUES ('C5XYZ', 'Too long a name')"), 0);   // cut to the fields
    EXPECT_EQ(run("INSERT INTO CLIENT (CODE) VALUES ('C5XYW')"), kDuplicateKey);             // as the key keeps it
    EXPECT_EQ(Query("SELECT NOM FROM CLIENT WHERE CODE = 'C5XY'").fetch(1), QByteArray("Too long a"));
    Query upd("UPDATE CLIENT SET NOM = @N WHERE CODE = 'C5XY'");
    ASSERT_EQ(upd.subst({"N"}, {"Another long name"}), 0);
    EXPECT_EQ(Query("SELECT NOM FROM CLIENT WHERE NOM = 'Another lo'").all().size(), 1);
    EXPECT_EQ(Query("SELECT NUM FROM ORDERS WHERE CLI = '' AND NUM = 0").all().size(), 1);
    EXPECT_EQ(Query("SELECT CLI FROM ORDERS WHERE NUM > 100").all().size(), 2);
    // The table rebuild's copy: INSERT ... SELECT ... ORDER BY into a table of its own file.
    ASSERT_EQ(run("CREATE TABLE RECTABLE USING 'RECT.MKD' (CODE CHARACTER(4), NOM CHARACTER(10))"), 0);
    XQLStop();   // a new session, which has reached no data file yet
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    // Source and target are both reached for the first time by this one statement. ACTIF = TRUE
    // picks C1 and C3; C5XY was inserted without a value for ACTIF and isn't copied.
    ASSERT_EQ(run("INSERT INTO RECTABLE ( CODE, NOM ) SELECT CODE, NOM FROM CLIENT WHERE ACTIF = TRUE ORDER BY CODE"), 0);
    EXPECT_EQ(Query("SELECT NOM FROM RECTABLE ORDER BY CODE").all(), QStringList({"Dupont", "Dupuis"}));
    ASSERT_EQ(run("DELETE FROM RECTABLE WHERE NOM BEGINS WITH 'Dupo'"), 0);
    EXPECT_EQ(Query("SELECT NOM FROM RECTABLE").all(), QStringList({"Dupuis"}));
    ASSERT_EQ(run("DELETE FROM RECTABLE"), 0);
    // An aggregate over an empty table still gives one row: a four-byte count of zero, not an end
    // of data.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM RECTABLE").fetch(1).toHex(), "00000000");
}

TEST_F(Tables, StatusCountsRejectedRows)
{
    // Reads the number of rejected rows from the status block, where it is a 32-bit little-endian
    // value at offset 4.
    auto rejected = [](int16_t cursor) {
        QByteArray block(255, ' ');
        EXPECT_EQ(XQLStatus(cursor, 0, block), 0);
        return qFromLittleEndian<qint32>(block.constData() + 4);
    };
    Query q("SELECT CODE FROM CLIENT WHERE SOLDE = 0 ORDER BY CODE");   // C1, C2 and C3 fail the restriction
    QByteArray r;
    ASSERT_EQ(q.fetch(1, r), 0);
    // The count belongs to the latest fetch and isn't a running total. The first read passes over
    // three rows to reach C4; the next one finds nothing after C4, so it rejects none.
    EXPECT_EQ(rejected(q.cursor), 3);
    EXPECT_EQ(q.fetch(2, r), kEndOfData);
    EXPECT_EQ(rejected(q.cursor), 0);
    Query all("SELECT CODE FROM CLIENT ORDER BY CODE");
    ASSERT_EQ(all.fetch(1, r), 0);
    EXPECT_EQ(rejected(all.cursor), 0);
    QByteArray block(255, ' ');
    EXPECT_EQ(XQLStatus(all.cursor, 1, block), kInvalidOperation);
    EXPECT_EQ(XQLStatus(999, 0, block), kBadCursor);
}

TEST_F(Tables, OrderByIndexNameAndEmptyOrderBy)
{
    Query byIndex("SELECT CODE FROM CLIENT ORDER BY CLIENT_NOM");
    ASSERT_EQ(byIndex.status, 0);
    EXPECT_EQ(byIndex.all(4), QStringList({"C1", "C3", "C4", "C2"}));
    // An ORDER BY with nothing after it is accepted as no order at all, so the number of rows is
    // checked and not their sequence.
    Query empty("SELECT CODE FROM CLIENT ORDER BY");
    ASSERT_EQ(empty.status, 0);
    EXPECT_EQ(empty.all(4).size(), 4);
    // A constant in the select list gives one row for each client that matches, here Dupont and
    // Dupuis.
    Query zero("SELECT 0 FROM CLIENT WHERE NOM BEGINS WITH 'Du'");
    ASSERT_EQ(zero.status, 0);
    EXPECT_EQ(zero.all().size(), 2);
    Query distinct("SELECT DISTINCT CLI FROM ORDERS ORDER BY CLI");
    EXPECT_EQ(distinct.all(4), QStringList({"C1", "C3"}));
}

TEST_F(Tables, ErrorsGiveStatuses)
{
    // An unknown prefix, as in X.CODE, is reported as a missing table and not as a missing column.
    // T9 is refused four times, each with its own status, so a refused CREATE that left the name
    // behind would show up as kTableExists in the next case.
    const std::pair<const char*, int16_t> cases[] = {
        {"SELECT * FROM NOPE ORDER BY A", kTableNotFound},
        {"SELECT NOPE FROM CLIENT", kColumnNotFound},
        {"SELECT X.CODE FROM CLIENT", kTableNotFound},
        {"SELECT * FROM CLIENT ORDER BY NOPE_P", kColumnNotFound},
        {"SELEC * FROM CLIENT", kBadSyntax},
        {"SELECT * FROM CLIENT WHERE", kBadSyntax},
        {"SELECT * FROM CLIENT WHERE NOM = 'open", kBadSyntax},
        {"SELECT FOO(NOM) FROM CLIENT", kBadSyntax},
        {"INSERT INTO CLIENT (NOPE) VALUES (1)", kColumnNotFound},
        {"INSERT INTO CLIENT (CODE) VALUES (1, 2)", kBadSyntax},
        {"UPDATE NOPE SET A = 1", kTableNotFound},
        {"DELETE FROM CLIENT WHERE NOPE = 1", kColumnNotFound},
        {"CREATE TABLE CLIENT (A INTEGER(2))", kTableExists},
        {"CREATE TABLE T9 (A INTEGER(3))", kBadSyntax},
        {"CREATE TABLE T9 (A WIDGET(3))", kBadSyntax},
        {"CREATE TABLE T9 USING '../T9.MKD' (A INTEGER(2))", kInvalidFileName},
        {"CREATE TABLE T9 (A LVAR(10), B INTEGER(2))", kBadSyntax},   // a variable field must be last
        {"DROP TABLE NOPE", kTableNotFound},
        {"DROP INDEX NOPE_P", kIndexNotFound},
        {"INSERT INTO X$FILE (Xf$Name) VALUES ('X')", kAccessDenied},
    };
    for (const auto& [sql, status] : cases)
        EXPECT_EQ(run(sql), status) << sql;
    QByteArray r;
    int32_t len = 10, count = 1;
    EXPECT_EQ(XQLFetch(999, 1, len, r, count, 0, 0), kBadCursor);
    EXPECT_EQ(XQLFree(999), kBadCursor);
}

TEST_F(Tables, RecordLimits)
{
    QStringList cols;
    // One-character fields keep the record far below the length limit, so the refusal can come
    // from the number of columns alone: 202 are too many and 201 are accepted.
    for (int i = 0; i < 202; ++i)
        cols << QString("F%1 CHARACTER(1)").arg(i);
    EXPECT_EQ(run("CREATE TABLE WIDE (" + cols.join(", ") + ")"), kBadSyntax);
    cols.removeLast();
    EXPECT_EQ(run("CREATE TABLE WIDE (" + cols.join(", ") + ")"), 0);
    // The two sizes add up to 25001 bytes, one more than is accepted; 20000 + 5000 = 25000 passes.
    // Reusing the name also shows that the refused CREATE left no table behind.
    EXPECT_EQ(run("CREATE TABLE BIG (A CHARACTER(20000), B CHARACTER(5001))"), kBadSyntax);
    EXPECT_EQ(run("CREATE TABLE BIG (A CHARACTER(20000), B CHARACTER(5000))"), 0);
}

TEST_F(Tables, ReadOnlyRefusesWrites)
{
    ASSERT_EQ(run("SET OPENMODE = READONLY"), 0);
    EXPECT_EQ(run("INSERT INTO ORDERS VALUES ('C9', 1)"), kAccessDenied);
    EXPECT_EQ(run("DELETE FROM ORDERS"), kAccessDenied);
    Query ro("SELECT * FROM ORDERS ORDER BY NUM");
    ASSERT_EQ(ro.status, 0);
    QByteArray rec;
    ASSERT_EQ(ro.fetch(1, rec), 0);
    // The record calls take a two-byte little-endian length and then the record: 8 is CLI (4) plus
    // NUM (4). The explicit 2 is needed because the prefix contains a zero byte, where a plain C
    // string would end.
    QByteArray buf = QByteArray("\x08\x00", 2) + rec;
    int32_t one = 1, one2 = 1;
    EXPECT_EQ(xUpdate(ro.cursor, one, "ORDERS", one2, buf), kAccessDenied);
    EXPECT_EQ(xInsert(ro.cursor, one, "ORDERS", one2, buf), kAccessDenied);

    // The mode counts when a cursor is opened, not when it writes. This one is compiled under
    // NORMAL and used after the switch to READONLY, and its update goes through, unlike that of ro
    // above.
    ASSERT_EQ(run("SET OPENMODE = NORMAL"), 0);
    Query rw("SELECT * FROM ORDERS ORDER BY NUM");
    ASSERT_EQ(run("SET OPENMODE = READONLY"), 0);
    // Makes the first order, NUM = 10, the current record, which is the one that xUpdate rewrites.
    ASSERT_EQ(rw.fetch(1, rec), 0);
    rec.replace(4, 4, QByteArray("\x63\x00\x00\x00", 4));   // NUM = 99
    buf = QByteArray("\x08\x00", 2) + rec;
    EXPECT_EQ(xUpdate(rw.cursor, one, "ORDERS", one2, buf), 0);   // the cursor was opened for writing
    Query check("SELECT NUM FROM ORDERS WHERE NUM = 99");
    EXPECT_EQ(check.all().size(), 1);
}

TEST_F(Tables, ReadAheadSeesWritesOfTheProgram)
{
    ASSERT_EQ(run("CREATE TABLE SEQ USING 'SEQ.MKD' (K INTEGER(4), V INTEGER(4)) WITH INDEX (K UNIQUE)"), 0);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(run(QString("INSERT INTO SEQ VALUES (%1, 0)").arg(i)), 0);
    Query q("SELECT V FROM SEQ ORDER BY K");
    QByteArray r;
    ASSERT_EQ(q.fetch(1, r), 0);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(q.fetch(2, r), 0);   // rows ahead are read in growing windows by now
    // Nine fetches have brought the cursor to K = 8, so K = 9 is the next row and may already have
    // been read ahead with V = 0. The fetch must give 7; a stale copy would give 0.
    ASSERT_EQ(run("UPDATE SEQ SET V = 7 WHERE K = 9"), 0);
    ASSERT_EQ(q.fetch(2, r), 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData()), 7);
    int16_t first = -1;
    ASSERT_EQ(xGetSessionID(first), 0);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);   // another session of this program
    // The same check for K = 10, with the write made by another session: rows read ahead by one
    // session must also give way to the writes of another in this program.
    ASSERT_EQ(run("UPDATE SEQ SET V = 8 WHERE K = 10"), 0);
    ASSERT_EQ(xPutSessionID(first), 0);
    ASSERT_EQ(q.fetch(2, r), 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData()), 8);
}

// A read between bounds on a key with many equal values, long enough to resume in several
// windows (from the bound the statement gives and from the last row read), both ways.
TEST_F(Tables, ReadBetweenBoundsGivesEachRowOnceInOrder)
{
    ASSERT_EQ(run("CREATE TABLE TIES USING 'TIES.MKD' (K INTEGER(2), V INTEGER(4)) WITH INDEX (K)"), 0);
    QStringList values;
    QList<int> expected;   // by key, then in the order of insertion
    // Each of the 50 keys comes 60 times, 50 insertions apart. Key 5, for example, first appears
    // at i = 15, since 15 * 7 = 105 and 105 % 50 = 5, and then at 65, 115 and so on.
    for (int i = 0; i < 3000; ++i)
        values << QString("(%1, %2)").arg(i * 7 % 50).arg(i);
    // Builds the answer without the engine: for each key within the bounds, both included, the
    // values of i in rising order. That makes 40 keys of 60 rows, 2400 in all.
    for (int k = 5; k <= 44; ++k)
        for (int i = 0; i < 3000; ++i)
            if (i * 7 % 50 == k)
                expected << i;
    ASSERT_EQ(run("INSERT INTO TIES VALUES " + values.join(", ")), 0);
    struct Case {
        const char* sql;
        bool substituted;
    };
    const Case cases[] = {
        {"SELECT V FROM TIES WHERE K >= 5 AND K <= 44 ORDER BY K", false},
        {"SELECT V FROM TIES WHERE K BETWEEN 5 AND 44 ORDER BY K", false},
        {"SELECT V FROM TIES WHERE K >= @BAS AND K <= @HAUT ORDER BY K", true},
    };
    for (const Case& c : cases) {
        Query q(c.sql);
        ASSERT_EQ(q.status, 0) << c.sql;
        // The third case has its bounds filled in after compiling, so it takes the path where they
        // aren't known from the statement's text. Its result must be the same as with literals.
        if (c.substituted) {
            ASSERT_EQ(q.subst({"BAS", "HAUT"}, {"5", "44"}), 0);
        }
        QList<int> forward, backward;
        QByteArray r;
        for (int st = q.fetch(1, r); st == 0; st = q.fetch(2, r))
            forward << qFromLittleEndian<qint32>(r.constData());
        for (int st = q.fetch(4, r); st == 0; st = q.fetch(3, r))
            backward.prepend(qFromLittleEndian<qint32>(r.constData()));
        // Whole lists are compared, so a row lost, repeated or out of place where one window meets
        // the next fails the test.
        EXPECT_EQ(forward, expected) << c.sql;
        EXPECT_EQ(backward, expected) << c.sql;
    }
}

TEST_F(Tables, PaddedRecordsAndSqlRowsMatchAlike)
{
    Query q("SELECT * FROM ORDERS ORDER BY NUM");
    QByteArray rec(8, '\0');
    rec.replace(0, 4, "C7  ");   // a record's CHAR field comes padded
    int32_t one = 1, one2 = 1;
    ASSERT_EQ(xInsert(q.cursor, one, "ORDERS", one2, QByteArray("\x08\x00", 2) + rec), 0);
    ASSERT_EQ(run("INSERT INTO ORDERS VALUES ('C8', 0)"), 0);
    // One row came in padded to four characters and the other as a plain 'C8'. LIKE '%7' must
    // still match, so the padding can't count as part of the value; the fetch below shows that a
    // record gets it back.
    EXPECT_EQ(Query("SELECT CLI FROM ORDERS WHERE CLI LIKE '%7' OR CLI LIKE '%8' ORDER BY CLI").all(4), QStringList({"C7", "C8"}));
    EXPECT_EQ(Query("SELECT CLI FROM ORDERS WHERE CLI = 'C7' ORDER BY CLI").fetch(1), QByteArray("C7  "));
}

TEST_F(Tables, RelationalPrimitivesWithVariableRecords)
{
    ASSERT_EQ(run("CREATE TABLE NOTES USING 'NOTES.MKD' (ID AUTOINC(4), TITRE CHARACTER(5), TEXTE LVAR(104)) "
                  "WITH INDEX (ID UNIQUE)"), 0);
    Query q("SELECT * FROM NOTES ORDER BY ID");
    ASSERT_EQ(q.status, 0);
    // Builds the buffer for the record calls: a two-byte total length, the ID (4), the title
    // padded to 5, then the text behind its own two-byte length. "first note" gives 4 + 5 + 2 + 10
    // = 21 bytes after the total.
    auto record = [](qint32 id, const QByteArray& title, const QByteArray& text) {
        QByteArray r(4, '\0');
        qToLittleEndian<qint32>(id, r.data());
        r += title.leftJustified(5, ' ');
        QByteArray len(2, '\0');
        qToLittleEndian<qint16>(static_cast<qint16>(text.size()), len.data());
        r += len + text;
        QByteArray buf(2, '\0');
        qToLittleEndian<qint16>(static_cast<qint16>(r.size()), buf.data());
        return buf + r;
    };
    int32_t one = 1, one2 = 1;
    ASSERT_EQ(xInsert(q.cursor, one, "NOTES", one2, record(0, "a", "first note")), 0);    // 0 takes the next number
    ASSERT_EQ(xInsert(q.cursor, one, "NOTES", one2, record(0, "b", "")), 0);
    // The two inserts above were given 1 and 2 as their numbers, so an explicit 2 collides with
    // the second.
    EXPECT_EQ(xInsert(q.cursor, one, "NOTES", one2, record(2, "c", "dup")), kDuplicateKey);
    // Room for the longest record accepted by the limits test, 25000 bytes, plus the two-byte
    // length in front.
    QByteArray buffer(25002, '\0');
    int32_t len = static_cast<int32_t>(buffer.size()), count = 1, count2 = 999999;
    ASSERT_EQ(xFetch(q.cursor, len, 1, count, count2, buffer), 0);
    EXPECT_EQ(qFromLittleEndian<qint16>(buffer.constData()), 4 + 5 + 2 + 10);   // only the note's own length
    EXPECT_EQ(buffer.mid(2 + 11, 10), QByteArray("first note"));
    // Rewrites the record fetched just before, with a text of 19 characters instead of 10. The
    // next fetch must still give ID 2, so a record that grows doesn't lose the cursor's place.
    ASSERT_EQ(xUpdate(q.cursor, one, "NOTES", one2, record(1, "a", "changed, and longer")), 0);
    ASSERT_EQ(xFetch(q.cursor, len, 2, count, count2, buffer), 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(buffer.constData() + 2), 2);
    ASSERT_EQ(xFetch(q.cursor, len, 1, count, count2, buffer), 0);
    EXPECT_EQ(buffer.mid(2 + 11, 19), QByteArray("changed, and longer"));
    int32_t small = 8;
    EXPECT_EQ(xFetch(q.cursor, small, 1, count, count2, buffer), kBufferTooSmall);
    // No row has an ID above 5 and nothing has been fetched on this cursor, so the update has no
    // record to work on, even though the buffer names ID 1.
    Query none("SELECT * FROM NOTES WHERE ID > 5");
    EXPECT_EQ(xUpdate(none.cursor, one, "NOTES", one2, record(1, "a", "x")), kNoCurrentRecord);
}

TEST_F(Tables, EveryTypeThroughTheEngine)
{
    ASSERT_EQ(run("CREATE TABLE ALLT USING 'ALLT.MKD' (A CHARACTER(3), B INTEGER(8), C FLOAT(8), D DATE, E TIME, "
                  "F DECIMAL(6,3), G MONEY(8,2), H LOGICAL(2), I NUMERIC(6,2), J BFLOAT(8), K LSTRING(6), L ZSTRING(6), "
                  "M UNSIGNED(2), N AUTOINC(2), O BIT, P NUMERICSTS(6,1), Q NUMERICSA(5,0), R NOTE(20))"), 0);
    ASSERT_EQ(run("INSERT INTO ALLT VALUES ('ab ', -9000000000, 2.5, '12/31/2001', '13:14:15', -123.456, 99.99, TRUE, "
                  "-1234.56, 0.125, 'lstr', 'zstr', 65000, 0, 1, -12.5, -123, 'a note')"), 0);
    Query q("SELECT * FROM ALLT");
    QByteArray rec;
    ASSERT_EQ(q.fetch(1, rec), 0);
    int16_t last = 0;
    const auto cols = describeAll(q.cursor, last);
    ASSERT_EQ(cols.size(), 18u);
    // The text expected for each column, in column order. The date comes as year, month, day; the
    // time has two more digits for hundredths; TRUE is -1; and the AUTOINC given as 0 has taken 1.
    // 65000 wouldn't fit a signed two-byte field.
    const char* want[] = {"ab ", "-9000000000", "2.5", "20011231", "13141500", "-123.456", "99.99", "-1", "-1234.56",
                          "0.125", "lstr", "zstr", "65000", "1", "1", "-12.5", "-123", "a note"};
    // Fields lie one after another without gaps, so adding up the described sizes gives the start
    // of each. A wrong size for one type would shift the columns after it.
    int offset = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        QByteArray text(40, ' ');
        const QByteArray stored = rec.mid(offset, cols[i].size);
        // The types take two conversion routes. XQLConvert returns a status and its text is
        // trimmed of blanks, while ConvertSQLTOSTR returns the length to keep.
        if (cols[i].type == tDecimal || cols[i].type >= tMoney) {
            ASSERT_EQ(XQLConvert(0, cols[i].type, cols[i].size, cols[i].dec, 40, stored, text, QString(), 0), 0);
            text = text.trimmed();
        } else {
            text = text.left(ConvertSQLTOSTR(cols[i].type, stored, text, static_cast<int16_t>(cols[i].size),
                                             static_cast<int16_t>(cols[i].dec)));
        }
        EXPECT_EQ(text, QByteArray(want[i])) << cols[i].name.toStdString();
        offset += cols[i].size;
    }
}

} // namespace

namespace {

// The record primitives keep a table's description and its prepared write between calls: a
// table dropped and made again with other fields, by this session or another one, is
// written by its new description.
class RecordWrites : public Database {};

TEST_F(RecordWrites, FollowATableMadeAgain)
{
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (K INTEGER(2), C CHARACTER(2)) WITH INDEX (K UNIQUE)"), 0);
    Query q("SELECT * FROM T ORDER BY K");
    int32_t one = 1, one2 = 1;
    // A length of 4, K = 1 and "ab". The literal is split because a and b are hex digits: joined
    // to the \x00 before them, they would be read as part of that escape.
    ASSERT_EQ(xInsert(q.cursor, one, "T", one2, QByteArray("\x04\x00\x01\x00" "ab", 6)), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T2.MKD' (K INTEGER(2), C CHARACTER(4)) WITH INDEX (K UNIQUE)"), 0);
    // The same cursor, opened on the first T, now writes a record of 2 + 4 = 6 bytes. A
    // description kept from before the DROP would expect a two-character C and the old file.
    ASSERT_EQ(xInsert(q.cursor, one, "T", one2, QByteArray("\x06\x00\x02\x00wxyz", 8)), 0);
    EXPECT_EQ(Query("SELECT C FROM T ORDER BY K").all(), QStringList({"wxyz"}));

    int16_t first = -1;
    ASSERT_EQ(xGetSessionID(first), 0);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);   // another session of this program
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T3.MKD' (K INTEGER(2), C CHARACTER(3)) WITH INDEX (K UNIQUE)"), 0);
    // Back in the first session, whose last write to T was with a four-character C. It took no
    // part in the second DROP and CREATE, yet its next record has to be 2 + 3 = 5 bytes long and
    // reach the new table.
    ASSERT_EQ(xPutSessionID(first), 0);
    ASSERT_EQ(xInsert(q.cursor, one, "T", one2, QByteArray("\x05\x00\x03\x00pqr", 7)), 0);
    EXPECT_EQ(Query("SELECT C FROM T ORDER BY K").all(), QStringList({"pqr"}));
}

} // namespace
