// Where prints go as files: the print folder, and telling the user where the PDF printer
// wrote a document it named itself, whoever printed it (a print job, the preview, a chart).
#pragma once

#include <QString>

namespace vora {

// The print folder, ending with "/": RepertoireImpression, or, when the program set none (it
// was the current folder), "VORA/Impressions/" of the user's documents folder, made when
// missing.
QString xRepertoireImpression();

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
