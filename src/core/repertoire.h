// LIB_Dir: a folder listing entry by entry, over the run time's Dir. A non-empty pattern
// starts a new listing and is emptied, so that the next call with the same variable goes on
// with it; one listing runs at a time in the process.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

struct EntreeRepertoire {
    QString Nom;            // name without folder; empty when the listing is exhausted
    QString Date;           // "yyyymmdd" of the last change
    QString Heure;          // "hhmmss" of the last change
    int32_t Taille = 0;     // bytes (at most the largest Long)
    bool Archive = false;
    bool Cache = false;
    bool LectureSeule = false; // the mode grants no one the right to write
    bool Repertoire = false;
    bool Systeme = false;
};

// The next accepted entry. Filter 0 accepts every entry when `sauter` is false, else those
// that are neither folders nor hidden; filter 32, 1, 16, 2 or 4 accepts the entries that
// carry that attribute; any other filter accepts none. A pattern without a folder lists
// the current folder. An entry that vanishes while it is read is passed over.
bool LIB_Dir(QString& motif, EntreeRepertoire& entree, bool sauter = true, int32_t filtre = 0);

} // namespace vora
