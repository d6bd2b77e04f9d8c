// Login roles and databases of the cluster made for one case by its administrator session, and
// dropped afterwards.
#pragma once

#include "holdtest.h"

namespace adotest {

// A login role; dropped afterwards with what it owns in the administrator's database (a
// database it owns goes first).
class Role {
public:
    Role(ado::Connection& admin, QString name) : admin_(admin), name_(std::move(name))
    {
        admin_.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_));
        ok_ = admin_.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name_, password())) == 0;
    }
    ~Role()
    {
        admin_.Execute(QStringLiteral("DROP OWNED BY %1").arg(name_));
        admin_.Execute(QStringLiteral("DROP ROLE %1").arg(name_));
    }
    Role(const Role&) = delete;
    Role& operator=(const Role&) = delete;
    bool ok() const { return ok_; }
    const QString& name() const { return name_; }
    static QString password() { return QStringLiteral("Login-pw-1"); }

private:
    ado::Connection& admin_;
    QString name_;
    bool ok_ = false;
};

// A database of `owner`'s beside the case's own, dropped afterwards.
class OwnDatabase {
public:
    OwnDatabase(ado::Connection& admin, const TestDatabase& beside, const QString& suffix, const QString& owner)
        : admin_(admin), name_(beside.name() + suffix),
          text_(beside.connectionText().replace(beside.name(), beside.name() + suffix))
    {
        ok_ = admin_.Execute(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name_, owner)) == 0;
    }
    ~OwnDatabase() { admin_.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)); }
    OwnDatabase(const OwnDatabase&) = delete;
    OwnDatabase& operator=(const OwnDatabase&) = delete;
    bool ok() const { return ok_; }
    const QString& name() const { return name_; }
    const QString& connectionText() const { return text_; }

private:
    ado::Connection& admin_;
    QString name_;
    QString text_;
    bool ok_ = false;
};

// The held-record cases with the cluster's administrator beside them.
class AdminTest : public HoldTest {
protected:
    void SetUp() override
    {
        HoldTest::SetUp();
        const PgEnv& env = PgEnv::get();
        ASSERT_EQ(admin.Open(db.connectionText(), env.value("VORA_PG_ADMIN"), env.value("VORA_PG_ADMIN_PASSWORD")), 0);
    }
    ado::Connection admin;
};

} // namespace adotest
