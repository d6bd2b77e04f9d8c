// The query grid's paging: numbering the rows the grid asks for, moving the request's cursor
// to each row it loads (with the owner's veto), the paging keys and the companion bar.
#include "grids/clsBrowser.h"

#include "busy/busy.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/souris.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "database/suspension.h"
#include "database/valeurs.h"
#include "datagrid/datagrid.h"
#include "runtime/clock.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"

#include <QPointer>
#include <algorithm>

namespace vora {
namespace {

enum Role { Premier = 0, Precedent = 1, Suivant = 2, Dernier = 3 };
constexpr int16_t kFinDesLignes = 9;
constexpr int16_t kStatut43 = 43;
constexpr int32_t kPauseToucheMs = 20;

const QString kPosiEnr = QStringLiteral("BRSPOSIENR");
const QString kNbEnr = QStringLiteral("BRSNBENR");
const QString kDecroissant = QStringLiteral("BRSDECROISSANT");
const QString kVide = QStringLiteral("BRSVIDE");

} // namespace

void clsBrowser::UnboundReadData(rt::RowBuffer& RowBuf, const QVariant& StartLocation, bool ReadPriorRows)
{
    const int32_t pas = ReadPriorRows ? -1 : 1;
    int32_t numero = StartLocation.isNull() || !StartLocation.isValid() ? (ReadPriorRows ? kNoLigneMax : 0)
                                                                        : LIB_CLng(StartLocation) + pas;
    int32_t i = 0;
    for (; i < RowBuf.rowCount(); ++i, numero += pas) {
        if (numero < 0 || numero > kNoLigneMax)
            break;
        RowBuf.setBookmark(i, numero);
    }
    RowBuf.setRowCount(i);
}

// The owner's verdict on the record under the cursor; a form without the call-back keeps it.
bool clsBrowser::xValider()
{
    auto* appels = dynamic_cast<AppelsBrowser*>(NomForm_);
    bool verdict = false;
    if (!appels || !appels->PG_clsBrowserValiderEnr(NoRequete_, verdict))
        return true;
    return verdict;
}

int16_t clsBrowser::xPositionner(int32_t a, int32_t pos, bool exclure, const std::array<int16_t, 4>& ops, int16_t& operation)
{
    int16_t statut = 0;
    if (a == 0) {
        operation = ops[Premier];
        statut = LIB_LireSQL(NoRequete_, operation);
        if (statut == 0 && exclure) {
            LIB_Souris(11);
            while (!xValider()) {
                operation = ops[Suivant];
                statut = LIB_LireSQL(NoRequete_, operation);
                if (statut != 0)
                    break;
            }
            LIB_Souris();
        }
        return statut;
    }
    int32_t compte = 1;
    operation = SQL_COURANT;
    if (pos > a) {
        compte = pos - a;
        operation = ops[Precedent];
    } else if (pos < a) {
        compte = a - pos;
        operation = ops[Suivant];
    }
    if (exclure)
        LIB_Souris(11);
    int32_t comptes = 0;
    for (;;) {
        statut = LIB_LireSQL(NoRequete_, operation);
        // The record under the cursor counts even when rejected: it is the one the row had.
        if (statut == 0 && (!exclure || operation == SQL_COURANT || xValider()))
            ++comptes;
        if (comptes >= compte || statut != 0)
            break;
    }
    if (exclure)
        LIB_Souris();
    return statut;
}

bool clsBrowser::RowLoaded(const QVariant& TRowNum, bool ExclureEnr)
{
    if (NoRequete_ == REQNULL || !RequeteAffichee || RelectureDemandee)
        return false;
    const QString& code = ctx().CodeProjet;
    if (ExclureEnr && !(code.startsWith(QStringLiteral("KTL")) || code == QStringLiteral("VORRAP")))
        ExclureEnr = false;
    EnrCharge = true;
    const int32_t a = LectureDepuisFin ? kNoLigneMax - LIB_CLng(TRowNum) : LIB_CLng(TRowNum);
    int32_t pos = LIB_CLng(LIB_InfoReq(NoRequete_, kPosiEnr));
    int32_t nb = LIB_CLng(LIB_InfoReq(NoRequete_, kNbEnr));
    const bool decroissant = LIB_CBool(LIB_InfoReq(NoRequete_, kDecroissant));
    const std::array<int16_t, 4> ops = decroissant
                                           ? std::array<int16_t, 4>{SQL_DERNIER, SQL_SUIVANT, SQL_PRECEDENT, SQL_PREMIER}
                                           : std::array<int16_t, 4>{SQL_PREMIER, SQL_PRECEDENT, SQL_SUIVANT, SQL_DERNIER};
    // While the cursor moves: no call trace, and any message of the library ends the program.
    const ValeurTemporaire<bool> trace(ctx().TraceAppels, false);
    const ValeurTemporaire<bool> arret(ctx().ArretApresMessage, true);
    if (a > 0 && LIB_CBool(LIB_InfoReq(NoRequete_, kVide)))
        return false;
    // Unless the user stops a read that waits for the server (the window's close): its failure
    // is said, and the list shows no more rows until it is shown again.
    bool arretUsager = false;
    const busy::OnStop arretDemande([&arretUsager] {
        arretUsager = true;
        ctx().ArretApresMessage = false;
    });
    int16_t operation = 0;
    int16_t statut = 0;
    for (int essai = 0; essai < kEssais43; ++essai) {
        statut = xPositionner(a, pos, ExclureEnr, ops, operation);
        if (statut != kStatut43)
            break;
    }
    if (arretUsager && statut != 0 && statut != kFinDesLignes) {
        RequeteAffichee = false;
        return false;
    }
    if (statut == kStatutConnexionEnAttente) {
        // Asked in the middle of a statement's wait on the same connection (a timer, a resize):
        // the request has not moved; the rows on screen are read again once the wait is over.
        xRelireApresAttente();
        return false;
    }
    if (a == 0)
        LIB_ModifierInfoReq(NoRequete_, kVide, statut != 0);
    bool resultat = false;
    if (statut == 0) {
        xRemplirLigne();
        pos = a;
        DernierNoLu = std::max(DernierNoLu, a);
        NoFinAtteinte = -1;
        resultat = true;
    } else if (a > 0 && statut == kFinDesLignes && operation == ops[Suivant]) {
        // Past the far end: back on the last record, and the end is known.
        LIB_LireSQL(NoRequete_, ops[Dernier]);
        if (a < DernierNoLu)
            DernierNoLu = a;
        NoFinAtteinte = a;
        pos = DernierNoLu;
    } else if (a > 0 && statut == kFinDesLignes && operation == ops[Precedent]) {
        RelectureDemandee = true;
    }
    nb = std::max(nb, pos + 1);
    LIB_ModifierInfoReq(NoRequete_, kPosiEnr, pos);
    LIB_ModifierInfoReq(NoRequete_, kNbEnr, nb);
    return resultat;
}

void clsBrowser::xRelireApresAttente()
{
    if (RelectureApresAttente_)
        return;
    RelectureApresAttente_ = true;
    busy::afterWait(&apresAttente_, [this, grille = QPointer<rt::DataGrid>(NomGrid_)] {
        RelectureApresAttente_ = false;
        if (grille && NoRequete_ != REQNULL && RequeteAffichee)
            grille->refresh();
    });
}

void clsBrowser::xRemplirLigne()
{
    const int16_t cols = NomGrid_->cols();
    for (int16_t c = 0; c < cols; ++c) {
        QString texte = LIB_ChampAff(NoRequete_, int(c));
        if (LIB_CInt(LIB_InfoReq(NoRequete_, QStringLiteral("TYPE"), int(c))) == 4) {
            if (AfficherChampTimeHrMin_)
                texte = texte.left(5);
        } else if (!InfoColonne(c, 4).toString().trimmed().isEmpty() || InfoColonne(c, 3).toInt() == 1) {
            texte = texte.trimmed();
        }
        xRemplirCellule(c, texte);
    }
}

bool clsBrowser::EnrValide() const
{
    if (!EnrCharge)
        return false;
    if (NbChampCle == 0)
        return true;
    for (int16_t i = 0; i < NbChampCle; ++i)
        if (!xChamp(TabChampCle[i]).isEmpty())
            return true;
    return false;
}

bool clsBrowser::xFinAlEcran(int32_t& ligne) const
{
    for (ligne = 0; ligne < NomGrid_->loadedRows(); ++ligne) {
        if (LIB_CLng(NomGrid_->rowBookmark(ligne)) == kNoLigneMax)
            return true;
    }
    return false;
}

void clsBrowser::xLireDepuis(bool fin)
{
    DernierNoLu = -1;
    NoFinAtteinte = -1;
    LectureDepuisFin = fin;
    const bool croissant = TabTri[size_t(noTri_)].TrierCroissant;
    LIB_ModifierInfoReq(NoRequete_, kDecroissant, fin == croissant);
    xRelire();
    if (!fin || (NoFinAtteinte < 0 && !LIB_CBool(LIB_InfoReq(NoRequete_, kVide))))
        return;
    // Every record fits on one screen: shown from the top, the last one current.
    const int32_t derniere = DernierNoLu;
    xLireDepuis(false);
    if (derniere > 0)
        NomGrid_->setRow(derniere);
}

void clsBrowser::KeyDown(int16_t& KeyCode, int16_t Shift)
{
    if (NoRequete_ == REQNULL)
        return;
    rt::DataGrid& grid = *NomGrid_;
    const int32_t ligneCourante = LIB_CLng(grid.getBookmark(0));
    int32_t ligneFin = -1;
    // Read from the end, the grid's rows run toward the last record as in the sort; the first
    // record passed going up means the start is reached: shown from the start.
    if (LectureDepuisFin && (KeyCode == 33 || KeyCode == 34 || KeyCode == 38 || KeyCode == 40)) {
        switch (KeyCode) {
        case 34:
            if (xFinAlEcran(ligneFin) && ligneFin < grid.visibleRows()) {
                grid.setRow(ligneFin);
            } else {
                grid.actOnKey(34, Shift);
                // The last record reached: at the foot of the screen, not under it.
                if (xFinAlEcran(ligneFin) && ligneFin >= grid.visibleRows())
                    xRelire();
            }
            KeyCode = 0;
            break;
        case 33:
            grid.scroll(0, -grid.visibleRows());
            if (NoFinAtteinte >= 0)
                xLireDepuis(false);
            KeyCode = 0;
            break;
        case 40:
            if (!EnrValide() || ligneCourante >= kNoLigneMax)
                KeyCode = 0;
            break;
        case 38:
            RelectureDemandee = false;
            if (grid.row() > 0) {
                grid.setRow(grid.row() - 1);
            } else {
                grid.scroll(0, -1);
                grid.setRow(0);
                if (NoFinAtteinte >= 0)
                    xLireDepuis(false);
            }
            KeyCode = 0;
            break;
        }
        rt::Sleep(kPauseToucheMs);
        return;
    }
    switch (KeyCode) {
    case 34:
        if (NoFinAtteinte < 0) {
            grid.scroll(0, grid.visibleRows());
            grid.setRow(0);
        }
        KeyCode = 0;
        break;
    case 33:
        if (ligneCourante == 0) {
            xRelire();
            KeyCode = 0;
        }
        break;
    case 40:
        if (!EnrValide() || ligneCourante >= DernierNoLu)
            KeyCode = 0;
        break;
    case 38:
        RelectureDemandee = false;
        if (grid.row() > 0)
            grid.setRow(grid.row() - 1);
        else if (ligneCourante == 0)
            xRelire();
        else {
            grid.scroll(0, -1);
            grid.setRow(0);
            if (RelectureDemandee)
                xRelire();
        }
        KeyCode = 0;
        break;
    case 35:
    case 36:
        xLireDepuis(KeyCode == 35);
        KeyCode = 0;
        break;
    case 80:
    case 73:
        if (ActiverHotKey && Shift == 2)
            ImprimerGrille();
        break;
    default:
        return;
    }
    rt::Sleep(kPauseToucheMs);
}

// A key sent to the grid: its KeyDown, then the grid's own handling of what KeyDown leaves.
void clsBrowser::xEnvoyerTouche(int16_t keyCode)
{
    int16_t code = keyCode;
    KeyDown(code, 0);
    if (code != 0)
        NomGrid_->actOnKey(code, 0);
}

void clsBrowser::ScrollChange()
{
    if (!NomGrid_ || !NomScroll_ || !NomGrid_->visible())
        return;
    rt::ScrollBar& bar = *NomScroll_;
    const int16_t v = bar.value();
    if (v == 500)
        return;
    if (v == 498 || v == 502) {
        bar.setEnabled(false);
        bar.setValue(500);
        bar.setEnabled(true);
    } else {
        bar.setValue(500);
    }
    NomGrid_->setFocus();
    const int16_t touche = v < 498 ? 36 : v == 498 ? 33 : v == 499 ? 38 : v == 501 ? 40 : v == 502 ? 34 : 35;
    xEnvoyerTouche(touche);
    bar.refresh();
}

void clsBrowser::ImprimerGrille()
{
    if (DialogueImpression())
        DialogueImpression()(*this);
}

} // namespace vora
