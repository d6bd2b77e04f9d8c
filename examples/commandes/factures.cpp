// The invoices of the demo database through the data layer.
#include "factures.h"

#include "database/champs.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "print/libimpri.h"
#include "runtime/msgbox.h"

#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

namespace commandes {

namespace {

// Reads, updates and prints invoice records in one pattern: open a request, bind the number where
// there is one, read from the first record, then close. The two functions that lock a record share
// ouvrirFacture, and each step runs only when the one before it gave 0. ImprimerListe instead
// walks the records in number order and draws each at the printer's current height. A request
// number never leaves the function that opened it.
const QString kTable = QStringLiteral("QWDFAC01");
const QChar kNul(u'\0');

// The invoice's write request, its number bound as a value (never written into the text).
int16_t ouvrirFacture(int16_t& requete, int32_t noFacture)
{
    int16_t statut = vora::LIB_OuvrirSqlEcriture(requete, kTable, QStringLiteral("NOFACTCR = @NOFACTCR"), true);
    // One name and one value, each ended by a NUL: invoice 1001 is passed as "NOFACTCR" and
    // "1001", both with kNul appended. The callers close the request even when this step fails.
    if (statut == 0)
        statut = vora::LIB_SubstSQL(requete, 1, QStringLiteral("NOFACTCR") + kNul, QString::number(noFacture) + kNul);
    return statut;
}

// Two statuses count as a held record. EnregistrerReference folds both into kEnUtilisation, so an
// 85 reaches its caller as 84 and one test is enough there.
bool enUtilisation(int16_t statut)
{
    return statut == 84 || statut == 85;
}

} // namespace

int16_t EnregistrerReference(int32_t noFacture, const QString& reference)
{
    int16_t requete = -1;
    int16_t statut = ouvrirFacture(requete, noFacture);
    if (statut == 0) {
        // The lock is taken with the read; the data layer tries a held record a few times.
        statut = vora::LIB_LireSQL(requete, vora::SQL_PREMIER, vora::SQL_LOCK, false);
        if (statut == 0) {
            // The field is set only after the locked read gave 0, so the change applies to the
            // record as it stands under the lock. The update's own status becomes the result.
            vora::LIB_InitChamp(requete, QStringLiteral("REFERENCE1"), reference);
            statut = vora::LIB_ModifierEnr(requete);
        } else if (enUtilisation(statut)) {
            rt::MsgBox(QStringLiteral("La facture %1 est modifiée sur un autre poste : réessayez dans un moment.")
                           .arg(noFacture),
                       rt::vbExclamation, QStringLiteral("Facture en utilisation"));
            statut = kEnUtilisation;
        } else if (statut == 9) {
            rt::MsgBox(QStringLiteral("La facture %1 n'existe pas.").arg(noFacture), rt::vbExclamation);
        }
    }
    // Reached on every path, a failed opening included, so that no outcome leaves the request
    // open.
    vora::LIB_FermerSQL(requete);
    return statut;
}

QString LireReference(int32_t noFacture)
{
    int16_t requete = -1;
    QString reference;
    // The chain stops at the first step that fails and leaves the text empty. An empty result
    // therefore means a blank reference, no such invoice or a failed read alike. No lock is asked
    // for here.
    if (vora::LIB_OuvrirSQL(requete, QStringLiteral("SELECT REFERENCE1 FROM QWDFAC01 WHERE NOFACTCR = @NOFACTCR")) == 0
        && vora::LIB_SubstSQL(requete, 1, QStringLiteral("NOFACTCR") + kNul, QString::number(noFacture) + kNul) == 0
        && vora::LIB_LireSQL(requete, vora::SQL_PREMIER) == 0)
        reference = vora::LIB_Champ(requete, QStringLiteral("REFERENCE1")).trimmed();
    vora::LIB_FermerSQL(requete);
    return reference;
}

bool ImprimerListe(const QString& fichierPdf)
{
    using namespace vora;
    // Not for the screen, no printer dialog: the PDF printer writes the file named.
    if (!IMP_Initialise(false, false, 1, true, QVariant(), QVariant(), false, QString(), fichierPdf, 1, false, 0, false,
                        0, false, QString()))
        return false;
    int16_t requete = -1;
    if (LIB_OuvrirSQL(requete, QStringLiteral("SELECT NOFACTCR, NOCLIENT, DATEFACT, MNTSOUSTOT, REFERENCE1 FROM "
                                              "QWDFAC01 ORDER BY NOFACTCR")) != 0) {
        // The printer is already started at this point, so this early return has to end the
        // document and the printing itself.
        IMP_FinDocument();
        IMP_fin();
        return false;
    }
    // Left edges of the columns, in inches; the amount is set against the reference's edge.
    const float marge = 0.5f, client = 1.6f, date = 3.0f, reference = 6.2f;
    int32_t page = 1;
    // Captures by reference, so it prints the value of page at the time of the call: the number
    // must be raised before the heading is drawn again.
    auto entete = [&] {
        IMP_Entete(QStringLiteral("Liste des factures"), QStringLiteral("Commandes"), page, marge);
        IMP_Police(10, QStringLiteral("GRAS"));
        const float y = IMP_YCourant();
        IMP_Texte(QStringLiteral("Facture"), marge, y);
        IMP_Texte(QStringLiteral("Client"), client, y);
        IMP_Texte(QStringLiteral("Date"), date, y);
        IMP_Texte(QStringLiteral("Montant"), reference - 0.1f, y, 0, QStringLiteral("DROITE"));
        IMP_Texte(QStringLiteral("Référence"), reference, y, 1);
        IMP_Police(10, QStringLiteral("NORMAL"));
    };
    entete();
    for (int16_t statut = LIB_LireSQL(requete, SQL_PREMIER); statut == 0; statut = LIB_LireSQL(requete, SQL_SUIVANT)) {
        // Breaks the page unless two more lines fit above the bottom margin. On a page 11 high
        // with lines of 0.2, the limit is 10.5: a row at 10.0 stays, one at 10.2 goes to the next
        // page.
        if (IMP_YCourant() + 2 * IMP_TexteHeight() > IMP_HauteurPage() - marge) {
            IMP_NouvellePage();
            ++page;
            entete();
        }
        // Read once for the whole row, so that its five texts stand at the same height. The amount
        // ends at 6.1, just left of the reference.
        const float y = IMP_YCourant();
        IMP_Texte(LIB_Champ(requete, QStringLiteral("NOFACTCR")).trimmed(), marge, y);
        IMP_Texte(LIB_Champ(requete, QStringLiteral("NOCLIENT")).trimmed(), client, y);
        IMP_Texte(LIB_ChampAff(requete, QStringLiteral("DATEFACT")), date, y);
        IMP_Texte(LIB_ChampAff(requete, QStringLiteral("MNTSOUSTOT")), reference - 0.1f, y, 0, QStringLiteral("DROITE"));
        IMP_Texte(LIB_Champ(requete, QStringLiteral("REFERENCE1")).trimmed(), reference, y, 1);
    }
    LIB_FermerSQL(requete);
    IMP_NouvellePage();
    IMP_FinDocument();
    IMP_fin();
    return QFileInfo(fichierPdf).size() > 0;
}

int16_t TenirFacture(int32_t noFacture)
{
    int16_t requete = -1;
    int16_t statut = ouvrirFacture(requete, noFacture);
    // Same locked read as in EnregistrerReference, but without messages: the status goes back as
    // it came, 85 included.
    if (statut == 0)
        statut = vora::LIB_LireSQL(requete, vora::SQL_PREMIER, vora::SQL_LOCK, false);
    if (statut == 0) {
        std::puts("tenue");
        // Output to a pipe is buffered, so without the flush a program waiting for this word would
        // not see it while the record is held.
        std::fflush(stdout);
        // The lines read are thrown away; only the end of input lets the function go on to close
        // the request.
        for (std::string ligne; std::getline(std::cin, ligne);) {
        }
    }
    vora::LIB_FermerSQL(requete);
    return statut;
}

} // namespace commandes
