// zipctl::ZipControl: the zip control (dzZIP) over libzip. It adds files to an archive
// (creating it when needed) and deletes entries from one, each action run synchronously by
// setting ActionDZ while the events of control.h report the progress.
//
// Offered: ActionDZ (4 add what ItemList names, 2 delete the entries ItemList names; 0 does
// nothing), CompressionFactor (the deflate level, 0 stores), ItemList (items.h), ZIPFile,
// RecurseFlag, NoDirectoryNamesFlag, ZipSubOptions (kept; no option changes anything),
// EncryptFlag and EncryptCode, QuietFlag, the three event switches, ErrorCode (errors.h).
// Encryption writes the traditional PKWARE method, which every earlier archive used.
// Left out: the other properties of the original control (comments, dates, include and
// exclude lists, multi-volume, fixing, temporary path, ...): it always works as with them
// off.
//
// Nothing of a change reaches the archive before the whole action succeeded: libzip writes
// a temporary file and renames it over the archive at the end, so a failure or a cancel
// leaves an existing archive byte for byte as it was (and creates none). Files stream from
// the disk; an entry already in the archive under the same name is replaced. An archive
// made in a folder it zips leaves out itself and its temporary files (archive.h, OwnFiles).
// Programs changing one archive take turns (turn.h), so that each keeps the others' entries;
// a program that another one keeps from its turn past the wait changes nothing and fails
// with 14, and an archive that cannot be opened for writing fails with 15.
// Failures, in ErrorCode and (unless quiet) a Message with MsgID 11: 12 nothing matched,
// 13 delete in a missing archive, 15 the archive cannot be created, 2 or 3 a damaged
// archive, 18 a file cannot be opened, 11 one cannot be read, 16 encryption without a code,
// 9 cancelled (no message), 10 or 14 the archive cannot be written.
#pragma once

#include "zipctl/control.h"
#include "zipctl/items.h"

#include <vector>

namespace zipctl {

class ZipControl : public Control {
public:
    enum Action : int16_t { ActionNone = 0, ActionDelete = 2, ActionAdd = 4 };

    int16_t ActionDZ() const { return 0; }
    // Runs the action; returns when it has ended (ErrorCode says how).
    void setActionDZ(int16_t action);

    int16_t CompressionFactor() const { return level_; }
    void setCompressionFactor(int16_t level) { level_ = level; }
    const QString& ItemList() const { return itemList_; }
    void setItemList(const QString& list) { itemList_ = list; }
    int32_t ZipSubOptions() const { return subOptions_; }
    void setZipSubOptions(int32_t options) { subOptions_ = options; }
    bool EncryptFlag() const { return encrypt_; }
    void setEncryptFlag(bool on) { encrypt_ = on; }
    const QString& EncryptCode() const { return encryptCode_; }
    void setEncryptCode(const QString& code) { encryptCode_ = code; }

private:
    int16_t add();
    // Adds the files to the archive, made anew when another program made it meanwhile.
    int16_t addTo(const std::vector<FileToAdd>& files, int tries);
    int16_t remove();
    // Records the failure, tells it (unless a cancel) and returns it.
    int16_t fail(int16_t code, const QString& detail = QString());

    int16_t level_ = 5;
    QString itemList_;
    int32_t subOptions_ = 0;
    bool encrypt_ = false;
    QString encryptCode_;
};

} // namespace zipctl
