// The print file of a screen job: text records in Windows-1252, one run per page, then the
// page index and its size. A record is a two-digit opcode, the character 1, each value given
// followed by the character 1, then the character 2. A record whose values hold a character
// that Windows-1252 lacks ("Łódź", "日本") is written whole in UTF-8 behind the mark "U", so
// that every character comes back; every other record keeps its Windows-1252 bytes. A record
// of an older file always begins with its opcode's digits, so the mark never meets one and
// such files read as they always did. The index holds 32-bit little-endian
// integers: the number of pages N, the position (from 1) of the first byte of each page, the
// position of the tail (records after the last page's "23", such as "21"), then 4 × (N + 2).
// The reader gives the tail to the last page.
//
// This file holds the bytes: building and splitting records, the page buffer written once
// per page, the index, and reading a page back. What the records mean is clsVorSortieImp's.
#pragma once

#include "print/commandes.h"

#include "core/fichierpdf.h"
#include "winapi/fd.h"
#include "winapi/ownfiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vora {

// The values of a record as text: a text with the separators 1 and 2 turned into blanks,
// a Boolean "1" or "0", numbers in the run time's locale-free form (".5", "-.25", at most
// 7 significant digits for single values and 15 for double ones).
QString valeurTexte(const QString& texte);
QString valeurBool(bool valeur);
QString valeurSingle(float valeur);
QString valeurDouble(double valeur);
QString valeurEntier(int32_t valeur);

// The record's bytes: the command's code, values, separators; in Windows-1252, or in UTF-8
// behind "U" when a value holds a character Windows-1252 lacks.
QByteArray construireEnregistrement(Commande commande, const QStringList& valeurs);
// The text of a page's bytes, each record read in its own encoding (the "U" dropped).
QString texteDePage(const QByteArray& octets);
// Ten fields: 0 the opcode, 1 to 9 the values ("" when not written); fields past the ninth
// value are dropped.
QStringList decouperEnregistrement(const QString& enregistrement);

// The print file's path without ".IMP": in development mode the temporary folder and
// "VoraP" with the time of day (hhmmss); otherwise the print folder (xRepertoireImpression)
// and "VoraP" with the user code and the task number, of which only letters, digits, "-" and
// "_" are kept so that the name never leaves the folder. An empty RepertoireIni becomes the
// Windows folder first.
QString xNomFichierImpression(QString& dossier, QString& nom);


class FichierImpression {
public:
    enum Mode : int32_t { Ferme = 0, Lecture = 1, Ecriture = 2 };

    Mode mode() const { return fichier_ || ecrivain_ ? mode_ : Ferme; }
    bool enEcriture() const { return mode() == Ecriture; }
    bool enLecture() const { return mode() == Lecture; }

    // --- Writing ------------------------------------------------------------------------
    // Empties the page buffer and the write index (page 1 starts at position 1).
    void reinitialiserEcriture();
    // Writes through a descriptor of its own of the file open as `fichier` (a new, empty file
    // recorded as the program's own: winapi::createOwnFile), each write noted before and after
    // it is made (winapi::OwnFileWriter); false when it cannot.
    bool creer(const winapi::Fd& fichier);
    void ajouter(const QByteArray& enregistrement) { tampon_ += enregistrement; }
    // Writes the page buffer to the file (to the system at once) and empties it.
    void ecrirePage();
    // Page `nbPage` ended: the next one starts after the bytes written so far.
    void finPage(int32_t nbPage);
    int32_t caracteresEcrits() const { return ecrits_; }

    // --- Reading ------------------------------------------------------------------------
    // Opens a closed print file; on success nbPage gets its page count. A file whose index
    // and trailer do not fit its size, or that does not start with the header record, is
    // refused: the text says why, and the file stays closed.
    std::optional<QString> ouvrirLecture(const QString& chemin, int32_t& nbPage);
    // The bytes of page `page` (1 to N; the last page with the tail); empty outside.
    QByteArray lirePage(int32_t page) const;

    // After a written file with pages, writes the index and its size (the page buffer is
    // dropped); then closes whatever is open.
    void fermer(int32_t nbPage);

private:
    std::unique_ptr<QFile> fichier_;   // read
    winapi::Fd ecrit_;                 // written, through ecrivain_
    std::optional<winapi::OwnFileWriter> ecrivain_;
    Mode mode_ = Ferme;
    QByteArray tampon_;
    int32_t ecrits_ = 0;
    std::vector<int32_t> indexEcriture_{0, 1};
    std::vector<int32_t> debuts_;
    std::vector<int32_t> longueurs_;
};

} // namespace vora
