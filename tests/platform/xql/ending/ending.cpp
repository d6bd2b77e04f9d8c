// A program that returns from main with its sessions open on the database folder it is given,
// whose table T holds the record A: the first session holds T and locks A through a cursor, the second is in the middle
// of a transaction that made table U and wrote it (a change of the dictionary, not settled), and
// the engine's last failure is noted after both logged in. It prints "ended" and returns 0
// without XQLStop; its end is the engine's, from the program's static destructors, and a static
// of its own made before the engine frees its cursor and logs out after the engine's end.
#include "xql/xql.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace {

int16_t compile(int16_t& cursor, const QString& sql)
{
    if (cursor < 0 && xql::XQLCursor(cursor) != 0)
        return -1;
    int32_t length = static_cast<int32_t>(sql.size()) + 1;
    return xql::XQLCompile(cursor, length, sql);
}

int16_t run(const QString& sql)
{
    int16_t cursor = -1;
    const int16_t st = compile(cursor, sql);
    xql::XQLFree(cursor);
    return st;
}

struct Kept {
    int16_t cursor = -1;
    ~Kept()
    {
        xql::XQLFree(cursor);
        xql::XQLLogout();
    }
};

Kept& kept()
{
    static Kept k;
    return k;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database folder whose table T holds A>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int16_t& lockCursor = kept().cursor;
    QByteArray record(25002, '\0');
    int32_t length = static_cast<int32_t>(record.size()), count = 1;
    const bool ok = xql::XQLLogin("", "", folder, folder, "", 0) == 0
                    && compile(lockCursor, "SELECT * FROM T ORDER BY CODE") == 0
                    && xql::XQLFetch(lockCursor, 1 + 1024, length, record, count, 0, 0) == 0
                    && xql::XQLHoldTable("T", true) == 0
                    && xql::XQLLogin("", "", folder, folder, "", 0) == 0 && run("START TRANSACTION") == 0
                    && run("CREATE TABLE U USING 'U.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)") == 0
                    && run("INSERT INTO U VALUES ('X')") == 0
                    && run("SELECT * FROM NOTHERE") != 0;
    if (!ok) {
        std::fprintf(stderr, "could not open the sessions: %s\n", qPrintable(xql::XQLFailureDetail()));
        return 3;
    }
    std::printf("ended\n");   // buffered: lost if the end aborts
    return 0;
}
