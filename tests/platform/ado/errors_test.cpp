// SQLSTATEs to the error numbers the data layer normalises.
#include "ado/errors.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace ado;

namespace {

struct Case {
    const char* state;
    int32_t number;
    int32_t nativeError;
};

// Short readable test names: the case's text reduced to letters, digits and "_".
void PrintTo(const Case& c, std::ostream* os)
{
    std::string name;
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
    EXPECT_EQ(list.Item(0), nullptr);
    list.Add(makeError(err::ItemNotFound));
    ASSERT_NE(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(0)->Number, 3265);
    EXPECT_EQ(list.Item(1), nullptr);
}

} // namespace
