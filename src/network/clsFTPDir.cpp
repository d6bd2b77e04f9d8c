// A remote folder's listing.
#include "network/clsFTPDir.h"

#include "inet/listing.h"

namespace vora {

void clsFTPDir::Ajouter(int32_t pAttribut, const QDateTime& pCreationTime, const QDateTime& pLastAccessTime,
                        const QDateTime& pLastWriteTime, int64_t pFileSize, const QString& pNomFichier)
{
    // The attributes arrive as a signed number and are tested as unsigned bits. The flags are
    // independent, so an entry can be both Directory and Hidden.
    const auto a = uint32_t(pAttribut);
    clsFTPDirStruct e;
    e.ReadOnly = a & inet::attr::ReadOnly;
    e.Hidden = a & inet::attr::Hidden;
    e.System = a & inet::attr::System;
    e.Directory = a & inet::attr::Directory;
    e.Archive = a & inet::attr::Archive;
    e.Normal = a & inet::attr::Normal;
    e.Temporary = a & inet::attr::Temporary;
    e.Compressed = a & inet::attr::Compressed;
    e.Offline = a & inet::attr::Offline;
    e.CreationTime = pCreationTime;
    e.LastAccessTime = pLastAccessTime;
    e.LastWriteTime = pLastWriteTime;
    e.FileSize = pFileSize;
    e.FileName = pNomFichier;
    entrees_.append(std::move(e));
}

const clsFTPDirStruct* clsFTPDir::Item(int32_t NoFic) const
{
    // Positions start at 1: with 3 entries, 3 gives the last one, while 0 and 4 give nullptr.
    if (NoFic < 1 || NoFic > NbFichiers())
        return nullptr;
    // Points into the list itself, so it must not be kept across Ajouter or Effacer.
    return &entrees_.at(NoFic - 1);
}

const clsFTPDirStruct* clsFTPDir::Item(const QString& nom) const
{
    // Iterating by reference matters: the address returned must be that of the stored entry, not
    // of a copy.
    for (const clsFTPDirStruct& e : entrees_) {
        if (e.FileName.compare(nom, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

} // namespace vora
