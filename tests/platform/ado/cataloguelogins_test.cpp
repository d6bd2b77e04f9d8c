// The catalogue as logins of every kind meet it: one named like the schema an older version used
// (the demo's login), and one that may not create in the database.
#include "roles.h"

#include <QScopeGuard>

using namespace ado;
using adotest::kLocked;
using adotest::Raw;

namespace {

using adotest::OwnDatabase;
using adotest::Role;

class CatalogueLogins : public adotest::AdminTest {};

// The demo's login is named vora, like the schema where an older version kept its functions:
// the tables the program makes go where the login's tables go, never into the library's schema,
// which holds the library's functions only. A database an older version left its functions in
// schema vora loses that schema, or keeps it as the login's own where it holds the login's
// tables (which the program still finds and holds).
TEST_F(CatalogueLogins, TheLibrarysSchemaHoldsItsObjectsOnlyWhateverTheLoginIsCalled)
{
    struct Case {
        const char* name;
        QStringList before; // run as the login vora, before the program's first login
        const char* tables; // the schema where the login's tables go afterwards
    };
    const QStringList older = {
        QStringLiteral("CREATE SCHEMA vora"),
        QStringLiteral("CREATE FUNCTION vora.int32(v bigint) RETURNS integer LANGUAGE sql IMMUTABLE AS "
                       "$$ SELECT (v & 2147483647)::integer $$"),
        QStringLiteral("CREATE FUNCTION vora.row_guard() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$"),
        QStringLiteral("CREATE TABLE public.OLDT (K INT PRIMARY KEY, NOM VARCHAR(8))"),
        QStringLiteral("INSERT INTO public.OLDT VALUES (1, 'A'), (2, 'B')"),
        QStringLiteral("CREATE TRIGGER vora_row_guard BEFORE UPDATE OR DELETE ON public.OLDT FOR EACH ROW "
                       "EXECUTE FUNCTION vora.row_guard()"),
    };
    const Case cases[] = {
        {"a database the library never reached", {}, "public"},
        {"an older version's functions in schema vora", older, "public"},
        {"and the login's table there",
         older + QStringList{QStringLiteral("CREATE TABLE vora.DEMO02 (K INT PRIMARY KEY, NOM VARCHAR(8))"),
                             QStringLiteral("INSERT INTO vora.DEMO02 VALUES (1, 'A'), (2, 'B')")},
         "vora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As the demo makes it: the database the login's own.
        Role vora(admin, QStringLiteral("vora"));
        ASSERT_TRUE(vora.ok());
        OwnDatabase base(admin, db, QStringLiteral("_demo"), vora.name());
        ASSERT_TRUE(base.ok()) << admin.lastError().Description.toStdString();
        Raw login(base.name(), "-c client_min_messages=warning", vora.name(), Role::password());
        ASSERT_TRUE(login.ok());
        for (const QString& sql : c.before)
            ASSERT_EQ(login.run(sql), "") << sql.toStdString();

        Connection program;
        ASSERT_EQ(program.Open(base.connectionText(), QStringLiteral("vora"), Role::password()), 0)
            << program.lastError().Description.toStdString();
        ASSERT_EQ(program.Execute(QStringLiteral("CREATE TABLE DEMO01 (K INT PRIMARY KEY, NOM VARCHAR(8))")), 0);
        Raw look(base.name());
        ASSERT_TRUE(look.ok());
        EXPECT_EQ(look.value(QStringLiteral("SELECT relnamespace::regnamespace::text FROM pg_class WHERE relname = 'demo01'")),
                  QLatin1String(c.tables));
        const QString library = look.value(QStringLiteral(
            "SELECT n.nspname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.proname = 'hold'"));
        EXPECT_EQ(look.value(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = '%1'::regnamespace")
                                 .arg(library)),
                  QStringLiteral("0"));
        // (The boolean operators' functions go with the login's current schema, as the views.)
        EXPECT_EQ(look.value(QStringLiteral("SELECT count(*) FROM pg_proc WHERE pronamespace = "
                                            "to_regnamespace('vora') AND proname NOT LIKE 'vora\\_%'")),
                  QStringLiteral("0"));
        if (!c.before.isEmpty()) {
            // The older check of OLDT keeps the record the program holds, as does the login's table.
            for (const char* table : {"OLDT", "DEMO02"}) {
                if (look.value(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = '%1'")
                                   .arg(QString::fromLatin1(table).toLower()))
                    == QStringLiteral("0"))
                    continue;
                SCOPED_TRACE(table);
                Recordset mine;
                ASSERT_EQ(hold(mine, program, QStringLiteral("SELECT * FROM %1 WHERE K = 1").arg(QLatin1String(table))), 0)
                    << mine.lastError().Description.toStdString();
                EXPECT_EQ(login.run(QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 1").arg(QLatin1String(table))),
                          kLocked);
                EXPECT_EQ(login.run(QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 2").arg(QLatin1String(table))), "");
            }
        }
    }
}

// A login that may not create in the database opens one whose catalogue is current; one whose
// catalogue is of another version, which it may not bring up to date, it is refused saying so,
// until a login that may has logged in once.
TEST_F(CatalogueLogins, ALoginThatMayNotCreateInTheDatabaseOpensItWhenItsCatalogueIsCurrent)
{
    const QString clerk = db.name() + QStringLiteral("_clerk");
    Role role(admin, clerk);
    ASSERT_TRUE(role.ok());
    const auto open = [&](Connection& c) { return c.Open(db.connectionText(), clerk, Role::password()); };
    {
        Connection current;
        EXPECT_EQ(open(current), 0) << current.lastError().Description.toStdString();
    }
    exec(QStringLiteral("COMMENT ON VIEW sysindexkeys IS 'vora catalogue 9'"));
    {
        Connection older;
        EXPECT_NE(open(older), 0);
        const QString said = older.lastError().Description;
        EXPECT_TRUE(said.contains(clerk) && said.contains(db.name())) << said.toStdString();
    }
    ASSERT_EQ(conn.Close(), 0);
    ASSERT_EQ(conn.Open(db.connectionText()), 0) << conn.lastError().Description.toStdString();
    {
        Connection upgraded;
        EXPECT_EQ(open(upgraded), 0) << upgraded.lastError().Description.toStdString();
    }
}

} // namespace
