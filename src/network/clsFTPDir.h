// The listing of one remote folder (clsFTPDir) and one entry of it (clsFTPDirStruct).
// Entries keep their order of addition and are found by position (from 1) or by name,
// without regard to letter case. Two names that differ only in case are both kept; a search
// by name gives the first.
// FileName is the name as the server sent it and is not to be trusted: it may hold "/", "\",
// "..", or be absolute ("../../etc/passwd", "/etc/passwd"). Before it names a local file,
// reduce it to its last component and check it with nomLocalSur (network/listesftp.h), as
// the transfer dialog's receiving does.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

namespace vora {

struct clsFTPDirStruct {
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    QDateTime CreationTime;
    QDateTime LastAccessTime;
    QDateTime LastWriteTime;
    // The whole size: a file past 2 GB keeps its true size, not the low 32 bits.
    int64_t FileSize = 0;
    QString FileName;
};

class clsFTPDir {
public:
    // One entry: the nine flags from the find data's attribute bits, the times, the size.
    void Ajouter(int32_t pAttribut, const QDateTime& pCreationTime, const QDateTime& pLastAccessTime,
                 const QDateTime& pLastWriteTime, int64_t pFileSize, const QString& pNomFichier);
    void Effacer() { entrees_.clear(); }
    // Entry at position 1 to NbFichiers, or by name; nullptr when there is none.
    const clsFTPDirStruct* Item(int32_t NoFic) const;
    const clsFTPDirStruct* Item(const QString& nom) const;
    int32_t NbFichiers() const { return int32_t(entrees_.size()); }

private:
    QList<clsFTPDirStruct> entrees_;
};

} // namespace vora
