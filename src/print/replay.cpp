// Page replay and word search: a page's records are read through the page index and run
// again through the output's own members; the search reads the printed texts of each page.
#include "print/clsVorSortieImp.h"

#include "core/conversions.h"
#include "core/souris.h"
#include "core/textes.h"

#include "printer/picturecanvas.h"
#include "runtime/system.h"
#include "winapi/vberror.h"

namespace vora {

namespace {

const QChar kFinEnregistrement(u'\x02');
const QChar kSeparateur(u'\x01');

} // namespace

void clsVorSortieImp::ImprimerPage(int32_t NoPage)
{
    // A page outside the file changes nothing, neither the picture nor the current page.
    if (NoPage < 1 || NoPage > nbPage_)
        return;
    LIB_Souris(11);
    xRejouerPage(NoPage, false);
    // RechercherUnMot starts from this page when it looks backward or forward.
    pageCourante_ = NoPage;
    LIB_Souris();
}

void clsVorSortieImp::xRejouerPage(int32_t page, bool entete)
{
    const QString texte = texteDePage(fichier_.lirePage(page));
    // Leaving before the picture is cleared keeps the previous page on screen when nothing could
    // be read.
    if (texte.isEmpty())
        return;
    const bool ecran = sortieEcran_ && picSortie_ != nullptr;
    if (ecran) {
        occurrence_ = QRectF();
        picSortie_->Cls();
        picSortie_->Refresh();
        // Pending events run here, after the page's text has been read and before its first record
        // is replayed.
        rt::DoEvents();
    }
    // The last end mark leaves an empty piece behind it, which has no opcode and so draws nothing.
    // The list has at least one element, so first() below is valid.
    const QStringList enregistrements = texte.split(kFinEnregistrement);
    // In this mode the first record runs and the rest of the page is left alone, so the settings
    // can be read without drawing the page.
    if (entete) {
        xExecuterCommande(enregistrements.first(), true);
        return;
    }
    for (const QString& enregistrement : enregistrements)
        xExecuterCommande(enregistrement, false);
    if (ecran)
        picSortie_->Refresh();
}

void clsVorSortieImp::xAppliquerEntete(const QStringList& c)
{
    papier_ = LIB_CLng(c[1]);
    largeurPapier_ = LIB_CSng(c[2]);
    hauteurPapier_ = LIB_CSng(c[3]);
    gestionDesMarges_ = LIB_CInt(c[4]);
    gestionRectoVerso_ = LIB_CInt(c[5]);
    permettreChangementMarges_ = LIB_CBool(c[6]);
    cleSauvegardeMarges_ = c[7];
    // This comes last, once the paper, the margins and the other settings of the header are in
    // place.
    xReinitialiser();
}

void clsVorSortieImp::xExecuterCommande(const QString& enregistrement, bool entete)
{
    // The splitter returns ten fields whatever the record holds, so c[9] exists even for a record
    // cut short; a missing value reads as an empty text.
    const QStringList c = decouperEnregistrement(enregistrement);
    const std::optional<Commande> commande = commandeDuCode(c[0]);
    // A record with an unknown code is passed over, and the rest of the page still runs.
    if (!commande)
        return;
    // The arguments are converted before the member is called, so a value that fails to convert
    // stops its record before anything is drawn. The catch is inside this method, so the page goes
    // on with the next record.
    try {
        switch (*commande) {
        // Page 1 holds the header record too. Skipping it in a normal replay keeps the drawing of
        // that page from applying the paper and margin settings again.
        case Commande::Entete: if (entete) xAppliquerEntete(c); break;
        case Commande::ScaleWidth: setScaleWidth(LIB_CSng(c[1])); break;
        case Commande::ScaleHeight: setScaleHeight(LIB_CSng(c[1])); break;
        case Commande::Copies: setCopies(LIB_CInt(c[1])); break;
        case Commande::CurrentX: setCurrentX(LIB_CSng(c[1])); break;
        case Commande::CurrentY: setCurrentY(LIB_CSng(c[1])); break;
        case Commande::DrawMode: setDrawMode(LIB_CInt(c[1])); break;
        case Commande::DrawStyle: setDrawStyle(LIB_CInt(c[1])); break;
        case Commande::DrawWidth: setDrawWidth(LIB_CInt(c[1])); break;
        case Commande::FillStyle: setFillStyle(LIB_CInt(c[1])); break;
        case Commande::Width: setWidth(LIB_CLng(c[1])); break;
        case Commande::Height: setHeight(LIB_CLng(c[1])); break;
        case Commande::Orientation: setOrientation(LIB_CInt(c[1])); break;
        case Commande::PaperSize: setPaperSize(LIB_CInt(c[1])); break;
        case Commande::Duplex: setDuplex(LIB_CInt(c[1])); break;
        case Commande::FillColor: setFillColor(LIB_CLng(c[1])); break;
        case Commande::ForeColor: setForeColor(LIB_CLng(c[1])); break;
        case Commande::EndDoc: EndDoc(); break;
        // The second value is the right alignment, as IMP_Texte passes it.
        case Commande::ImprimeTexte: ImprimeTexte(c[1], LIB_CBool(c[2])); break;
        case Commande::NewPage: NewPage(); break;
        case Commande::FontSize: setFontSize(LIB_CSng(c[1])); break;
        case Commande::FontBold: setFontBold(LIB_CBool(c[1])); break;
        case Commande::FontItalic: setFontItalic(LIB_CBool(c[1])); break;
        case Commande::FontUnderline: setFontUnderline(LIB_CBool(c[1])); break;
        case Commande::FontStrikethru: setFontStrikethru(LIB_CBool(c[1])); break;
        case Commande::InitFontName: InitFontName(c[1]); break;
        case Commande::FontTransparent: setFontTransparent(LIB_CBool(c[1])); break;
        case Commande::Cercle:
            Cercle(LIB_CSng(c[1]), LIB_CSng(c[2]), LIB_CSng(c[3]), LIB_CLng(c[4]), LIB_CSng(c[5]));
            break;
        case Commande::Ligne:
            Ligne(LIB_CSng(c[1]), LIB_CSng(c[2]), LIB_CSng(c[3]), LIB_CSng(c[4]), LIB_CLng(c[5]),
                  LIB_CInt(c[6]));
            break;
        case Commande::ImprimerImage:
            // This record uses all nine values, the most a record can carry.
            ImprimerImage(c[1], LIB_CSng(c[2]), LIB_CSng(c[3]), LIB_CSng(c[4]), LIB_CSng(c[5]),
                          LIB_CSng(c[6]), LIB_CSng(c[7]), LIB_CSng(c[8]), LIB_CSng(c[9]));
            break;
        case Commande::ImprimerTexteRTF:
            ImprimerTexteRTF(c[1], LIB_CDbl(c[2]), LIB_CDbl(c[3]), LIB_CDbl(c[4]), LIB_CDbl(c[5]),
                             LIB_CLng(c[6]));
            break;
        case Commande::ChargerImage: ChargerImage(c[1], c[2]); break;
        case Commande::RectangleArrondi:
            RectangleArrondi(LIB_CSng(c[1]), LIB_CSng(c[2]), LIB_CSng(c[3]), LIB_CSng(c[4]),
                             LIB_CSng(c[5]), LIB_CSng(c[6]));
            break;
        case Commande::ImprimeTexteVertical:
            ImprimeTexteVertical(c[1], LIB_CSng(c[2]), LIB_CSng(c[3]), LIB_CLng(c[4]), c[5],
                                 LIB_CInt(c[6]), LIB_CBool(c[7]), LIB_CBool(c[8]),
                                 LIB_CBool(c[9]));
            break;
        case Commande::Cercle2:
            Cercle2(LIB_CSng(c[1]), LIB_CSng(c[2]), LIB_CSng(c[3]), LIB_CLng(c[4]),
                    LIB_CSng(c[5]), LIB_CSng(c[6]), LIB_CSng(c[7]));
            break;
        }
    } catch (const winapi::RuntimeError&) {
        // A value out of its type's range (a damaged record): the record does nothing.
    }
}

bool clsVorSortieImp::RechercherUnMot(const QString& MotRechercher, int32_t DirectionRecherche,
                                      int32_t& PageTrouve)
{
    LIB_Souris(11);
    // An empty word keeps the one searched before, so a caller can look for the next match without
    // giving it again. The word is stored in the same folded form that the page texts get below.
    if (!MotRechercher.isEmpty())
        motRechercher_ = LIB_MajSansAccent(MotRechercher);
    int32_t premiere = 0;
    int32_t derniere = 0;
    int32_t pas = 1;
    switch (DirectionRecherche) {
    // The current page is left out of directions 1 and 2: from page 4 of 9, direction 1 reads 3,
    // 2, 1 and direction 2 reads 5 to 9. An unknown direction leaves the start at 0, which is no
    // page, so nothing is searched.
    case 1: premiere = pageCourante_ - 1; derniere = 1; pas = -1; break;
    case 2: premiere = pageCourante_ + 1; derniere = nbPage_; break;
    case 3: premiere = 1; derniere = nbPage_; break;
    default: break;
    }
    PageTrouve = 0;
    // The separator belongs to the prefix, so the whole code has to match. The UTF-8 mark is
    // already gone from the decoded text and does not get in the way.
    const QString texteImprime = QLatin1String(codeCommande(Commande::ImprimeTexte)) + kSeparateur;
    const auto dansLeFichier = [this](int32_t page) { return page >= 1 && page <= nbPage_; };
    // The loop stops when the page equals the end plus one step, so both ends have to be in the
    // file. On page 1 direction 1 would start at 0, and on the last page direction 2 would start
    // past the end: neither searches.
    if (dansLeFichier(premiere) && dansLeFichier(derniere)) {
        for (int32_t page = premiere; PageTrouve == 0 && page != derniere + pas; page += pas) {
            const QString texte = texteDePage(fichier_.lirePage(page));
            // One look at the whole page spares the split for pages that do not hold the word
            // anywhere.
            if (texte.isEmpty() || !LIB_MajSansAccent(texte).contains(motRechercher_))
                continue;
            // Only the printed texts count, not a font's or a picture's name.
            for (const QString& enregistrement : texte.split(kFinEnregistrement)) {
                if (!enregistrement.startsWith(texteImprime))
                    continue;
                const QString imprime = enregistrement.section(kSeparateur, 1, 1);
                // Each record is tested alone, so a phrase is found when it lies within one
                // printed text, not when it runs over two.
                if (LIB_MajSansAccent(imprime).contains(motRechercher_)) {
                    // The break leaves the records of this page; the outer loop then ends because
                    // PageTrouve is no longer 0.
                    PageTrouve = page;
                    break;
                }
            }
        }
    }
    LIB_Souris();
    return PageTrouve != 0;
}

} // namespace vora
