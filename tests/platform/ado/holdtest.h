// The fixture of the held-record cases: the test's program, another program of the library
// (`other`), and a session past the layer (`psql`), with what the cases look at on the server.
#pragma once

#include "ado/recordset.h"
#include "support/postgres/pgenv.h"

#include <libpq-fe.h>
#include <memory>
#include <string>

namespace adotest {

// A session past the layer, as psql or another application would open it.
class Raw {
public:
    // As the fixture's login, or as `login` with `password`.
    explicit Raw(const QString& database, const char* options = "-c client_min_messages=warning",
                 const QString& login = {}, const QString& password = {})
    {
        const PgEnv& env = PgEnv::get();
        const QByteArray host = env.value("PGHOST").toUtf8(), port = env.value("PGPORT").toUtf8(),
                         user = (login.isEmpty() ? env.value("PGUSER") : login).toUtf8(),
                         pw = (login.isEmpty() ? env.value("PGPASSWORD") : password).toUtf8(), db = database.toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", "options", nullptr};
        const char* values[] = {host.constData(), port.constData(), user.constData(), pw.constData(), db.constData(),
                                options, nullptr};
        conn_.reset(PQconnectdbParams(keys, values, 0));
    }
    bool ok() const { return PQstatus(conn_.get()) == CONNECTION_OK; }
    PGconn* handle() const { return conn_.get(); }
    // The statement's SQLSTATE, empty when it succeeds.
    std::string run(const QString& sql) const
    {
        ado::pg::Result r(PQexec(conn_.get(), sql.toUtf8().constData()));
        if (ado::pg::ok(r.get()))
            return {};
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        return state ? state : "?";
    }
    QString value(const QString& sql) const
    {
        ado::pg::Result r(PQexec(conn_.get(), sql.toUtf8().constData()));
        EXPECT_TRUE(ado::pg::ok(r.get())) << sql.toStdString() << ": " << PQerrorMessage(conn_.get());
        return ado::pg::ok(r.get()) && PQntuples(r.get()) == 1 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_{nullptr, &PQfinish};
};

inline constexpr const char* kLocked = "55P03";

class HoldTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(other.Open(db.connectionText()), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")), 0);
        ASSERT_TRUE(psql.ok());
    }
    // Rows 1 to 3, row 1 changed last: a rewrite of the table gives row 2's first address to
    // row 3, and row 3's to row 1.
    void makeTable(const QString& table)
    {
        exec(QStringLiteral("CREATE TABLE %1 (K INT PRIMARY KEY, NOM CHARACTER(8))").arg(table));
        exec(QStringLiteral("INSERT INTO %1 VALUES (1, 'A'), (2, 'B'), (3, 'C')").arg(table));
        exec(QStringLiteral("UPDATE %1 SET NOM = 'A1' WHERE K = 1").arg(table));
    }
    static int32_t hold(ado::Recordset& rs, ado::Connection& c, const QString& select)
    {
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(ado::LockType::Pessimistic);
        const int32_t rc = rs.Open(select, &c);
        return rc != 0 ? rc : rs.MoveFirst();
    }
    static void expectLocked(int32_t rc, const ado::Connection& c)
    {
        EXPECT_EQ(rc, ado::err::Unspecified);
        ASSERT_GE(c.errors().Count(), 1);
        EXPECT_EQ(c.errors().Item(0)->NativeError, ado::native::LockTimeout);
    }
    QString names(const QString& table)
    {
        return psql.value(QStringLiteral("SELECT string_agg(K || ':' || trim(NOM), ' ' ORDER BY K) FROM %1").arg(table));
    }
    // The record checks a table carries, enabled.
    int checks(const QString& table)
    {
        return psql
            .value(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = '%1'::regclass AND tgenabled <> 'D' "
                                  "AND tgname IN ('vora_row_guard', 'vora_table_guard')")
                       .arg(table))
            .toInt();
    }
    // Advisory locks a session keeps.
    int advisoryLocks(PGconn* session)
    {
        return psql
            .value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = %1")
                       .arg(PQbackendPID(session)))
            .toInt();
    }

    ado::Connection other;
    Raw psql{db.name()};
};

} // namespace adotest
