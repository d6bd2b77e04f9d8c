// The report that the product line's report makers make, whichever road runs it (the report
// program VORRAP32.EXE or the report library VORGRI32.DLL): the report's description and
// rights (VORRAP01), the menus that list it (VORRAP15), the task and the caller's extra text,
// read from the current database (the software code travels as a bound value) and printed
// through the print engine, in the preview or into a PDF file.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

struct DemandeRapport {
    QString Logiciel;
    int16_t TypeRapport = 0;
    int32_t NoSeqRapp = 0;
    QString Parametres; // the caller's extra text
};

// The report's text, each line ended by CR LF; empty when VORRAP01 has no such report.
QString xRAP_TexteRapport(const DemandeRapport& demande, const QString& tache);

// The report's PDF file name: "RAP<software>-<type>-<number>.PDF".
QString xRAP_NomPdfRapport(const DemandeRapport& demande);

// The folder the report's files go into, with its trailing "/": the context's print folder,
// else the print engine's own; never the program's folder, which is seldom writable.
QString xRAP_DossierRapport();

// Why a report could not be made, as the runner's failure message names it: VORRAP01 has no
// such report; its file could not be written.
QString xRAP_RaisonIntrouvable(const DemandeRapport& demande);
QString xRAP_RaisonImpression(const QString& fichier);

// Prints the text under a page header (the first line as the title, `organisme` beside it),
// one line after another, on as many pages as it takes: in the preview when `fichierPdf` is
// empty (the call returns when the preview closes), else into that PDF file. False when the
// print engine could not start the job or the PDF file was not written.
bool xRAP_ImprimerTexte(const QString& texte, const QString& organisme, const QString& fichierPdf);

} // namespace vora
