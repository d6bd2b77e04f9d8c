// The calls that wait for the server, each with what it needs first while the server still
// answers: the cases of the tests of a server process that stops answering, and of a stop asked
// during the wait. Table T (K) holds `rows` keys 1.., read in blocks of `block`.
#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace adotest {

struct WaitCase {
    const char* what;
    std::function<void(ado::Connection&, ado::Recordset&)> before; // while the server answers
    std::function<int32_t(ado::Connection&, ado::Recordset&)> call;
};

inline std::vector<WaitCase> waitCases(int rows, int block)
{
    using ado::Connection;
    using ado::Recordset;
    const auto nothing = [](Connection&, Recordset&) {};
    const auto insert = [](Connection& c, Recordset&) { return c.Execute(QStringLiteral("INSERT INTO T (K) VALUES (100)")); };
    return {
        {"read", nothing, [](Connection& c, Recordset& rs) { return rs.Open(QStringLiteral("SELECT K FROM T"), &c); }},
        {"insert", nothing, insert},
        {"insert in a transaction", [](Connection& c, Recordset&) { ASSERT_EQ(c.BeginTrans(), 0); }, insert},
        // The commit leaves only once the server gave the transaction's id, which it never does
        // here: the transaction ends with its connection.
        {"commit",
         [](Connection& c, Recordset&) {
             ASSERT_EQ(c.BeginTrans(), 0);
             ASSERT_EQ(c.Execute(QStringLiteral("INSERT INTO T (K) VALUES (100)")), 0);
         },
         [](Connection& c, Recordset&) { return c.CommitTrans(); }},
        // The blocks after the first one come while the caller reads (fetched ahead).
        {"next blocks of a read",
         [block](Connection& c, Recordset& rs) {
             rs.setCacheSize(block);
             ASSERT_EQ(rs.Open(QStringLiteral("SELECT K FROM T ORDER BY K"), &c), 0);
         },
         [rows](Connection&, Recordset& rs) {
             int32_t rc = 0;
             for (int moves = 0; rc == 0 && moves < rows; ++moves)
                 rc = rs.MoveNext();
             return rc;
         }},
    };
}

} // namespace adotest
