// The result journal of a conversion or a validation: a text file in the system's ANSI code
// page (Windows-1252), created (replaced) by the call that opens it and closed at the end of
// that call; each line ends with CR LF.
#pragma once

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

    // Creates (replaces) the file ("\" read as "/"); false when it cannot be created.
    bool ouvrir(const QString& chemin);
    bool ouvert() const { return fichier_ != nullptr; }
    // One line; false when it could not be written whole.
    bool ecrire(const QString& ligne);
    void fermer();

private:
    std::unique_ptr<QFile> fichier_;
};

} // namespace vora
