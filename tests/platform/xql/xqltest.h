#pragma once
// A database folder built by the engine for one test, and short forms of the XQL calls.
#include "xql/status.h"
#include "xql/xql.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace xqltest {

// Compiles (and so runs) a statement on a cursor of its own; answers the status.
inline int16_t run(const QString& sql)
{
    int16_t cursor = -1;
    int16_t st = xql::XQLCursor(cursor);
    if (st != 0)
        return st;
    int32_t len = static_cast<int32_t>(sql.size()) + 1;
    st = xql::XQLCompile(cursor, len, sql);
    xql::XQLFree(cursor);
    return st;
}

// A compiled query.
struct Query {
    int16_t cursor = -1;
    int16_t status = 0;
    explicit Query(const QString& sql)
    {
        status = xql::XQLCursor(cursor);
        int32_t len = static_cast<int32_t>(sql.size()) + 1;
        if (status == 0)
            status = xql::XQLCompile(cursor, len, sql);
    }
    ~Query() { if (cursor >= 0) xql::XQLFree(cursor); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Fetches one record; on success `record` holds its bytes (without the length).
    int16_t fetch(int option, QByteArray& record)
    {
        QByteArray buffer(2 + 25000, '\0');
        int32_t len = static_cast<int32_t>(buffer.size()), count = 1;
        const int16_t st = xql::XQLFetch(cursor, static_cast<int16_t>(option), len, buffer, count, 0, 0);
        if (st == 0)
            record = buffer.mid(2, qFromLittleEndian<quint16>(buffer.constData()));
        return st;
    }
    QByteArray fetch(int option)
    {
        QByteArray r;
        const int16_t st = fetch(option, r);
        return st == 0 ? r : QByteArray("status ") + QByteArray::number(st);
    }
    int16_t subst(const QStringList& names, const QStringList& values)
    {
        const QString n = names.join(QChar(0)) + QChar(0), v = values.join(QChar(0)) + QChar(0);
        const int16_t st = xql::XQLSubst(cursor, static_cast<int16_t>(names.size()), static_cast<int16_t>(n.size()), n,
                                         static_cast<int16_t>(v.size()), v);
        return st == 0 ? xql::XQLExec(cursor) : st;
    }
    // Every record from the first, as texts of the given width.
    QStringList all(int width = -1)
    {
        QStringList out;
        QByteArray r;
        for (int st = fetch(1, r); st == 0; st = fetch(2, r))
            out << QString::fromLatin1(width < 0 ? r : r.left(width)).trimmed();
        return out;
    }
};

// A fresh database folder with a session on it.
class Database : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + "/db/";
        ASSERT_EQ(xql::CreateDatabase(folder), 0);
        ASSERT_EQ(xql::XQLLogin("", "", folder, folder, "", 0), 0);
    }
    void TearDown() override { xql::XQLStop(); }
};

} // namespace xqltest
