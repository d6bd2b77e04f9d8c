// Where prints go as files: the print folder, and telling the user where the PDF printer
// wrote a document it named itself, whoever printed it (a print job, the preview, a chart).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vora {

// The print folder, ending with "/": RepertoireImpression, or, when the program set none (it
// was the current folder), "VORA/Impressions/" of the user's documents folder, made when
// missing.
QString xRepertoireImpression();

// The print files of the previews (xNomFichierImpression): "VoraP", then the user and task (or
// the time of day), then ".IMP"; in the print folder, or the temporary folder in development
// mode. A program holds its own as in use (winapi::createOwnFile) from its making to its removal.
inline constexpr QStringView kPrefixeFichierImpression = u"VoraP";
inline constexpr QStringView kExtensionFichierImpression = u".IMP";

// True for a print file's name: "VoraP", anything, ".IMP".
bool xLIB_EstNomImpression(QStringView nom);
// True when a file's first bytes are those of a print file this library wrote: its header
// record whole ("00", values, the record's end; in Windows-1252 or behind the UTF-8 mark), which
// a print file holds from its making on.
bool xLIB_EstDebutImpression(QByteArrayView debut);

// Removes, once a run per folder, the print files of `dossier` that a program of this user left
// behind (killed during a preview), and the work files of PDF documents it did not end
// (prn::removeDeadPdfWorkFiles): the very files a program of this user made there, under the
// name it made them with and as it left them (winapi::createOwnFile, winapi::WorkFile), that no
// live program holds. A file of the user's named like ours (a copy of a print file, a hard link
// to one, a file put in place of one or copied onto its name), another user's, a live
// program's: each stays.
void xLIB_NettoyerDossierImpression(const QString& dossier);

// The prefix of the work folders (winapi::WorkFolder, in the temporary folder) in which a save
// of a print zips its print file.
QString xPrefixeSauvegardeImpression();

// At the start: xLIB_NettoyerDossierImpression of the print folder (as named now, not made) and
// of the temporary folder, and the work folders of saves whose program is gone. A folder named
// later is cleaned when a program first prints there.
void xLIB_SupprimerImpressionsAbandonnees();

// A PDF printer given no file writes each document as a new file of the print folder.
void xLIB_DossierPdfImpression();

// When the PDF printer ended a document in a file it named itself, tells the user where
// (xLIB_AnnoncerFichierPdf of that file). Nothing when the last document went elsewhere.
void xLIB_AnnoncerFichierPdf();

// Tells the user where a PDF file went: "Fichier PDF / PDF file : " and the path (message
// kind 6), or, when the file is not there, "Fichier PDF non écrit / PDF file not written : "
// and the path (kind -2).
void xLIB_AnnoncerFichierPdf(const QString& fichier);

} // namespace vora
