// A server restarted between two reads of an open request, on a cluster of its own (its CTest
// entry starts one and names the script that restarts it): the reads after the restart fail at
// once, no cursor is ever declared over an empty statement, and a new connection reads again.
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>

using namespace ado;

namespace {

constexpr int kRows = 3000;

class RestartedServer : public adotest::DbTest {
protected:
    void SetUp() override
    {
        script_ = qEnvironmentVariable("VORA_PG_RESTART");
        if (script_.isEmpty())
            GTEST_SKIP() << "restarts a server of its own: its CTest entry platform_ado.RestartedServerOwnCluster gives one";
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (K INT)"));
        exec(QStringLiteral("INSERT INTO T (K) SELECT generate_series(1, %1)").arg(kRows));
    }

    bool restart() const
    {
        return QProcess::execute(script_, {QStringLiteral("restart"), adotest::PgEnv::get().path()}) == 0;
    }

    // The server's log from `from` on.
    static QString logSince(qint64 from)
    {
        QFile f(adotest::PgEnv::get().value("VORA_PG_ROOT") + QStringLiteral("/server.log"));
        if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
            return {};
        return QString::fromUtf8(f.readAll());
    }
    static qint64 logSize() { return QFile(adotest::PgEnv::get().value("VORA_PG_ROOT") + "/server.log").size(); }

    static int key(const Recordset& rs) { return rs.fields().Item(0)->Value().toInt(); }
    // Moves back `rows` rows (past the block in hand); the first error, else 0.
    static int32_t back(Recordset& rs, int rows)
    {
        for (int i = 0; i < rows; ++i)
            if (const int32_t rc = rs.MovePrevious(); rc != 0)
                return rc;
        return 0;
    }

private:
    QString script_;
};

TEST_F(RestartedServer, ReadsAfterTheRestartFailAndDeclareNoEmptyCursor)
{
    // The request: read from both ends, the second by a cursor of its own over the reversed order.
    Recordset rs;
    rs.setCacheSize(100);
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT K FROM T ORDER BY K"), &conn), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), 1);
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), kRows);
    const qint64 before = logSize();

    ASSERT_TRUE(restart());

    // Every read after it fails (the connection went with the server), none hangs or crashes.
    const struct {
        const char* move;
        std::function<int32_t()> call;
    } moves[] = {
        {"back from the end", [&] { return back(rs, 150); }},
        {"first", [&] { return rs.MoveFirst(); }},
        {"last", [&] { return rs.MoveLast(); }},
        {"count", [&] { return rs.RecordCount() < 0 ? rs.lastError().Number : 0; }},
    };
    for (const auto& m : moves)
        EXPECT_NE(m.call(), 0) << m.move;
    EXPECT_EQ(rs.Close(), 0);
    EXPECT_EQ(conn.Close(), 0);

    // A new connection reads the request again, from both ends.
    ASSERT_EQ(conn.Open(db.connectionText()), 0) << conn.lastError().Description.toStdString();
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT K FROM T ORDER BY K"), &conn), 0) << rs.lastError().Description.toStdString();
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), kRows);
    ASSERT_EQ(back(rs, 150), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), kRows - 150);
    ASSERT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(key(rs), 1);
    EXPECT_EQ(rs.Close(), 0);

    const QString log = logSince(before);
    EXPECT_TRUE(log.contains(QStringLiteral("database system is ready"))) << "the server did not restart:\n"
                                                                          << log.toStdString();
    static const QRegularExpression empty(QStringLiteral(R"(DECLARE \S+ SCROLL CURSOR WITH HOLD FOR\s*$)"),
                                          QRegularExpression::MultilineOption);
    EXPECT_FALSE(empty.match(log).hasMatch()) << log.toStdString();
}

} // namespace
