// SQLSTATEs to the error numbers the data layer normalises.
#include "ado/errors.h"
#include "ado/language.h"
#include "ado/pg.h"

#include <QLocale>

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace ado;

namespace {

// Checks how server failures become the error records of the data layer. Each row below pairs a
// SQLSTATE with the two numbers mapSqlState must give for it, and SqlState runs once per row. The
// later tests build errors directly with makeError, fromServer and inDoubt, then check their
// numbers, their order in an Errors list and their wording, which depends on Qt's process-wide
// default locale.
struct Case {
    const char* state;
    int32_t number;
    // Zero in the rows whose state has no finer number to report, such as 42601.
    int32_t nativeError;
};

// Short readable test names: the case's text reduced to letters, digits and "_".
void PrintTo(const Case& c, std::ostream* os)
{
    std::string name;
    // Stops at 48 characters; a five-character state such as 23505 passes through unchanged.
    for (const char* p = c.state; *p && name.size() < 48; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    *os << name;
}

class SqlState : public testing::TestWithParam<Case> {};

TEST_P(SqlState, MapsToTheAdoNumber)
{
    const Mapped m = mapSqlState(QString::fromLatin1(GetParam().state));
    EXPECT_EQ(m.number, GetParam().number) << GetParam().state;
    EXPECT_EQ(m.nativeError, GetParam().nativeError) << GetParam().state;
}

// The number alone can be ambiguous: 55P03 and 40P01 both give 0x80004005, and only nativeError
// (1222 against 1205) separates them. The casts are there because these values exceed the int32_t
// maximum: 0x80040E2F becomes -2147217873.
INSTANTIATE_TEST_SUITE_P(
    Ado, SqlState,
    testing::Values(Case{"23505", int32_t(0x80040E2Fu), 2627}, // duplicate key: status 5 above
                    Case{"23502", int32_t(0x80040E2Fu), 515},
                    Case{"55P03", int32_t(0x80004005u), 1222}, // lock not available: status 84 above
                    Case{"40P01", int32_t(0x80004005u), 1205}, Case{"34000", int32_t(0x8000FFFFu), 0},
                    Case{"42601", int32_t(0x80040E14u), 0}, Case{"42P01", int32_t(0x80040E37u), 208},
                    Case{"22007", int32_t(0x80040E07u), 0}, Case{"28P01", int32_t(0x80004005u), 18456},
                    Case{"08006", int32_t(0x80004005u), 0}, Case{"XX000", int32_t(0x80004005u), 0}));

TEST(Errors, LayerErrorsCarryATextAndStayOutOfRange)
{
    for (int32_t n : {err::NoCurrentRecord, err::ItemNotFound, err::NotAllowedInContext, err::Unexpected})
        EXPECT_FALSE(makeError(n).Description.isEmpty()) << n;
    Errors list;
    // Item counts from 0 and answers null past the end, on an empty list as well as after the last
    // entry.
    EXPECT_EQ(list.Item(0), nullptr);
    list.Add(makeError(err::ItemNotFound));
    // Has to be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(list.Item(0), nullptr);
    // Written as a literal, so a changed value of err::ItemNotFound makes the test fail.
    EXPECT_EQ(list.Item(0)->Number, 3265);
    EXPECT_EQ(list.Item(1), nullptr);
}

// The layer's own texts follow the program's language, which the program gives Qt's default
// locale: French for a French program (a French-Canadian one included), English otherwise.
class LayerTexts : public testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a French default never leaks into later
    // tests.
    ~LayerTexts() override { QLocale::setDefault(before_); }

private:
    // A default-constructed QLocale copies the default in force when the fixture is built, before
    // the test body changes it.
    QLocale before_;
};

TEST_F(LayerTexts, SpeakTheProgramsLanguage)
{
    struct Cas {
        QLocale locale;
        QString timeOut;
        QString inDoubt;
        QString closed;
        QString detailed;
    };
    // Both French rows expect identical texts, and the Canadian English row shows that the
    // language decides, not the country.
    const Cas cas[] = {
        {QLocale(QLocale::French, QLocale::Canada),
         QStringLiteral("Délai d'attente de la commande expiré : le serveur 127.0.0.1:5433 n'a pas répondu à temps"),
         QStringLiteral("L'issue de la transaction est incertaine : le serveur 127.0.0.1:5433 n'a pas répondu à la "
                        "validation ni dit ensuite si elle a eu lieu"),
         QStringLiteral("Opération non permise quand l'objet est fermé"),
         QStringLiteral("Opération non permise dans ce contexte : une modification est en cours")},
        {QLocale(QLocale::French, QLocale::France),
         QStringLiteral("Délai d'attente de la commande expiré : le serveur 127.0.0.1:5433 n'a pas répondu à temps"),
         QStringLiteral("L'issue de la transaction est incertaine : le serveur 127.0.0.1:5433 n'a pas répondu à la "
                        "validation ni dit ensuite si elle a eu lieu"),
         QStringLiteral("Opération non permise quand l'objet est fermé"),
         QStringLiteral("Opération non permise dans ce contexte : une modification est en cours")},
        {QLocale(QLocale::English, QLocale::Canada),
         QStringLiteral("Command time-out expired: the server 127.0.0.1:5433 did not answer in time"),
         QStringLiteral("The outcome of the transaction is in doubt: the server 127.0.0.1:5433 did not answer the "
                        "commit, nor say afterwards whether it took place"),
         QStringLiteral("Operation not allowed while the object is closed"),
         QStringLiteral("Operation not allowed in this context: an edit is pending")},
    };
    // PQconnectStart returns without waiting for a connection, so no server need listen there; the
    // object already carries the host and port that the messages quote. It is null only when
    // memory runs out.
    const pg::Conn conn(PQconnectStart("host=127.0.0.1 port=5433 dbname=x connect_timeout=1"));
    ASSERT_TRUE(conn);
    for (const Cas& c : cas) {
        // Must precede the calls below, because the text is chosen when each error is built.
        QLocale::setDefault(c.locale);
        const std::string nom = c.locale.name().toStdString();
        // There is no result to read here; the connection supplies only the address.
        const Error e = fromServer(nullptr, conn.get(), true);
        EXPECT_EQ(e.Number, err::Timeout) << nom;
        EXPECT_EQ(e.Description, c.timeOut) << nom;
        // A commit left unanswered that the server could not settle: no time-out, an outcome unknown.
        const Error doubt = inDoubt(conn.get());
        EXPECT_EQ(doubt.Number, err::InDoubt) << nom;
        EXPECT_EQ(doubt.SQLState, QStringLiteral("08007")) << nom;
        EXPECT_EQ(doubt.Description, c.inDoubt) << nom;
        EXPECT_EQ(makeError(err::ObjectClosed).Description, c.closed) << nom;
        // The detail follows the general text after a separator that also depends on the language:
        // " : " in French, ": " in English. inLanguage takes the French wording first.
        EXPECT_EQ(makeError(err::NotAllowedInContext, inLanguage("une modification est en cours", "an edit is pending"))
                      .Description,
                  c.detailed)
            << nom;
    }
}

} // namespace
