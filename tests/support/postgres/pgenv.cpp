// Reads the fixture's facts and makes a database per test through plain libpq.
#include "support/postgres/pgenv.h"
#include "support/chemins.h"
#include "support/serveurabsent.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace adotest {

namespace {

enum class Role { Test, Admin };

// Runs one statement on the fixture's own database, as the test login or as the cluster's
// superuser.
bool runAs(Role role, const QString& sql)
{
    const PgEnv& env = PgEnv::get();
    const bool admin = role == Role::Admin;
    const QByteArray host = env.value("PGHOST").toUtf8(), port = env.value("PGPORT").toUtf8(),
                     user = env.value(admin ? "VORA_PG_ADMIN" : "PGUSER").toUtf8(),
                     pw = env.value(admin ? "VORA_PG_ADMIN_PASSWORD" : "PGPASSWORD").toUtf8(),
                     db = env.value("PGDATABASE").toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "options", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), pw.constData(), db.constData(),
                            "-c client_min_messages=warning", nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        ADD_FAILURE() << user.constData() << " connection failed: " << PQerrorMessage(conn.get());
        return false;
    }
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << PQerrorMessage(conn.get());
        return false;
    }
    return true;
}

} // namespace

const PgEnv& PgEnv::get()
{
    static const PgEnv env = [] {
        PgEnv e;
        e.path_ = qEnvironmentVariable("VORA_POSTGRES_ENV", test::chemin("VORA_POSTGRES_ENV"));
        QFile f(e.path_);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq > 0)
                    e.values_[line.left(eq)] = line.mid(eq + 1);
            }
        }
        return e;
    }();
    return env;
}

QString PgEnv::value(const char* key) const
{
    const auto it = values_.find(QString::fromLatin1(key));
    return it == values_.end() ? QString() : it->second;
}

std::string absencePostgres()
{
    static const std::string absence = [] {
        const PgEnv& env = PgEnv::get();
        const std::string suite = test::suiteAbsence("postgres");
        if (!env.loaded())
            return "no PostgreSQL fixture facts at " + env.path().toStdString() + suite;
        const QByteArray host = env.value("PGHOST").toUtf8(), port = env.value("PGPORT").toUtf8();
        const char* keys[] = {"host", "port", "connect_timeout", nullptr};
        const char* values[] = {host.constData(), port.constData(), "5", nullptr};
        if (!test::repondApresEssais([&] { return PQpingParams(keys, values, 0) == PQPING_OK; }))
            return "no PostgreSQL server answers at " + host.toStdString() + ':' + port.toStdString() + suite;
        return std::string();
    }();
    return absence;
}

bool arreterSansPostgres()
{
    return test::arreterSansServeur(absencePostgres());
}

TestDatabase::TestDatabase()
{
    if (!absencePostgres().empty())
        return;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    QString base = info ? QString::fromLatin1(info->name()).toLower() : QStringLiteral("t");
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    name_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(base.left(40));
    drop();
    ok_ = runAs(Role::Test, QStringLiteral("CREATE DATABASE %1").arg(name_));
}

TestDatabase::~TestDatabase()
{
    if (ok_)
        drop();
}

// As the superuser: FORCE ends the other sessions on the database, and an autovacuum worker
// visiting it has no role that the test login may end.
void TestDatabase::drop() const
{
    runAs(Role::Admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
}

QString TestDatabase::connectionText(const QString& password) const
{
    const PgEnv& env = PgEnv::get();
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=%1;user id=%2;"
                          "password=%3;Data Source=%4:%5;")
        .arg(name_, env.value("PGUSER"), password.isEmpty() ? env.value("PGPASSWORD") : password,
             env.value("PGHOST"), env.value("PGPORT"));
}

} // namespace adotest
