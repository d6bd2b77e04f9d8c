// The PostgreSQL server of the "postgres" test fixture, and a throwaway database per test.
#pragma once

#include <QString>
#include <map>
#include <string>

namespace adotest {

// The facts the fixture wrote (PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE, VORA_PG_SOCKET ...).
// The file is $VORA_POSTGRES_ENV, else the build's fixture file.
class PgEnv {
public:
    static const PgEnv& get();
    QString value(const char* key) const;
    bool loaded() const { return !values_.empty(); }
    QString path() const { return path_; }

private:
    std::map<QString, QString> values_;
    QString path_;
};

// Why the server cases cannot run in this process (empty when they can): a program run
// directly, without ctest, has no fixture, or the fixture's facts outlived its server. Read
// once a process.
std::string absencePostgres();

// When the server is not there: skips the current case with absencePostgres()'s reason, or fails
// it under a CTest entry that requires the fixture, and answers true; the caller returns at once
// (test::arreterSansServeur). From a fixture's constructor it spares the whole case, SetUp and
// TearDown included.
[[nodiscard]] bool arreterSansPostgres();

// A database made for one test and dropped after it, so that tests run in parallel.
// Without the server it makes nothing (ok() is false): its case stops first (arreterSansPostgres).
class TestDatabase {
public:
    // What to make: a copy of `modele` (a database no session uses meanwhile) rather than an empty
    // one, under `nom` rather than the current test's name.
    struct Options {
        QString modele;
        QString nom;
    };
    TestDatabase();
    explicit TestDatabase(const Options& options);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString name() const { return name_; }
    // The OLE DB connection text for it (Data Source = host:port).
    QString connectionText(const QString& password = {}) const;
    bool ok() const { return ok_; }

private:
    void drop() const;

    QString name_;
    bool ok_ = false;
};

} // namespace adotest

#include "ado/connection.h"

#include <gtest/gtest.h>

namespace adotest {

// A test with its own database and an open connection on it.
class DbTest : public testing::Test {
protected:
    DbTest()
    {
        if (arreterSansPostgres())
            return;
    }

    void SetUp() override
    {
        ASSERT_TRUE(db.ok());
        ASSERT_EQ(conn.Open(db.connectionText()), 0) << conn.lastError().Description.toStdString();
    }
    // Runs a statement that must succeed.
    void exec(const QString& sql)
    {
        ASSERT_EQ(conn.Execute(sql), 0) << sql.toStdString() << ": " << conn.lastError().Description.toStdString();
    }

    TestDatabase db;
    ado::Connection conn;
};

} // namespace adotest
