// The print job's start, page counter and end, the printer choice, and the handling of
// printer errors.
#include "print/libimpri.h"

#include "print/frmImp.h"
#include "print/frmImprimante.h"
#include "print/printfile.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fichierpdf.h"
#include "core/message.h"
#include "core/souris.h"
#include "core/systeme.h"

#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/controls.h"
#include "runtime/reset.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vora {

namespace {

// Runs a print job from start to end on the state returned by impression(). IMP_Initialise creates
// the output object, settles on the screen, a PDF file or a printer, and fixes the page range.
// IMP_NouvellePage then moves the job from page to page, and IMP_FinDocument closes the document.
// IMP_fin comes last: it shows the preview or announces the PDF file, then releases the output.
// IMP_Erreur can end the job early through those same two closing steps. The requested range and
// the pause between pages live in function-local statics beside the shared state.
constexpr float kPauseEntrePages = 0.1f;

float& pauseEntrePages()
{
    static float secondes = kPauseEntrePages;
    return secondes;
}

// Ceiling for the page numbers stored in the job state; the open range 1 to 99999 is stored as 1
// to 32000.
constexpr int32_t kPageMaximum = 32000;
constexpr int32_t kToutesLesPages = 99999;

// Paper code to the portrait size in inches shown by the printer dialog.
QSizeF taillePapier(const clsVorSortieImp& s)
{
    switch (s.Papier()) {
    case 1: return {8.5, 11};
    case 5: return {8.5, 14};
    case prn::kPaperUser: return {s.LargeurPapier(), s.HauteurPapier()};
    default: return {0, 0};
    }
}

// The requested page range, kept between the printer choice and the start of a job.
struct Intervalle {
    int32_t debut = 1;
    int32_t fin = kToutesLesPages;
};

// IMP_ChoisirImprimante writes it and IMP_Initialise reads it; the screen and PDF paths leave the
// default range.
Intervalle& intervalleDemande()
{
    static Intervalle i;
    return i;
}

// The constant exists so that the registration runs during static initialisation. The callback
// puts both statics back to their starting values.
[[maybe_unused]] const bool remis = rt::registerReset([] {
    pauseEntrePages() = kPauseEntrePages;
    intervalleDemande() = Intervalle{};
});

// The PDF printer of the collection made current, writing into the file; false (with the
// message) when the collection has none.
bool choisirPdf(const QString& fichier)
{
    if (prn::printer().DeviceName() != prn::kPdfPrinterName) {
        const int index = prn::findPrinter(prn::kPdfPrinterName);
        if (index >= 0)
            prn::setPrinter(index);
    }
    // Tested again after the switch, which covers both a printer that was not found and a change
    // that did not take effect.
    if (prn::printer().DeviceName() != prn::kPdfPrinterName) {
        LIB_Message(EntLib(4406), 12);
        return false;
    }
    prn::printer().setOutputFileName(fichier);
    return true;
}

} // namespace

