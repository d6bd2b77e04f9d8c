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
#include <mutex>
#include <unistd.h>

namespace adotest {

namespace {

// The cluster's superuser session on the fixture's own database, kept from one statement to the
// next: a new session (its process, its password exchange) costs the server about as much as
// making or dropping a database. A forked child leaves its parent's session alone.
class SessionAdmin {
public:
    ~SessionAdmin()
    {
        if (conn_ && proprietaire_ == ::getpid())
            PQfinish(conn_);
    }

    // Runs one statement; a session the server dropped (stopped or restarted meanwhile) is
    // opened again once.
    bool executer(const QString& sql)
    {
        const std::lock_guard verrou(mutex_);
        for (int essai = 0;; ++essai) {
            if (!ouvrir())
                return false;
            std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn_, sql.toUtf8().constData()), &PQclear);
            if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
                return true;
            if (PQstatus(conn_) == CONNECTION_OK || essai == 1) {
                ADD_FAILURE() << sql.toStdString() << ": " << PQerrorMessage(conn_);
                return false;
            }
        }
    }

private:
    bool ouvrir()
    {
        if (conn_ && proprietaire_ == ::getpid() && PQstatus(conn_) == CONNECTION_OK)
            return true;
        if (conn_ && proprietaire_ == ::getpid())
            PQfinish(conn_);
        const PgEnv& env = PgEnv::get();
        const QByteArray host = env.value("PGHOST").toUtf8(), port = env.value("PGPORT").toUtf8(),
                         user = env.value("VORA_PG_ADMIN").toUtf8(), pw = env.value("VORA_PG_ADMIN_PASSWORD").toUtf8(),
                         db = env.value("PGDATABASE").toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", "options", nullptr};
        const char* values[] = {host.constData(), port.constData(), user.constData(), pw.constData(), db.constData(),
                                "-c client_min_messages=warning", nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
        proprietaire_ = ::getpid();
        if (PQstatus(conn_) != CONNECTION_OK) {
            ADD_FAILURE() << user.constData() << " connection failed: " << PQerrorMessage(conn_);
            return false;
        }
        return true;
    }

    std::mutex mutex_;
    PGconn* conn_ = nullptr;
    pid_t proprietaire_ = 0;
};

bool runAsAdmin(const QString& sql)
{
    static SessionAdmin session;
    return session.executer(sql);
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

TestDatabase::TestDatabase() : TestDatabase(Options{})
{
}

TestDatabase::TestDatabase(const Options& options)
{
    if (!absencePostgres().empty())
        return;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    QString base = !options.nom.isEmpty() ? options.nom.toLower()
                   : info                 ? QString::fromLatin1(info->name()).toLower()
                                          : QStringLiteral("t");
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    name_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(base.left(40));
    drop();
    // The test login's, as if it made it; its files copied whole rather than written page by page
    // through the server's log, which cost the server three times as much.
    ok_ = runAsAdmin(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE %3 STRATEGY FILE_COPY")
                         .arg(name_, PgEnv::get().value("PGUSER"),
                              options.modele.isEmpty() ? QStringLiteral("template1") : options.modele));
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
    runAsAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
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
