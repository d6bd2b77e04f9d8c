// Why a write of a file was refused, in the user's words: what the box of a refused write
// says after the system's error number.
#pragma once

#include <QString>

namespace vora {

// The reason, French then English, of the system's error `erreur` met writing the file at
// `chemin`: another program using it (EBUSY), a read-only file or folder (no right to write at
// all, or a read-only file system), no right to write it or to make files in its folder, an
// attribute or right of the file that its rewrite cannot keep, another user's symbolic link
// (ELOOP), no locks on its file system, a full disk, a missing folder; else the system's own
// text. The file and its folder are looked at as they are now, to tell which of them refused.
QString xLIB_RaisonRefusEcriture(const QString& chemin, int erreur);

} // namespace vora
