// The OLE DB connection text read into libpq's parameters.
#include "ado/connstring.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace ado;

namespace {

// Checks how an OLE DB connection text is split into host, port, database, user and password, and
// how these are handed to libpq. A Case pairs a text with the five expected fields, an empty one
// meaning that the text does not give it. Two plain tests cover the text kept without its password
// and the parameter list.
struct Case {
    const char* text;
    const char* host;
    const char* port;
    const char* db;
    const char* user;
    const char* password;
};

// Short readable test names: the case's text reduced to letters, digits and "_".
void PrintTo(const Case& c, std::ostream* os)
{
    std::string name;
    // Names are cut at 48 characters. The cast matters because isalnum is undefined for negative
    // values, which a plain char may hold for non-ASCII bytes.
    for (const char* p = c.text; *p && name.size() < 48; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    *os << name;
}

class ConnText : public testing::TestWithParam<Case> {};

TEST_P(ConnText, IsReadKeyByKey)
{
    const Case& c = GetParam();
    const ConnectionText t = parseConnectionText(QString::fromUtf8(c.text));
    EXPECT_EQ(t.host.toStdString(), c.host);
    EXPECT_EQ(t.port.toStdString(), c.port);
    EXPECT_EQ(t.database.toStdString(), c.db);
    EXPECT_EQ(t.user.toStdString(), c.user);
    EXPECT_EQ(t.password.toStdString(), c.password);
}

// Both ":" and "," split a port from the host, while a folder stays whole. A doubled quote inside
// a quoted value stands for one, and what follows the closing quote up to ";" is dropped, so
// "host=evil" sets no host.
INSTANTIATE_TEST_SUITE_P(
    Ado, ConnText,
    testing::Values(
        Case{"Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=VORA;user id=sa;password=pw;"
             "Data Source=db.example;",
             "db.example", "", "VORA", "sa", "pw"},
        Case{"Initial Catalog=V;user id=u;password=p;Data Source=127.0.0.1:6543;", "127.0.0.1", "6543", "V", "u", "p"},
        Case{"Data Source=srv,1433;Initial Catalog=V", "srv", "1433", "V", "", ""},
        Case{"Data Source=/run/pg;Initial Catalog=V", "/run/pg", "", "V", "", ""},
        // A quoted value may hold ";" and "=": it stays one value and reaches libpq as it is.
        Case{"PASSWORD=\"a;b=c\"\"d\";USER ID=x;Initial Catalog=d", "", "", "d", "x", "a;b=c\"d"},
        Case{"password='x y' host=evil;Initial Catalog=d", "", "", "d", "", "x y"}));

TEST(ConnText, PasswordIsDroppedFromTheKeptText)
{
    const QString kept = withoutPassword(QStringLiteral("Initial Catalog=V;user id=u;Password=secret;Data Source=h;"));
    EXPECT_FALSE(kept.contains(QLatin1String("secret")));
    EXPECT_TRUE(kept.contains(QLatin1String("Initial Catalog=V")));
}

TEST(ConnText, ValuesBecomeSeparateLibpqParameters)
{
    ConnectionText t;
    t.host = QStringLiteral("h");
    // In a single libpq text an unescaped quote could end the name and let "host=other" count as a
    // setting. As a separate value it arrives whole.
    t.database = QStringLiteral("x' host=other");
    const auto params = libpqParameters(t);
    // Without this flag the loop would also pass on a list that has no dbname.
    bool sawDb = false;
    for (const auto& [k, v] : params) {
        EXPECT_NE(k, QByteArray("password")); // empty values are left out
        if (k == "dbname") {
            sawDb = true;
            EXPECT_EQ(v, QByteArray("x' host=other"));
        }
    }
    EXPECT_TRUE(sawDb);
}

} // namespace
