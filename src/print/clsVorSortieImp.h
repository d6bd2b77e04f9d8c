// clsVorSortieImp: the output of one print job. It draws on the current printer or on the
// preview's picture box with members that mirror the printer's, and on a job for the screen
// records every operation in the print file (printfile.h) so that any page can be replayed
// later, on the screen or on the printer.
//
// Coordinates are twips from the page's origin: ScaleLeft and ScaleTop carry the unprintable
// margins (GestionDesMarges 1) and the printer's own offsets, which the members take off
// before they reach the output. The members that say so work in inches.
//
// The cached properties (CurrentX, CurrentY, DrawMode, DrawStyle, DrawWidth, FillStyle,
// FillColor, ForeColor, the font's size, bold, italic, underline, strikethrough and name)
// are recorded once per page: a page therefore carries every property its own drawing sets,
// and replays the same out of order. ScaleWidth, ScaleHeight, Copies, Width, Height,
// Orientation, PaperSize, Duplex and FontTransparent are recorded at every change.
//
// Where we differ from the old output:
// - the device-level calls (rounded rectangles, rotated text, rich text) go through the
//   drawing object's own members, so there is no hDC; rich text is read by a small reader of
//   its own (rtf.h) instead of a rich text box, which Initialise therefore does not take;
// - a text value holding the characters 1 or 2 (the record separators) is recorded with
//   blanks in their place, so that a record never breaks;
// - a record whose texts hold characters Windows-1252 lacks is written in UTF-8 behind a mark
//   (printfile.h), so that the preview and its printing keep them instead of "?";
// - Width and Height keep the paper size in inches (the value given is in twips);
// - FinLigne records the page coordinates (offsets included), so that a replay on an output
//   with other offsets lands where the original drew;
// - a print file is checked against its size when opened for reading: a truncated or damaged
//   one is refused with a message instead of read past its end;
// - pictures Qt cannot read (metafiles) do not load;
// - a screen replay notes where it drew the first text holding the search word, so that the
//   preview can scroll it into view.
// Left out: hDC.
#pragma once

#include "print/printfile.h"

#include "winapi/fd.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace prn {
class Canvas;
class PictureCanvas;
class Printer;
} // namespace prn

namespace vora {

class clsVorSortieImp {
public:
    clsVorSortieImp();
    ~clsVorSortieImp(); // releases the pictures and closes the print file
    clsVorSortieImp(const clsVorSortieImp&) = delete;
    clsVorSortieImp& operator=(const clsVorSortieImp&) = delete;

    // Keeps the preview's drawing and the job's options (papers 1 and 5 take their own size,
    // in inches), empties the page buffer, the flags and the image list, and makes the
    // current printer the output.
    void Initialise(prn::PictureCanvas* PicSortie, int32_t Papier, float LargeurPapier,
                    float HauteurPapier, int32_t GestionDesMarges, int32_t GestionRectoVerso,
                    bool PermettreChangementMarges, const QString& CleSauvegardeMarges);

    // --- The print file (fichier.cpp) ----------------------------------------------------------
    // Mode 2: a new file named for the user and task (".IMP"), held as in use until
    // SupprimerFicImpression, its header record "00" written at once; NomFic is not used. A dead
    // print file of this user's under that name is removed; a live program's or a file of the
    // user's stays, and the name gets "_2", "_3"... The folder's dead print files go at its
    // first print of the run (xLIB_NettoyerDossierImpression). Mode 1: reads the
    // page index of NomFic (or of the file just written when empty) and applies its header;
    // a file whose trailer or index does not fit its size shows a message and stays closed.
    // False when nothing was opened.
    bool OuvrirFicImpression(QString& NomFic, int32_t ModeOuvertureFic);
    // After a written file with pages: the page index and its size; then closes. Records made
    // after the last "23" or "21" are dropped.
    void FermerFicImpression();
    // Deletes the print file made by mode 2, if NomFichierImpression still names it.
    void SupprimerFicImpression();
    QString NomFichierImpression() const { return nomFichier_; }

    void setDecalageGauche(float twips) { decalageGauche_ = twips; }
    void setDecalageHaut(float twips) { decalageHaut_ = twips; }

    bool SortieEcran() const { return sortieEcran_; }
    // A change resets Orientation to 0; the output becomes the picture box or the printer.
    void setSortieEcran(bool ecran);
    int32_t NbPage() const { return nbPage_; }
    int32_t PageCourante() const { return pageCourante_; }
    QString MotRechercher() const { return motRechercher_; }
    // The first text drawn in blue (holding the search word) by the last page replayed on the
    // screen, in the picture's pixels; empty when that page showed none.
    QRectF OccurrenceAffichee() const { return occurrence_; }

