// LIBIMPRI: the print job's shared state and the routines in inches with which a program
// composes its pages on the job's print output (clsVorSortieImp). Positions, sizes and
// thicknesses are inches from the page's origin (1440 twips an inch); colours are colour
// numbers, -1 meaning none given. Every drawing routine does nothing on a page outside the
// job's range (PageActive); the measures work on every page.
//
// Box-lines mode (LignesEnBoites): a thickness is a length in inches and lines are filled
// boxes; otherwise a thickness is a pen width in pixels.
//
// Where we differ from the old routines:
// - the text capture grows as needed instead of stopping at 5,001 entries;
// - a pen thickness of 0 or less draws with thickness 1 (the output refuses such a pen);
// - the optional arguments of the drawing routines are typed, so their run-time type check
//   is gone (IMP_Initialise keeps it on its variants);
// - IMP_Initialise answers False when the printer choice leaves no page to print (the
//   printer dialog could not be shown and no choice was ever confirmed).
#pragma once

#include "print/clsVorSortieImp.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

namespace rt {
class Label;
}

namespace vora {

// The last printer choice confirmed in the printer dialog; lives for the whole program.
struct EnrChoixImprimante {
    QString Imprimante; // empty until a first confirmation
    int16_t SourceDePapier = 0;
    int16_t NbCopies = 0;
    int16_t RectoVerso = 0;
    int32_t PageDebut = 0;
    int32_t PageFin = 0;
};

struct EtatImpression {
    std::unique_ptr<clsVorSortieImp> SortieImpression;
    bool ImpressionInitialisee = false;
    int32_t NoPageCourante = 1;
    int32_t PremierePage = 1;
    int32_t DernierePage = 32000;
    float TwipsParPouce = 1440;
    int32_t CouleurCourante = 0;
    bool LignesEnBoites = true;
    QString DescriptionImp;
    bool BoutonImprimante = false;
    bool BoutonExporter = false;
    EnrChoixImprimante ChoixImprimante;
    // Texts printed while the preview exports a page: "yyyyyyyxxxxxxx" then the text.
    bool CaptureTextes = false;
    QStringList TextesCaptures;
    int32_t NbTextesCaptures = 0;
};

// The one job of the program.
EtatImpression& impression();
// Back to the state at loading (for tests).
void reinitialiserImpression();

// Starts a job: a new output (on the preview's picture box), for the screen (its print file
// open for writing) or a printer (PDF when NomFichierPDF is given, else the printer dialog or,
// with SansDialogue, the last printer choice). The optional parameters 1 to 7 are variants
// (an invalid one is missing), checked in the order 1, 2, 4, 5, 6, 7, 3 (Papier converted
// with LIB_CLng first); a wrongly typed one ends the program. A margin key is trimmed; in
// development mode one of more than 25 characters is refused with a message and emptied.
// True when the job is ready; False when the printer dialog was cancelled, the PDF output
// could not be prepared, or anything failed while the output was set up.
bool IMP_Initialise(const QVariant& SortieEcran, const QVariant& Paysage, const QVariant& Papier,
                    const QVariant& SansDialogue, const QVariant& LargeurPapier,
                    const QVariant& HauteurPapier, const QVariant& LignesEnBoites,
                    const QString& Reserve, const QString& NomFichierPDF, int16_t NbCopies,
                    bool BoutonImprimante, int32_t GestionDesMarges, bool BoutonExporter,
                    int32_t GestionRectoVerso, bool PermettreChangementMarges,
                    QString CleSauvegardeMarges);
// The printer of the job: without dialogue the last confirmed choice (when its printer
// still exists); else the printer dialog, whose offsets and page range the job takes.
// A PDF printer that names no file then writes into the print folder (xRepertoireImpression).
// False only when the user cancelled the dialog.
bool IMP_ChoisirImprimante(bool SansDialogue, bool PermettreIntervalleDebut, int32_t PageMax);
// Ends the job: a screen job with pages is shown in the preview, then its print file is
// deleted; a printer job's new PDF file is announced (xLIB_AnnoncerFichierPdf); the output is
// released for every kind of job. In development mode a job that never started shows
// "IMP_fin sans IMP_Initialise".
void IMP_fin();

// True when the page (by default the one being composed) lies in the job's range.
bool PageActive(std::optional<int32_t> NoPage = {});

// Ends the page (a page outside the range makes no page break, yet is counted) and waits
// the pause between pages while events run; *Fin turns True past the last page of the range.
void IMP_NouvellePage(bool* Fin = nullptr);
// Ends the document on the output; the page counter goes back to 1.
void IMP_FinDocument();
// From a caller's failure handler, with the run-time error still set (winapi::Err()): the
// printer errors 482, 483 and 484 offer to retry (library texts 504 to 506, retry box);
// others show the error. True when the job was ended (IMP_FinDocument, then the output is
// released), False for a retry.
bool IMP_Erreur();
// The pause between pages: 0.1 second; tests and benches set 0.
void xIMP_PauseEntrePages(float secondes);

// While the capture is on, keeps the text with the output's position before it prints:
// CurrentY and CurrentX in twips, each "0"-padded and cut to 7 characters, then the text.
void xIMP_CapturerTexte(const clsVorSortieImp& s, const QString& Texte);

// --- Text and fonts --------------------------------------------------------------------------
// At (X, Y) when given; "DROITE" ends the text there. Another alignment shows "Alignment
// ERROR / ERREUR de justification" and prints left-aligned. Then NbFinLigne line ends.
void IMP_Texte(const QString& Texte, std::optional<float> X = {}, std::optional<float> Y = {},
               int16_t NbFinLigne = 0, const QString& Alignement = QStringLiteral("GAUCHE"));
void IMP_FinLigne(int16_t NbFinLigne = 1);
// Size (0 keeps it), style words NORMAL, GRAS, ITALIQUE, SOULIGNER found in Style, a font
// name (or, with FixedPitch given and no name, "Courier New" or "Arial") and the text colour.
// False when the output refuses the font.
bool IMP_Police(int16_t Taille = 0, const QString& Style = QString(),
                std::optional<bool> FixedPitch = {}, QString NomPolice = QString(),
                int32_t Couleur = -1);
// The position before the call; a value of 0 or more moves there.
float IMP_XCourant(float X = -1);
float IMP_YCourant(float Y = -1);
// The widest line (lines end with CR LF), measured in pieces of 100 characters.
float IMP_TexteWidth(const QString& Texte);
float IMP_TexteHeight(const QString& Texte = QStringLiteral("W"));
float IMP_HauteurPage();
float IMP_LargeurPage();
// Text cutting on the job's output, the width in inches.
int16_t IMP_TexteDecoupe(const QString& Texte, QStringList& Lignes, float LargeurPouces,
                         std::optional<int16_t> NbLignesMax = {}, bool PointsSuspension = true);
int16_t IMP_TexteDecoupe(const QString& Texte, QString& Ligne, float LargeurPouces,
                         std::optional<int16_t> NbLignesMax = {}, bool PointsSuspension = true);

// --- Lines and boxes -------------------------------------------------------------------------
void IMP_Ligne(float X1, float Y1, float X2, float Y2, float Epaisseur = -1, int32_t Couleur = -1,
               int16_t Style = 0);
void IMP_LigneHorizontale(float X, float Y, float Longueur, float Epaisseur = -1);
void IMP_LigneVerticale(float X, float Y, float Longueur, float Epaisseur = -1);
// Epaisseur left out: -1 in box-lines mode (an outline), 1 otherwise.
void IMP_Rectangle(float X, float Y, float Largeur, float Hauteur,
                   std::optional<float> Epaisseur = {}, int32_t FillColor = -1,
                   int32_t FillStyle = -1, bool SansContour = false, float Arrondi = 0);
// A text on a shaded box at least Largeur wide (widened to the text, by 3% on the screen;
// the width used comes back in *Largeur). X or Y -9999: the current position.
void IMP_TexteGrise(const QString& Texte, float X = -9999, float Y = -9999, int16_t NbFinLigne = 0,
                    const QString& Alignement = QStringLiteral("GAUCHE"), float Epaisseur = -1,
                    int32_t CouleurFondTexte = -1, float* Largeur = nullptr);
// Couleur -1 draws black; a fill colour fills it; FillStyle is 1 afterwards.
void IMP_Cercle(float X, float Y, float Rayon, int32_t FillStyle = 1, int16_t DrawWidth = 1,
                int32_t FillColor = -1, int32_t Couleur = -1);

// --- Page header -----------------------------------------------------------------------------
// Organisation and title at the left (12-point bold), the date and "Page n" at the right
// (10-point bold); leaves the position two lines under the title in 10-point normal type.
void IMP_Entete(const QString& Titre, const QString& Organisme = QStringLiteral("VORA"),
                std::optional<int32_t> NoPage = {}, float XGauche = 0.35f,
                rt::Label* EtiquettePage = nullptr, bool ImprimerDate = false,
                bool ImprimerNoPage = false, const QString& TexteDate = QString());

// --- Pictures --------------------------------------------------------------------------------
bool IMP_ChargerImage(const QString& NomImage, const QString& NomFichier);
void IMP_InfoImage(const QString& NomImage, float& Largeur, float& Hauteur);
// Mode 1 stretched into the box, 2 cut at its natural size (Ancrage 1 top left, 2 top right,
// 3 bottom left, 4 bottom right, 5 centre), 3 fitted keeping its proportions (Ancrage places
// it). A picture not loaded shows "Image non chargée".
void IMP_Image(const QString& NomImage, std::optional<float> X, std::optional<float> Y,
               std::optional<float> Largeur, std::optional<float> Hauteur, int16_t Mode,
               int16_t Ancrage);

} // namespace vora
