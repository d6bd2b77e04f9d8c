// The PostgreSQL server of the "postgres" test fixture, and a throwaway database per test.
#pragma once

#include <QString>
#include <map>

namespace adotest {

// The facts the fixture wrote (PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE, VORA_PG_SOCKET ...).
// The file is $VORA_POSTGRES_ENV, else the build's fixture file. Fails the test (fatal) when
// the file is missing: the fixture did not run.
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

// A database made for one test and dropped after it, so that tests run in parallel.
class TestDatabase {
public:
    TestDatabase();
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