    // --- Replay and search (replay.cpp) ---------------------------------------------------
    // Replays page NoPage (1 to NbPage; others are refused) on the current output.
    void ImprimerPage(int32_t NoPage);
    // Direction 1 previous pages, 2 next pages, 3 from page 1; PageTrouve gets the first page
    // in that order whose printed texts hold the word (case and accents ignored), else 0.
    // An empty word searches the previous one again.
    bool RechercherUnMot(const QString& MotRechercher, int32_t DirectionRecherche,
                         int32_t& PageTrouve);

    int32_t Papier() const { return papier_; }
    float LargeurPapier() const { return largeurPapier_; }
    float HauteurPapier() const { return hauteurPapier_; }
    int32_t GestionDesMarges() const { return gestionDesMarges_; }
    int32_t GestionRectoVerso() const { return gestionRectoVerso_; }
    bool PermettreChangementMarges() const { return permettreChangementMarges_; }
    QString CleSauvegardeMarges() const { return cleSauvegardeMarges_; }

    // --- Properties ---------------------------------------------------------------------
    float ScaleX(float Width, int32_t FromScale, int32_t ToScale) const;
    float ScaleY(float Height, int32_t FromScale, int32_t ToScale) const;
    float ScaleWidth() const;
    void setScaleWidth(float value);   // "03", always
    float ScaleHeight() const;
    void setScaleHeight(float value);  // "04", always
    float ScaleTop() const { return scaleTop_; }
    float ScaleLeft() const { return scaleLeft_; }
    // On the screen the last value given (the picture box has none); else the printer's.
    int16_t Copies() const;
    void setCopies(int16_t value);     // "06", always
    float CurrentX() const;
    void setCurrentX(float value);     // "07", cached
    float CurrentY() const;
    void setCurrentY(float value);     // "08", cached
    int32_t DrawMode() const;
    void setDrawMode(int32_t value);   // "09", cached
    int32_t DrawStyle() const;
    void setDrawStyle(int32_t value);  // "10", cached
    int16_t DrawWidth() const;
    void setDrawWidth(int16_t value);  // "11", cached; at most 2 on the screen, recorded whole
    int32_t FillStyle() const;
    void setFillStyle(int32_t value);  // "12", cached
    int32_t ScaleMode() const;
    void setScaleMode(int32_t value);
    int32_t Width() const;
    void setWidth(int32_t twips);      // "14", always
    int32_t Height() const;
    void setHeight(int32_t twips);     // "15", always
    int32_t Orientation() const { return orientation_; }
    // "16", always; a printer that refuses the value leaves Orientation as it was.
    void setOrientation(int32_t value);
    int32_t PaperSize() const;
    void setPaperSize(int32_t value);  // "17", always
    int32_t Duplex() const;
    void setDuplex(int32_t value);     // "18", always
    int32_t FillColor() const;
    void setFillColor(int32_t value);  // "19", cached
    int32_t ForeColor() const;
    void setForeColor(int32_t value);  // "20", cached
    float TextWidth(const QString& Texte) const;
    float TextHeight(const QString& Texte) const;
    float FontSize() const;
    void setFontSize(float value);     // "24", cached
    bool FontBold() const;
    void setFontBold(bool value);      // "25", cached
    bool FontItalic() const;
    void setFontItalic(bool value);    // "26", cached
    bool FontUnderline() const;
    void setFontUnderline(bool value); // "27", cached
    bool FontStrikethru() const;
    void setFontStrikethru(bool value); // "28", cached
    QString FontName() const;
    // "29", cached. A font the output refuses shows "Font not found / Police inexistante : "
    // and the name, keeps the previous font and gives False.
    bool InitFontName(const QString& nom);
    bool FontTransparent() const;
    void setFontTransparent(bool value); // "30", always

