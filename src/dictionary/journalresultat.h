// The result journal of a conversion or a validation: a text file in the system's ANSI code
// page (Windows-1252), created (replaced) by the call that opens it and closed at the end of
// that call; each line ends with CR LF.
//
// Ours: a job holds its journal's file (a write lock on it) while it writes it, and a job of
// another program that finds the file held writes its own journal beside it, under the first of
// "<name> (2).<ext>", "<name> (3).<ext>" ... that no running job holds, instead of replacing the
// lines of the one running: each journal is whole. A journal that no job holds any more is
// replaced, as before.
#pragma once

#include "winapi/fd.h"

#include <QString>
#include <memory>

class QFile;

namespace vora {

class JournalResultat {
public:
    JournalResultat();
    ~JournalResultat();
    JournalResultat(const JournalResultat&) = delete;
    JournalResultat& operator=(const JournalResultat&) = delete;

    // Creates (replaces) the file ("\" read as "/"), or the next free name beside it when another
    // running job writes it; false when it cannot be created.
    bool ouvrir(const QString& chemin);
    bool ouvert() const { return fichier_ != nullptr; }
    // The file written since the last ouvrir (empty before any).
    const QString& chemin() const { return chemin_; }
    // One line; false when it could not be written whole.
    bool ecrire(const QString& ligne);
    void fermer();

private:
    winapi::Fd verrou_;   // the file, held while the job writes it
    std::unique_ptr<QFile> fichier_;
    QString chemin_;
};

} // namespace vora