// Returns true only when a destination and a non-empty page range are settled. On a cancelled
// dialogue or an exception caught below it returns false, yet the new output object stays in the
// shared state until IMP_fin or the next call.
bool IMP_Initialise(const QVariant& SortieEcran, const QVariant& Paysage, const QVariant& Papier,
                    const QVariant& SansDialogue, const QVariant& LargeurPapier,
                    const QVariant& HauteurPapier, const QVariant& LignesEnBoites,
                    const QString& Reserve, const QString& NomFichierPDF, int16_t NbCopies,
                    bool BoutonImprimante, int32_t GestionDesMarges, bool BoutonExporter,
                    int32_t GestionRectoVerso, bool PermettreChangementMarges,
                    QString CleSauvegardeMarges)
{
    Q_UNUSED(Reserve);
    EtatImpression& e = impression();
    // Cleared first, so the job counts as not started if anything below fails.
    e.ImpressionInitialisee = false;
    e.BoutonImprimante = BoutonImprimante;
    e.BoutonExporter = BoutonExporter;
    // What the job ends by telling is its own file, not one another print left behind.
    prn::printer().takeWrittenFile();

    CleSauvegardeMarges = CleSauvegardeMarges.trimmed();
    // A key of 25 characters passes; with 26 it is emptied and the job goes on.
    if (ctx().ModeDeveloppement && CleSauvegardeMarges.size() > 25) {
        LIB_Message(QStringLiteral("Le paramètre CleSauvegardeMarges ne doit PAS avoir plus de 25 caractères.  "
                                   "Les marges ne seront pas sauvegardées"),
                    6);
        CleSauvegardeMarges.clear();
    }

    const QString routine = QStringLiteral("IMP_Initialise");
    // Working copies, since the arguments are const; the values used further down are read from
    // these after validation.
    QVariant ecran = SortieEcran, paysage = Paysage, sansDialogue = SansDialogue;
    QVariant largeur = LargeurPapier, hauteur = HauteurPapier, boites = LignesEnBoites;
    // An argument left out comes as an empty variant or as the run time's missing marker.
    const auto absent = [](const QVariant& v) { return !v.isValid() || winapi::isMissing(v); };
    // Converted only when given, so LIB_CLng never receives a missing marker.
    QVariant papier = absent(Papier) ? Papier : QVariant(LIB_CLng(Papier));
    xLIB_ValiderParametre(ecran, winapi::vbBoolean, absent(SortieEcran), false, routine);
    xLIB_ValiderParametre(paysage, winapi::vbBoolean, absent(Paysage), false, routine);
    xLIB_ValiderParametre(sansDialogue, winapi::vbBoolean, absent(SansDialogue), false, routine);
    xLIB_ValiderParametre(largeur, winapi::vbSingle, absent(LargeurPapier), 0.0f, routine);
    xLIB_ValiderParametre(hauteur, winapi::vbSingle, absent(HauteurPapier), 0.0f, routine);
    xLIB_ValiderParametre(boites, winapi::vbBoolean, absent(LignesEnBoites), true, routine);
    xLIB_ValiderParametre(papier, winapi::vbLong, absent(Papier), int32_t{1}, routine);
    const bool pourEcran = ecran.toBool();

    frmImp& apercu = frmImp::instance();
    // Assigning here destroys the output object of a previous job, so pointers to that one must
    // not be kept.
    e.SortieImpression = std::make_unique<clsVorSortieImp>();
    clsVorSortieImp& s = *e.SortieImpression;
    s.Initialise(&apercu.picImpression->drawing(), papier.toInt(), largeur.toFloat(), hauteur.toFloat(),
                 GestionDesMarges, GestionRectoVerso, PermettreChangementMarges, CleSauvegardeMarges);
    s.setSortieEcran(pourEcran);
    if (pourEcran) {
        QString nom;
        // Screen output needs its print file open before drawing starts; IMP_fin closes it and
        // reopens it for the preview.
        s.OuvrirFicImpression(nom, 2);
    }
    e.LignesEnBoites = boites.toBool();
    e.CouleurCourante = 0;

    bool pret = false;
    try {
        s.setFontTransparent(true);
        if (NbCopies > 0 && !pourEcran && sansDialogue.toBool())
            s.setCopies(NbCopies);
        const int32_t orientation = paysage.toBool() ? 2 : 1;
        // Set before the choice because the printer dialogue is loaded with the output's
        // orientation.
        s.setOrientation(orientation);
        // Drops the range of an earlier job, which the screen and PDF paths would otherwise
        // inherit.
        intervalleDemande() = Intervalle{};
        // The screen wins over a PDF file name, and a file name bypasses the printer choice
        // altogether.
        if (pourEcran)
            pret = true;
        else if (!NomFichierPDF.isEmpty())
            pret = choisirPdf(NomFichierPDF);
        else
            pret = IMP_ChoisirImprimante(sansDialogue.toBool(), false, kToutesLesPages);
        // A choice that leaves no page to print (a dialog that could not be shown before any
        // confirmation) is no job: it would print nothing.
        if (pret && (intervalleDemande().fin < 1 || intervalleDemande().fin < intervalleDemande().debut))
            pret = false;
        // The choice above can make another printer current, so the orientation is applied again.
        s.setOrientation(orientation);
        if (pret) {
            e.TwipsParPouce = 1440;
            e.PremierePage = std::min(intervalleDemande().debut, kPageMaximum);
            e.DernierePage = std::min(intervalleDemande().fin, kPageMaximum);
            // Counting starts at 1 even when the range starts later, so pages before the range are
            // counted too.
            e.NoPageCourante = 1;
            IMP_Police(10, QStringLiteral("NORMAL"), false, QString(), -1);
            s.setCurrentX(0);
            s.setCurrentY(0);
            s.setDrawMode(13);
            s.setDrawStyle(e.LignesEnBoites ? 0 : 6);
            s.setDrawWidth(1);
            s.setFillStyle(1);
        }
    } catch (const std::exception&) {
        pret = false;
    }
    e.ImpressionInitialisee = pret;
    return pret;
}