    // --- Drawing --------------------------------------------------------------------------
    // Ends the page first when something was drawn on it; then "21"; the printer's EndDoc.
    void EndDoc();
    // "22". Prints without ending the line (an empty text ends it); right-aligned texts end
    // at the current position. On the screen a text holding the search word is blue.
    void ImprimeTexte(const QString& Texte, bool AlignerDroite);
    // Ends the line that many times, then records "07" and "08" with the new position.
    void FinLigne(int16_t NbFinLigne);
    // "23" (the page reaches the file); clears the page's flags; the printer's NewPage.
    void NewPage();
    // "31". Couleur -1: ForeColor; Aspect -1: round.
    void Cercle(float X, float Y, float Rayon, int32_t Couleur, float Aspect);
    // Records nothing and draws nothing, as it always did.
    void Cercle2(float X, float Y, float Rayon, int32_t Couleur, float Debut, float Fin,
                 float Aspect);
    // "32". OptionBoite 0 line, 1 box, 2 box filled with the colour; others draw nothing.
    void Ligne(float X1, float Y1, float X2, float Y2, int32_t Couleur, int32_t OptionBoite);
    // "33", inches. A picture not loaded under that name draws and records nothing. The
    // source box (X2, Y2, Largeur2, Hauteur2) is used when Largeur2 or Hauteur2 is not -1.
    void ImprimerImage(const QString& NomImage, float X1, float Y1, float Largeur1,
                       float Hauteur1, float X2, float Y2, float Largeur2, float Hauteur2);
    // "34", twips. Rich text (or plain text) laid into the box on CouleurDeFond (-1: none).
    void ImprimerTexteRTF(const QString& TexteFormatRTF, double PosGauche, double PosHaut,
                          double PosBas, double PosDroite, int32_t CouleurDeFond);
    // "35". Loads a picture file (in RepertoireImages when the name has no folder) under a
    // name (capitals without accents; blank: the unnamed picture). True when the name is
    // loaded; False for a missing or unreadable file.
    bool ChargerImage(const QString& NomImage, const QString& NomFichier);
    // "36", inches: corners (X1, Y1), (X2, Y2), corner ellipse X3 by Y3; pen and fill apply.
    void RectangleArrondi(float X1, float Y1, float X2, float Y2, float X3, float Y3);
    // "37", inches: text turned Angle degrees anticlockwise, in its own font.
    void ImprimeTexteVertical(const QString& Texte, float X, float Y, int32_t Angle,
                              const QString& Police, int16_t Dimension, bool EnGras,
                              bool EnItalique, bool Sousligne);
    // Draws a picture at the output's own position, inches wide and high; never recorded,
    // so a screen job shows it only while composed.
    void AfficherGraphique(const QImage& Image, float Largeur, float Hauteur);
    // A loaded picture's size in inches; unchanged when the name is not loaded.
    void InfoImage(const QString& NomImage, float& Largeur, float& Hauteur) const;
    bool EstImageChargee(const QString& NomImage) const;

    // Called with each text a replay prints, before it prints (the preview's text export).
    void setCaptureTextes(std::function<void(const QString&)> capture) { capture_ = std::move(capture); }

    // The output drawn on now (the preview's drawing or the current printer).
    prn::Canvas& sortie() const;

private:
    struct Image {
        QString nom;
        QImage image;
    };
    enum Drapeau {
        fCurrentX, fCurrentY, fDrawMode, fDrawStyle, fDrawWidth, fFillStyle, fFillColor,
        fForeColor, fFontSize, fFontBold, fFontItalic, fFontUnderline, fFontStrikethru,
        fFontName, kNbDrapeaux
    };

    void xReinitialiser();
    void xAjusterSortie();
    bool xTrouverImage(const QString& nom, int& index) const;
    void xEcrireCommande(Commande commande, const QStringList& valeurs = {});
    void xRejouerPage(int32_t page, bool entete);
    void xExecuterCommande(const QString& enregistrement, bool entete);
    void xAppliquerEntete(const QStringList& champs);
    // Runs a cached property's steps: false when the page already holds the value. The
    // value's text (`texte()`) is made only while a print file records: it costs more than
    // the change it records.
    template <typename Texte>
    bool enregistrerCache(Drapeau drapeau, bool egal, Commande commande, const Texte& texte)
    {
        if (drapeaux_[drapeau] && egal)
            return false;
        if (fichier_.enEcriture())
            xEcrireCommande(commande, {texte()});
        drapeaux_[drapeau] = true;
        return true;
    }
    prn::Printer* imprimante() const;
    void pageDessinee() { pageVide_ = false; }

    std::vector<Image> images_;
    int16_t nbImages_ = 0;
    bool drapeaux_[kNbDrapeaux] = {};
    prn::PictureCanvas* picSortie_ = nullptr;
    bool sortieEcran_ = false;
    QString nomFichier_;
    winapi::Fd enUsage_;   // holds the print file written here as in use until its removal
    QString motRechercher_;
    QRectF occurrence_;
    FichierImpression fichier_;
    int32_t nbPage_ = 0;
    int32_t pageCourante_ = 0;
    float decalageGauche_ = 0, decalageHaut_ = 0;
    float scaleTop_ = 0, scaleLeft_ = 0;
    float pixelsGauche_ = 0, pixelsHaut_ = 0;
    int32_t papier_ = 0;
    float largeurPapier_ = 0, hauteurPapier_ = 0;
    int32_t gestionDesMarges_ = 0, gestionRectoVerso_ = 0;
    bool permettreChangementMarges_ = false;
    QString cleSauvegardeMarges_;
    int32_t orientation_ = 0;
    int32_t orientationEnregistree_ = 0;
    bool pageVide_ = true;
    // What the screen answers for the printer's job settings.
    int16_t copies_ = 1;
    int32_t paperSize_ = 1;
    int32_t duplex_ = 1;
    std::function<void(const QString&)> capture_;
};

} // namespace vora
