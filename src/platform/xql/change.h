#pragma once
// A change of the dictionary (a table or index created or dropped, a location altered, security
// switched or a login granted) made as one unit across FILE.DDF and the data files it touches,
// and the repair of what a change cut short by the death of its program left behind.
//
// A change holds the folder's change lock and runs in one SQLite transaction over FILE.DDF and
// the data files attached to the session: rollback journals tied by a super-journal make their
// commit atomic. A data file cannot be created or removed inside that transaction, so before
// either the change lists the file in XQL.CHG: its location, whether the change makes it or
// drops its table, and the file's identity (device and inode; a made file's once it is made).
// Once the transaction ends (at once, or at the end of the open transaction the change
// joined), each listed file is settled: it stays when X$File names its location and goes when
// no table does, provided it is still the very file listed; then NOMINDEX.DDF is written from
// X$Index, XQL.CHG is removed and the lock let go. A program killed anywhere in between leaves
// XQL.CHG and no lock: whoever takes the lock next settles what it lists, so the change is
// wholly there or wholly absent. A file that XQL.CHG does not list as its own (another file
// under the name, a line of some other writer) is never removed.
#include "xql/session.h"

#include <QString>
#include <optional>

namespace xql {

inline const char* kChangeFile = "XQL.CHG";

class Change {
public:
    // Takes the change lock (85 in status() when another session keeps it past the busy wait)
    // and opens the change's savepoint.
    explicit Change(Session& session);
    // Undoes whatever was not committed; a change that was the whole transaction then ends.
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    int16_t status() const { return status_; }

    // Creates the empty data file of a new table, to be attached and filled inside the change;
    // 59 when a file already has the name.
    int16_t createFile(const QString& location);
    // The data file goes when the change is settled, unless a table of the dictionary still
    // uses it.
    int16_t removeFile(const QString& location);

    // Commits the savepoint (the transaction, when the change is all of it) and, in that case,
    // ends the change; answers the commit's status, or the writing of NOMINDEX.DDF's.
    int16_t commit();

private:
    int16_t record(const QString& location, bool made);

    Session& session_;
    std::optional<Savepoint> savepoint_;   // opened once the lock is held
    int16_t status_ = 0;
};

// Ends the session's change once its transaction has ended, committed or not: settles the
// locations it listed, writes NOMINDEX.DDF and lets the lock go. Nothing when the session holds
// no change lock.
int16_t finishChange(Session& session);

// The repair made at each login: unless another session is making a change, rolls back the
// journals that dead programs left (and removes those of vanished files) and the super-journals
// no live program holds, removes the work files of NOMINDEX.DDF and XQL.CHG that a writer
// killed before its rename left, settles the
// files a cut-short change listed and writes NOMINDEX.DDF again when it is out of step with
// X$Index.
void repairFolder(Session& session);

// Test hook: a program run with VORA_XQL_CRASH_AT set to a step's name ends at once there, as
// if killed. Steps: "intent" (XQL.CHG written), "file" (empty data file made), "built" (all
// written, not committed), "committed", "settled" (files settled, NOMINDEX.DDF not written),
// "named" (NOMINDEX.DDF written, XQL.CHG not removed), "writing" (the work file of a whole-file
// write made, not yet renamed: workfile.h).
void crashPoint(const char* step);

} // namespace xql
