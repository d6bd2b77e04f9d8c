// The statements a session keeps parsed on the server: a read run again and again with other
// values (a recordset opened on a command), found by its text under a name of the session's,
// parsed once; and the description of a statement.
#include "ado/connection.h"

#include <algorithm>

namespace ado {

namespace {

// The server no longer has the statement as parsed (the session was reset: 26000), or it no
// longer fits its tables (their rows changed shape under a SELECT *: 0A000, "cached plan must not
// change result type"). Either way the server ran nothing of it.
bool outgrown(const Error& e)
{
    return e.SQLState == QLatin1String("26000") || e.SQLState == QLatin1String("0A000");
}

} // namespace

// The value made for `key` (by `make` the first time), of the KeptTexts last used.
template <typename T, typename Make>
T Connection::madeOnce(std::map<QString, Made<T>>& made, const QString& key, Make make)
{
    auto it = made.find(key);
    if (it == made.end()) {
        if (made.size() >= KeptTexts)
            made.erase(std::min_element(made.begin(), made.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            }));
        it = made.emplace(key, Made<T>{make(), 0}).first;
    }
    it->second.used = ++keptUses_;
    return it->second.value;
}

dialect::Statement Connection::rewritten(const QString& text)
{
    return madeOnce(rewrites_, text, [&] { return dialect::rewrite(text); });
}

dialect::Query Connection::analysed(const QString& pgSql)
{
    return madeOnce(analyses_, pgSql, [&] { return dialect::analyseSelect(pgSql); });
}

Connection::Prepared& Connection::keep(const QByteArray& sql)
{
    auto it = kept_.find(sql);
    if (it == kept_.end()) {
        if (kept_.size() >= KeptStatements) {
            const auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            });
            letGo(QByteArray(oldest->first));
        }
        it = kept_.emplace(sql, Kept{{nextCursorName(), false}, 0}).first;
    }
    it->second.used = ++keptUses_;
    return it->second.prepared;
}

void Connection::letGo(const QByteArray& sql)
{
    const auto it = kept_.find(sql);
    if (it == kept_.end())
        return;
    const Prepared gone = it->second.prepared;
    kept_.erase(it);
    // What the server has under its name goes too (when it still has it; an error is no matter).
    if (gone.ready && conn_ && PQstatus(conn_.get()) == CONNECTION_OK) {
        const Error before = lastError_;
        const Errors listed = errors_;
        Error ignored;
        run("DEALLOCATE " + gone.name, {}, &ignored);
        lastError_ = before;
        errors_ = listed;
    }
}

pg::Result Connection::runKept(const QByteArray& sql, const ParamValues& params, Error* error)
{
    Error e;
    Prepared* kept = &keep(sql);
    const bool parsedBefore = kept->ready;
    const Error before = lastError_;
    const Errors listed = errors_;
    pg::Result r = run(sql, params, &e, kept);
    if (!r && parsedBefore && outgrown(e) && conn_ && PQstatus(conn_.get()) == CONNECTION_OK) {
        // Parsed afresh and run once more; the failure of the statement the server no longer
        // had is not the answer's.
        letGo(sql);
        lastError_ = before;
        errors_ = listed;
        r = run(sql, params, &e, &keep(sql));
    }
    if (!r && error)
        *error = e;
    return r;
}

pg::Result Connection::describe(const QByteArray& sql, Error* error)
{
    if (!readyToSend(error))
        return {};
    pg::Answer a = described(sql);
    if (!pg::ok(a.result.get())) {
        failServer(a, error);
        return {};
    }
    return std::move(a.result);
}

} // namespace ado
