// An update of a cursor's current record writes over the row only while it is as the cursor
// read it last: another program's change, or the program's own statement, since the read is
// answered 80 and left as it is; read again, the record is written.
#include "twoprograms.h"

#include <functional>

using namespace xqltest;
using namespace xql;

namespace {

class Updates : public TwoProgramsOnAFolder {
protected:
    int valueOf(const char* code)
    {
        Query q(QString("SELECT N FROM T WHERE CODE = '%1'").arg(code));
        QByteArray r;
        return q.fetch(1, r) == 0 ? qFromLittleEndian<qint16>(r.constData()) : -1;
    }
    // The record read with N set to `n`, in the primitives' buffer.
    static QByteArray withN(const QByteArray& record, qint16 n)
    {
        QByteArray buffer = QByteArray("\x06\x00", 2) + record;
        qToLittleEndian<qint16>(n, buffer.data() + 2 + 4);
        return buffer;
    }
};

TEST_F(Updates, ARecordIsWrittenOnlyOverTheRowAsTheCursorReadIt)
{
    struct Case {
        const char* name;
        std::function<void()> change; // after the read; A's N becomes `now`
        int now;
        int16_t status;
    };
    const Case cases[] = {
        {"another program's change", [&] { EXPECT_EQ(peer->call("run UPDATE T SET N = N + 5 WHERE CODE = 'A'"), 0); },
         6, kConflict},
        {"the program's own statement", [&] { EXPECT_EQ(run("UPDATE T SET N = N + 5 WHERE CODE = 'A'"), 0); }, 6,
         kConflict},
        {"a change undone (the same values again)",
         [&] {
             EXPECT_EQ(peer->call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), 0);
             EXPECT_EQ(peer->call("run UPDATE T SET N = 1 WHERE CODE = 'A'"), 0);
         },
         1, kOk},
        {"another program's delete", [&] { EXPECT_EQ(peer->call("run DELETE FROM T WHERE CODE = 'A'"), 0); }, -1,
         kNoCurrentRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run("DELETE FROM T WHERE CODE = 'A'"), 0);
        ASSERT_EQ(run("INSERT INTO T VALUES ('A', 1)"), 0);
        Query q("SELECT * FROM T ORDER BY CODE");
        QByteArray r;
        ASSERT_EQ(q.fetch(1, r), 0);   // read without its lock
        c.change();
        int32_t one = 1, one2 = 1;
        EXPECT_EQ(xUpdate(q.cursor, one, "T", one2, withN(r, 2)), c.status);
        EXPECT_EQ(valueOf("A"), c.status == kOk ? 2 : c.now);
        if (c.status != kConflict)
            continue;
        // Read again, the record is written.
        ASSERT_EQ(q.fetch(0, r), 0);
        EXPECT_EQ(qFromLittleEndian<qint16>(r.constData() + 4), c.now);
        EXPECT_EQ(xUpdate(q.cursor, one, "T", one2, withN(r, 7)), kOk);
        EXPECT_EQ(valueOf("A"), 7);
    }
}

} // namespace
