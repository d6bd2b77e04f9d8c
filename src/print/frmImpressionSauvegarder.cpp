// Saving a print: the dialog, and the zipped print file stored in VORIMS01, VORIMS02 and
// VORIMS04 in one transaction.
#include "print/frmImpressionSauvegarder.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/fichiers.h"
#include "core/fichierpdf.h"
#include "core/initform.h"
#include "core/souris.h"
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/liaison.h"
#include "database/parametres.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "network/frmCompression.h"

#include "runtime/controls.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/workfolder.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace vora {

// Collects the texts that go with a kept print, then writes the print's zipped file to the
// database. The file name given to ShowForm waits in nomFichier_ until OK, whose handler passes it
// to xSauvegarderImpression and hides the dialog only on status 0. The save prepares its three
// inserts and reads the whole archive into memory before it begins the transaction. The header row
// goes in first, because the rows of the other two tables carry the number it was stored under.
frmImpressionSauvegarder::frmImpressionSauvegarder() : rt::Form(QStringLiteral("frmImpressionSauvegarder"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Sauvegarder (L1952)"), 6600, 4200);
    // Builds a label and its text box on one line and returns both, for std::tie to put in the
    // members. haut is the box's top and the label sits 30 twips lower: 120 gives a box at 120 and
    // a label at 150.
    const auto boite = [this](const QString& nomEtiquette, const QString& texte, const QString& nom,
                              const QString& champ, int32_t limite, int32_t haut, int32_t hauteur) {
        auto* l = add<rt::Label>(nomEtiquette);
        l->setCaption(texte);
        l->move(120, haut + 30, 1500, 255);
        auto* t = add<rt::TextBox>(nom);
        t->setMaxLength(limite);
        t->setDataField(champ);
        t->move(1680, haut, 4680, hauteur);
        return std::pair(l, t);
    };
    std::tie(lblDescription, txtDescription) = boite(QStringLiteral("lblDescription"), QStringLiteral("Description (L135)"),
                                                     QStringLiteral("txtDescription"), QStringLiteral("DESCRIPTION"), 50, 120, 315);
    std::tie(lblAbreviation, txtAbreviation) = boite(QStringLiteral("lblAbreviation"), QStringLiteral("Abreviation (L483)"),
                                                     QStringLiteral("txtAbreviation"), QStringLiteral("ABREVIATION"), 15, 540, 315);
    txtNote = add<rt::TextBox>(QStringLiteral("txtNote"));
    txtNote->setMultiLine(true);
    txtNote->setScrollBars(rt::vbVertical);
    txtNote->setMaxLength(static_cast<int32_t>(kTaillePieceImpression));
    txtNote->setDataField(QStringLiteral("BLOCNOTES"));
    txtNote->move(1680, 960, 4680, 2280);
    lblNote = add<rt::Label>(QStringLiteral("lblNote"));
    lblNote->setCaption(QStringLiteral("Note (L1251)"));
    lblNote->move(120, 990, 1500, 255);
    cmdOk = add<rt::CommandButton>(QStringLiteral("cmdOk"));
    cmdOk->setCaption(QStringLiteral("Ok (L19)"));
    cmdOk->move(3600, 3420, 1215, 375);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler (L20)"));
    cmdAnnuler->setCancel(true);
    cmdAnnuler->move(5040, 3420, 1215, 375);

    cmdOk->onClick = [this] { cmdOk_Click(); };
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    // Closing the window takes the Cancel button's path when LIB_FrmQueryUnload answers True, so
    // LIB_FrmSortir is asked there too.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
}

bool frmImpressionSauvegarder::LoadForm()
{
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    // The suffix goes on the caption as LIB_InitForm leaves it, so the two calls keep this order.
    setCaption(caption() + QStringLiteral(" - ") + EntLib(4485));
    return true;
}

bool frmImpressionSauvegarder::ShowForm(const QString& NomFicImp, const QString& Description)
{
    nomFichier_ = NomFicImp;
    LIB_AffecterCtrl(txtDescription, Description);
    LIB_AffecterCtrl(txtAbreviation, Description);
    // The description is selected whole, so that typing replaces the proposed text.
    txtDescription->setSelStart(0);
    txtDescription->setSelLength(int32_t(txtDescription->text().size()));
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
    return LIB_FrmOkActif(*this);
}

void frmImpressionSauvegarder::UnloadForm()
{
    unload();
    InstanceGlobale<frmImpressionSauvegarder>::liberer(this);
}

// The form stays shown on a failed save, with its texts intact for another try. numero is dropped:
// the dialog needs the status alone.
void frmImpressionSauvegarder::cmdOk_Click()
{
    if (!LIB_FrmSortir(*this, cmdOk))
        return;
    QString numero;
    if (xSauvegarderImpression(nomFichier_, numero) == 0)
        hide();
}

void frmImpressionSauvegarder::cmdAnnuler_Click()
{
    if (LIB_FrmSortir(*this, cmdAnnuler))
        hide();
}

int16_t frmImpressionSauvegarder::xSauvegarderImpression(const QString& NomFicImp, QString& NoImpSauve)
{
    const QString logiciel = ctx().PrefixeProduit;
    // -1 stands for a request not prepared yet. fermer hands over all three whatever was reached,
    // so each way out needs a single call.
    std::array<int16_t, 3> requetes{-1, -1, -1};
    int16_t& r01 = requetes[0];
    int16_t& r02 = requetes[1];
    int16_t& r04 = requetes[2];
    const auto fermer = [&requetes] {
        for (int16_t& r : requetes)
            LIB_FinAjoutSQL(r);
    };

    // Each request is prepared only when the one before it succeeded, so statut keeps the first
    // failure. A table that cannot be prepared ends the save before any compression.
    int16_t statut = LIB_InitAjoutSQL(r01, QStringLiteral("VORIMS01"));
    if (statut == 0)
        statut = LIB_InitAjoutSQL(r02, QStringLiteral("VORIMS02"));
    if (statut == 0)
        statut = LIB_InitAjoutSQL(r04, QStringLiteral("VORIMS04"));
    if (statut != 0) {
        fermer();
        return statut;
    }

    // The archive is a work file of the save's own, in a folder of its own: never a file of the
    // user's named like the print file, and gone with the folder, even after a kill (the next
    // start removes the folders of programs that are gone).
    winapi::WorkFolder travail(winapi::tempDirectory(), xPrefixeSauvegardeImpression());
    // Only the last extension is replaced: JOB.12.PRN gives JOB.12.ZIP.
    const QString archive = travail.filePath(QFileInfo(NomFicImp).completeBaseName() + QStringLiteral(".ZIP"));
    QFile fichier(archive);
    // Without its folder the compression is not even tried. The list of files to zip ends with a
    // NUL, even for a single name.
    if (!travail.ok()
        || !frmCompression::ZIPFichiers(archive, NomFicImp + u'\0', false, false, false, 4, nullptr, QString(), false)) {
        fermer();
        return -1;
    }
    // The archive whole, the folder holds only the save's own.
    travail.seal();
    if (!fichier.open(QIODevice::ReadOnly)) {
        fermer();
        return -1;
    }
    const QByteArray octets = fichier.readAll();
    fichier.close();
    // 40,000 bytes give 40000 / 15000 + 1 = 3 pieces, of 15,000, 15,000 and 10,000; 30,000 bytes
    // also give 3, the last one empty.
    const qint64 nbPieces = octets.size() / kTaillePieceImpression + 1;
    LIB_Souris(11);

    // The proposed number: 1 when no row could be read for this product, else the last one plus
    // one (41 gives 42). It is read before the transaction begins, so what counts is the value
    // read back after the insert.
    NoImpSauve = QStringLiteral("1");
    QStringList dernier(1);
    if (xLIB_LireEnrParametres(QStringLiteral("SELECT NOIMPSAUVE FROM VORIMS01 WHERE LOGICIEL = @LOGICIEL "
                                              "ORDER BY VORIMS01_P"),
                               {{QStringLiteral("LOGICIEL"), logiciel}}, dernier, SQL_DERNIER, false)
        == 0)
        NoImpSauve = LIB_CStr(QVariant(LIB_CLng(dernier[0]) + 1));

    QString transaction = QString::fromLatin1(TRS_DEBUT);
    statut = LIB_TransactionBD(transaction);
    if (statut == 0) {
        // The description, abbreviation and note are not set by name for this row: LIB_CtrlChamps
        // gets the form, whose boxes carry the column names in their DataField.
        LIB_CtrlChamps(r01, *this);
        // Read once, so that the rows of VORIMS01 and VORIMS04 bear the same date and time.
        const QString heure = LIB_HeureJour();
        const QString date = LIB_DateJour();
        LIB_InitChamp(r01, QStringLiteral("LOGICIEL"), logiciel);
        LIB_InitChamp(r01, QStringLiteral("NOIMPSAUVE"), NoImpSauve);
        LIB_InitChamp(r01, QStringLiteral("USAGER"), ctx().CodeUsager);
        LIB_InitChamp(r01, QStringLiteral("DATECREATION"), date);
        LIB_InitChamp(r01, QStringLiteral("HEURECREATION"), heure);
        LIB_InitChamp(r01, QStringLiteral("DATEDERNIMP"), date);
        LIB_InitChamp(r01, QStringLiteral("HEUREDERNIMP"), heure);
        LIB_InitChamp(r01, QStringLiteral("USAGERDERNIMP"), ctx().CodeUsager);
        statut = LIB_AjouterSQL(r01, QStringLiteral("VORIMS01"), true, QStringLiteral("NOIMPSAUVE"));
        // The pieces and the access row must carry the number the header row was stored under, not
        // the proposed one.
        if (statut == 0)
            NoImpSauve = LIB_Champ(r01, QStringLiteral("NOIMPSAUVE")).trimmed();

        if (statut == 0) {
            LIB_InitChamp(r02, QStringLiteral("LOGICIEL"), logiciel);
            LIB_InitChamp(r02, QStringLiteral("NOIMPSAUVE"), NoImpSauve);
            // NOSEQ counts from 1 and gives the order in which the pieces join up again. The first
            // failed insert ends the loop and skips the access row.
            for (qint64 i = 0; i < nbPieces && statut == 0; ++i) {
                // mid stops at the end of the bytes, so the last piece is shorter, or empty when
                // the offset equals the size.
                const QByteArray piece = octets.mid(i * kTaillePieceImpression, kTaillePieceImpression);
                LIB_InitChamp(r02, QStringLiteral("NOSEQ"), QVariant(qint32(i + 1)));
                // One character per byte, so that every byte comes back as it was.
                LIB_InitChamp(r02, QStringLiteral("COMMANDEIMP"), winapi::fromWindows1252(piece), true);
                statut = LIB_AjouterSQL(r02, QStringLiteral("VORIMS02"), true);
            }
        }

        if (statut == 0) {
            LIB_InitChamp(r04, QStringLiteral("LOGICIEL"), logiciel);
            LIB_InitChamp(r04, QStringLiteral("USAGER"), ctx().CodeUsager);
            LIB_InitChamp(r04, QStringLiteral("NOIMPSAUVE"), NoImpSauve);
            LIB_InitChamp(r04, QStringLiteral("CREATEUR"), true);
            LIB_InitChamp(r04, QStringLiteral("ACCESECRITURE"), true);
            LIB_InitChamp(r04, QStringLiteral("ABREVIATION"), LIB_LireCtrl(txtAbreviation));
            LIB_InitChamp(r04, QStringLiteral("DESCRIPTION"), LIB_LireCtrl(txtDescription));
            LIB_InitChamp(r04, QStringLiteral("DATEDERNIMP"), date);
            LIB_InitChamp(r04, QStringLiteral("HEUREDERNIMP"), heure);
            statut = LIB_AjouterSQL(r04, QStringLiteral("VORIMS04"), true);
        }

        // A failure in any of the three tables cancels the rows already inserted in the others.
        transaction = QString::fromLatin1(statut == 0 ? TRS_ECRIRE : TRS_ANNULER);
        LIB_TransactionBD(transaction);
    }

    // Reached also when the transaction could not begin; the archive and the three requests are
    // released on that path too.
    LIB_DetruireFichier(archive, 0);
    fermer();
    LIB_Souris();
    return statut;
}

} // namespace vora
