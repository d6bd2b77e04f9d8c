// The product line's report: read, then printed.
#include "messages/rapportProduit.h"

#include "core/conversions.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "print/libimpri.h"
#include "print/printfile.h"

#include <QFileInfo>
#include <QStringList>

namespace vora {

// The first line built here becomes the page title in xRAP_ImprimerTexte, so it must stay first.
QString xRAP_TexteRapport(const DemandeRapport& demande, const QString& tache)
{
    const ParametresSQL logiciel{{QStringLiteral("Logiciel"), demande.Logiciel}};
    const QString condition = QStringLiteral(" WHERE LOGICIEL = @Logiciel AND TYPERAPPORT = %1 AND NOSEQRAPP = %2")
                                  .arg(demande.TypeRapport)
                                  .arg(demande.NoSeqRapp);
    // One slot for each of the two selected columns, DESCRIPTION then RAPPORTGLOBAL.
    QStringList rapport(2);
    if (xLIB_LireEnrParametres(QStringLiteral("SELECT DESCRIPTION, RAPPORTGLOBAL FROM VORRAP01") + condition, logiciel,
                               rapport, SQL_PREMIER, false) != 0)
        return {};
    const QString fin = QStringLiteral("\r\n");
    // The two texts go into one arg call, so a "%1" inside the software code or the description is
    // not taken for a place to fill.
    QString texte = QStringLiteral("Rapport %1,%2 (%3) : %4").arg(demande.TypeRapport).arg(demande.NoSeqRapp)
                        .arg(demande.Logiciel, rapport[0].trimmed()) + fin;
    texte += (LIB_CBool(rapport[1]) ? QStringLiteral("Rapport global") : QStringLiteral("Rapport avec droits")) + fin;
    texte += QStringLiteral("Tache : ") + tache + fin;
    texte += QStringLiteral("Parametres : ") + demande.Parametres + fin;
    texte += QStringLiteral("Menus :") + fin;
    int16_t req = REQNULL;
    // If the menus cannot be read, the report is still made, with nothing under its "Menus :"
    // line.
    if (xLIB_OuvrirSQLParametres(req, QStringLiteral("SELECT PROJETDEV, CODEMENU FROM VORRAP15") + condition
                                          + QStringLiteral(" ORDER BY VORRAP15_P"),
                                 logiciel, false, SQL_LECTURE) == 0) {
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
            texte += QStringLiteral("  ") + LIB_Champ(req, 0).trimmed() + u' ' + LIB_Champ(req, 1).trimmed() + fin;
        LIB_FermerSQL(req);
    }
    return texte;
}

// For software "ABC", type 2 and number 15 the name is "RAPABC-2-15.PDF".
QString xRAP_NomPdfRapport(const DemandeRapport& demande)
{
    return QStringLiteral("RAP%1-%2-%3.PDF").arg(demande.Logiciel).arg(demande.TypeRapport).arg(demande.NoSeqRapp);
}

QString xRAP_DossierRapport()
{
    return xRepertoireImpression();
}

QString xRAP_RaisonIntrouvable(const DemandeRapport& demande)
{
    return QStringLiteral("Rapport %1,%2 (%3) introuvable").arg(demande.TypeRapport).arg(demande.NoSeqRapp).arg(demande.Logiciel);
}

QString xRAP_RaisonImpression(const QString& fichier)
{
    // In the preview there is no file, so the reason ends without " : ".
    return QStringLiteral("Impression du rapport impossible") + (fichier.isEmpty() ? QString() : QStringLiteral(" : ") + fichier);
}

namespace {

// The page's header: the organisation, then the title in bold, the page number at the right
// (fixed words, alike on both roads, whichever catalogue the program holds).
void entete(const QString& titre, const QString& organisme, int32_t page, float marge)
{
    IMP_Police(12, QStringLiteral("GRAS"));
    IMP_Texte(organisme, marge, marge);
    IMP_Texte(QStringLiteral("Page ") + QString::number(page), IMP_LargeurPage() - marge, marge, 0,
              QStringLiteral("DROITE"));
    IMP_Texte(titre, marge, marge + 1.5f * IMP_TexteHeight(), 2);
    // Leaves the normal font set, because the body lines are printed right after the header
    // without choosing one.
    IMP_Police(10, QStringLiteral("NORMAL"));
}

} // namespace

// Takes the first line off as the title, then prints the rest, repeating the header on each new
// page. If the job cannot start, nothing is drawn.
bool xRAP_ImprimerTexte(const QString& texte, const QString& organisme, const QString& fichierPdf)
{
    const bool pourEcran = fichierPdf.isEmpty();
    if (!IMP_Initialise(pourEcran, false, 1, true, QVariant(), QVariant(), false, QString(), fichierPdf, 0, false, 0,
                        false, 0, false, QString()))
        return false;
    QStringList lignes = texte.split(QStringLiteral("\r\n"));
    // A text ending in CR LF splits into one empty item too many: "T", "A", "" for two lines.
    // Without this step a blank line would be printed at the end; blank lines inside the text are
    // kept.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    const QString titre = lignes.isEmpty() ? QString() : lignes.takeFirst();
    const float marge = 0.5f;
    int32_t page = 1;
    entete(titre, organisme, page, marge);
    for (const QString& ligne : lignes) {
        // Tested before the line is drawn: a new page starts when less than two text heights
        // remain above the bottom margin, so a line does not run into it.
        if (IMP_YCourant() + 2 * IMP_TexteHeight() > IMP_HauteurPage() - marge) {
            IMP_NouvellePage();
            entete(titre, organisme, ++page, marge);
        }
        IMP_Texte(ligne, marge, {}, 1);
    }
    IMP_NouvellePage();
    IMP_FinDocument();
    IMP_fin();
    // Checked after the job has ended. A file that does not exist has size 0, so a missing PDF and
    // an empty one both count as failures; the preview has no file to check.
    return pourEcran || QFileInfo(fichierPdf).size() > 0;
}

} // namespace vora
