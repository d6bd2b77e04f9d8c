// The message list's log file: every line the lists receive, under one header line, in the
// temporary folder as FRMMESSAGES_<yyyymmdd>_<hhmmss>_<0 to 99>.LOG. The file is created
// new (never through a link, never over another file): a name already taken is passed over
// for the next number. It is closed and deleted with the journal.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace vora {

class JournalMessages {
public:
    // The header line names at most this many columns; the lines keep all their values.
    static constexpr qsizetype kEntetesMax = 31;

    JournalMessages() = default;
    ~JournalMessages() { Fermer(); }
    JournalMessages(const JournalMessages&) = delete;
    JournalMessages& operator=(const JournalMessages&) = delete;

    // Creates the file (closing and deleting any earlier one); False when no name is free.
    bool Ouvrir();
    bool Ouvert() const { return fichier_.isOpen(); }
    QString Chemin() const { return fichier_.fileName(); }
    // One line, its items each followed by "~", ended by CR LF (Windows-1252).
    void Ecrire(const QStringList& valeurs);
    // Closes and deletes the file; errors are ignored.
    void Fermer();

private:
    QFile fichier_;
};

} // namespace vora
