// zipctl::UnzipControl: the unzip control (duzZIP) over libzip. It tests an archive and
// extracts its entries, each action run synchronously by setting ActionDZ while the events
// of control.h report the progress.
//
// Offered: ActionDZ (1 test: opens the archive and checks its structure, ErrorCode only, no
// event; 8 extract the entries that Filespec names into Destination), ZIPFile, Filespec
// (NUL-separated patterns on entry names, items.h; empty takes every entry), Destination
// (made when missing), OverwriteFlag, QuietFlag, RecurseFlag, NoDirectoryNamesFlag (files go
// straight into the destination), NoDirectoryItemsFlag (folder entries make no folder),
// DecryptFlag and DecryptCode (traditional PKWARE and AES entries), the three event
// switches, ErrorCode (errors.h).
// Left out: the other properties of the original control (freshen, update, rename, line-end
// conversion, the zi_ entry fields, ...): it always works as with them off.
//
// Overwriting: with OverwriteFlag an existing file is replaced. Without it a quiet control
// keeps the existing file; otherwise it asks (Message MsgID 8, sz1 "<name> exists...", p1 1
// when the existing file is newer than the entry) and takes rc: 6 replace, 5 replace this
// and every later one, 7 keep, 2 cancel the extraction.
// Entries refused by destination.h are told (MsgID 11, p1 1, sz1 naming the entry), get
// nothing written, and leave ErrorCode 1 while the others are extracted. An entry whose data
// is damaged, or inflates beyond the size the archive declares for it, leaves ErrorCode 2
// and no file; a missing or wrong password 82, an unknown method 81, a write failure 50 and
// an entry larger than the destination's free space less kSpaceKeptFree (12, checked before
// it is written) stop the extraction. An archive whose entries share their data or reach
// into its directory (layout.h) is refused whole, by the test action too: ErrorCode 3. ErrorCode takes the first failure as
// soon as it happens, and the entry's MinorStatus is raised once more after it, so that a
// listener sees which entry failed. Files extracted before a failure or a cancel stay.
#pragma once

#include "zipctl/control.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

#include <zip.h>

namespace zipctl {

class Destination;

class UnzipControl : public Control {
public:
    enum Action : int16_t { ActionNone = 0, ActionTest = 1, ActionExtract = 8 };
    // Answers to the overwrite question.
    enum Answer : int32_t { AnswerCancel = 2, AnswerYesToAll = 5, AnswerYes = 6, AnswerNo = 7 };
    // Room an extraction leaves free on the destination's file system.
    static constexpr int64_t kSpaceKeptFree = 16 * 1024 * 1024;
    // The bytes free for the program in a folder (statvfs), -1 when unknown.
    using FreeSpaceQuery = std::function<int64_t(const QByteArray& folder)>;
    static int64_t freeSpaceOf(const QByteArray& folder);

    UnzipControl();

    int16_t ActionDZ() const { return 0; }
    // Runs the action; returns when it has ended (ErrorCode says how).
    void setActionDZ(int16_t action);

    const QString& Filespec() const { return filespec_; }
    void setFilespec(const QString& motif) { filespec_ = motif; }
    const QString& Destination() const { return destination_; }
    void setDestination(const QString& folder) { destination_ = folder; }
    bool OverwriteFlag() const { return overwrite_; }
    void setOverwriteFlag(bool on) { overwrite_ = on; }
    bool NoDirectoryItemsFlag() const { return noDirectoryItems_; }
    void setNoDirectoryItemsFlag(bool on) { noDirectoryItems_ = on; }
    bool DecryptFlag() const { return decrypt_; }
    void setDecryptFlag(bool on) { decrypt_ = on; }
    const QString& DecryptCode() const { return decryptCode_; }
    void setDecryptCode(const QString& code) { decryptCode_ = code; }
    // Where the free space is asked (freeSpaceOf unless set).
    void setFreeSpaceQuery(FreeSpaceQuery query) { freeSpace_ = std::move(query); }

private:
    struct Run;
    void test();
    void extract();
    // Extracts one entry; false when the extraction must stop.
    bool extractEntry(Run& run, zip_uint64_t index);
    // Tells a refused entry; false when the extraction must stop.
    bool refuse(int refusal, const QString& entry);
    // Records a failure (the first one stays in ErrorCode) and tells it.
    void fail(int16_t code, const QString& detail);

    QString filespec_;
    QString destination_;
    bool overwrite_ = false;
    bool noDirectoryItems_ = false;
    bool decrypt_ = false;
    QString decryptCode_;
    FreeSpaceQuery freeSpace_;
};

} // namespace zipctl