// Without a dialogue it applies the stored choice and returns true even if that printer is not
// found, leaving the current printer and range alone. With one it returns false when there is no
// output object or the user cancels.
bool IMP_ChoisirImprimante(bool SansDialogue, bool PermettreIntervalleDebut, int32_t PageMax)
{
    EtatImpression& e = impression();
    const EnrChoixImprimante& choix = e.ChoixImprimante;
    if (SansDialogue) {
        const int index = choix.Imprimante.isEmpty() ? -1 : prn::findPrinter(choix.Imprimante);
        if (index >= 0) {
            // Must come before prn::printer() is fetched, so that the bin, copies and duplex
            // settings go to the chosen printer.
            prn::setPrinter(index);
            prn::Printer& p = prn::printer();
            p.setPaperBin(choix.SourceDePapier);
            p.setCopies(choix.NbCopies);
            p.setDuplex(choix.RectoVerso);
            if (e.SortieImpression)
                p.setPaperSize(static_cast<int16_t>(e.SortieImpression->Papier()));
            intervalleDemande() = Intervalle{choix.PageDebut, choix.PageFin};
        }
        xLIB_DossierPdfImpression();
        return true;
    }
    clsVorSortieImp* s = e.SortieImpression.get();
    if (s == nullptr)
        return false;
    const QSizeF taille = taillePapier(*s);
    frmImprimante& dialogue = frmImprimante::instance();
    float gauche = 0, haut = 0;
    // Stays false when LoadForm fails, so that case continues with zero offsets and the range held
    // in choix; IMP_Initialise rejects the range if it is empty.
    bool annule = false;
    if (dialogue.LoadForm(s->Orientation() == 2, float(taille.width()), float(taille.height()),
                          s->PermettreChangementMarges(), s->GestionRectoVerso(), s->CleSauvegardeMarges(),
                          PermettreIntervalleDebut, PageMax))
        annule = !dialogue.ShowForm(gauche, haut);
    dialogue.UnloadForm();
    if (annule)
        return false;
    s->setDecalageGauche(gauche);
    s->setDecalageHaut(haut);
    s->setScaleMode(1);
    // choix refers to the shared state, so this reads the range as it stands after the dialogue.
    intervalleDemande() = Intervalle{choix.PageDebut, choix.PageFin};
    xLIB_DossierPdfImpression();
    return true;
}

// Screen output with at least one page opens the preview, screen output without pages shows
// nothing, and other output goes to the PDF announcement. The output object is released in each
// case.
void IMP_fin()
{
    EtatImpression& e = impression();
    if (ctx().ModeDeveloppement && !e.ImpressionInitialisee)
        LIB_Message(QStringLiteral("IMP_fin sans IMP_Initialise"), -2);
    clsVorSortieImp* s = e.SortieImpression.get();
    if (s != nullptr && s->SortieEcran() && s->NbPage() > 0) {
        // The file is closed after writing and reopened for display; it is deleted only once the
        // preview is unloaded and the file closed again.
        s->FermerFicImpression();
        LIB_Souris(0);
        QString nom;
        s->OuvrirFicImpression(nom, 1);
        frmImp& apercu = frmImp::instance();
        apercu.LoadForm(s);
        apercu.ShowForm(e.DescriptionImp, e.BoutonImprimante, e.BoutonExporter, true);
        apercu.UnloadForm();
        s->FermerFicImpression();
        s->SupprimerFicImpression();
        LIB_Souris();
    } else if (s != nullptr && !s->SortieEcran()) {
        xLIB_AnnoncerFichierPdf();
    }
    // Leaves s dangling, so it must follow the last use of s, including the preview that was given
    // this pointer.
    e.SortieImpression.reset();
    // Asks for an existing form, so that ending a job does not create one merely to unload it.
    if (frmImp* apercu = frmImp::instanceExistante())
        apercu->UnloadForm();
}

// Applies from the next IMP_NouvellePage; zero or a negative value removes the pause.
void xIMP_PauseEntrePages(float secondes)
{
    pauseEntrePages() = secondes;
}

// Fin is optional. With a range ending at page 3, the calls that move to pages 2 and 3 leave it
// false and the one that moves to 4 sets it true.
void IMP_NouvellePage(bool* Fin)
{
    EtatImpression& e = impression();
    if (Fin != nullptr)
        *Fin = false;
    // Tested before the counter advances, so it concerns the page just finished; the counter
    // advances even when no page is ejected.
    if (PageActive() && e.SortieImpression) {
        e.SortieImpression->setCurrentX(0);
        e.SortieImpression->setCurrentY(0);
        e.SortieImpression->NewPage();
    }
    ++e.NoPageCourante;
    if (Fin != nullptr && e.NoPageCourante > e.DernierePage)
        *Fin = true;
    if (pauseEntrePages() > 0)
        LIB_Attendre(pauseEntrePages());
}

// Keeps the output object and restarts the count at 1. Without an output object it does nothing,
// the counter included.
void IMP_FinDocument()
{
    EtatImpression& e = impression();
    if (!e.SortieImpression)
        return;
    e.SortieImpression->EndDoc();
    e.NoPageCourante = 1;
}

// Returns false when the job stays open after an answer of 4, and true once the job has been
// ended.
bool IMP_Erreur()
{
    const int32_t numero = winapi::Err().number;
    int32_t texte = 0;
    // Only these three numbers lead to a question; for the others texte stays 0, a message is
    // shown and the job ends.
    switch (numero) {
    case 482: texte = 504; break;
    case 483: texte = 505; break;
    case 484: texte = 506; break;
    default: break;
    }
    bool fini = true;
    if (texte != 0)
        fini = LIB_Message(EntLib(texte), 15) != 4;
    else
        LIB_Message(QString(), 10);
    if (!fini)
        return false;
    try {
        // Must run before IMP_fin, which releases the output object that EndDoc is called on.
        IMP_FinDocument();
    } catch (const std::exception&) {
        // The document may already be lost with the printer: the job still ends.
    }
    IMP_fin();
    return true;
}

} // namespace vora
