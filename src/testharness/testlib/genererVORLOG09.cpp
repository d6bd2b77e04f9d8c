// VORLOG09 filled from the version tables.
#include "testharness/testlib/genererVORLOG09.h"

#include "core/conversions.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/systeme.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requeteinterne.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/valeurs.h"

#include <QStringList>

namespace vora::testlib {

namespace {

// Packs the index rows of each active version into pieces of text and stores every piece as a row
// of VORLOG09. GenererVORLOG09 checks the table, then walks the versions with one cursor whose
// request number is handed down. piecesDe reads the version's key fields from the cursor's current
// row to select the index rows, and inserer copies the same four fields into the new rows. The
// cursor must therefore stay on its row until both are done.
constexpr int kTaillePiece = 12000;
constexpr int kNbPiecesMax = 101;

const QString kCRLF = QStringLiteral("\r\n");

bool verifierTable()
{
    // The dictionary is asked first, so that rows are counted only in a table it knows. An empty
    // reason means the table can be filled.
    QString raison;
    if (!LIB_ExisteDansDDF(QStringLiteral("VORLOG09")))
        raison = QStringLiteral("La table VORLOG09 n'est pas dans le dictionnaire de données");
    else if (LIB_CompterSQL(QStringLiteral("VORLOG09"), QString()) != 0)
        raison = QStringLiteral("Cette procédure assume que la table VORLOG09 est vide");
    if (raison.isEmpty())
        return true;
    LIB_Message(QStringLiteral("Erreur : GenererVORLOG09") + kCRLF + kCRLF + raison, 6, QString(), 0);
    return false;
}

// The pieces of one version's index text.
QStringList piecesDe(int16_t version, const AfficheurIndex& afficher)
{
    // Starts with one empty piece, so last() is valid from the first row on. A version without
    // index rows still returns this piece and so gets one VORLOG09 row with an empty INFOINDEX.
    QStringList pieces{QString()};
    const auto valeur = [version](const char* champ) { return LIB_Champ(version, QString::fromLatin1(champ)).trimmed(); };
    // The version's values reach the statement as bound values.
    RequeteInterne index(QStringLiteral("SELECT * FROM VORLOG07 WHERE LOGICIEL = @LOGICIEL AND VERMAJEUR = @VERMAJEUR "
                                        "AND VERMINEUR = @VERMINEUR AND VERREVISION = @VERREVISION ORDER BY VORLOG07_P"),
                         {{QStringLiteral("LOGICIEL"), valeur("LOGICIEL")},
                          {QStringLiteral("VERMAJEUR"), valeur("VERMAJEUR")},
                          {QStringLiteral("VERMINEUR"), valeur("VERMINEUR")},
                          {QStringLiteral("VERREVISION"), valeur("VERREVISION")}});
    if (index.statut() != 0)
        return pieces;
    const int16_t req = index.numero();
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
        const QString nomIndex = LIB_Champ(req, QStringLiteral("NOMINDEX"));
        if (afficher) {
            afficher(LIB_Champ(req, QStringLiteral("LOGICIEL")) + u' ' + LIB_Champ(req, QStringLiteral("VERREVISION"))
                     + u' ' + nomIndex);
        }
        // Lets pending events run during the long loop, so that what `afficher` shows can be
        // repainted.
        LIB_DoEvents();
        // Tested before the entry is added, so entries are never split: a piece of exactly 12000
        // characters still takes one more, while one of 12001 starts a new piece.
        if (pieces.last().size() > kTaillePiece) {
            if (pieces.size() >= kNbPiecesMax)
                break; // the version's text is full
            pieces << QString();
        }
        // One entry a line: at most 12 characters of the index name, its number filled with "0" by
        // Remplir for width 2, then the field list. left(12) cuts a long name but does not pad a
        // short one.
        pieces.last() += nomIndex.left(12) + Remplir(LIB_CLng(LIB_Champ(req, QStringLiteral("NOINDEX"))), QStringLiteral("0"), 2)
                         + LIB_Champ(req, QStringLiteral("LSTCHAMPSBD")).trimmed() + kCRLF;
    }
    return pieces;
}

// Inserts the version's pieces; the status of the last insert (0 when the insert request
// did not open).
int16_t inserer(int16_t version, const QStringList& pieces)
{
    int16_t statut = 0;
    int16_t req = REQNULL;
    if (LIB_InitAjoutSQL(req, QStringLiteral("VORLOG09")) != 0)
        return statut;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        for (const char* champ : {"LOGICIEL", "VERMAJEUR", "VERMINEUR", "VERREVISION"}) {
            const QString nom = QString::fromLatin1(champ);
            LIB_InitChamp(req, nom, LIB_Champ(version, nom));
        }
        LIB_InitChamp(req, QStringLiteral("NOSEQ"), QString::number(i + 1));
        LIB_InitChamp(req, QStringLiteral("INFOINDEX"), pieces.at(i));
        statut = LIB_AjouterSQL(req, QStringLiteral("VORLOG09"), true);
    }
    LIB_FinAjoutSQL(req);
    return statut;
}

} // namespace

// Undoes nothing itself: rows inserted before a stop remain unless the caller rolls them back, and
// verifierTable then refuses the next run until the table is emptied.
void GenererVORLOG09(const AfficheurIndex& afficher)
{
    if (!verifierTable())
        return;
    int16_t versions = REQNULL;
    if (LIB_OuvrirSQL(versions, QStringLiteral("SELECT * FROM VORLOG03 WHERE ACTIVE = 'TRUE' ORDER BY VORLOG03_P"), true,
                      SQL_LECTURE)
        != 0)
        return;
    int16_t statut = 0;
    // The next version is read before `statut` is tested, so after a failed insert the cursor
    // moves on once but that version is not processed. Both ways out of the loop reach the closing
    // below.
    for (int16_t st = LIB_LireSQL(versions, SQL_PREMIER); st == 0 && statut == 0;
         st = LIB_LireSQL(versions, SQL_SUIVANT))
        statut = inserer(versions, piecesDe(versions, afficher));
    LIB_FermerSQL(versions);
}

} // namespace vora::testlib
