// The message list's lists: its views, each a hand-filled grid object (on its member of the
// form's grid array, when a screen is given) with the view's own columns, sorts and
// substitution groups, and the log file. Without any view (LoadForm of an empty text) the
// members of the current view do nothing. The caller
// declares the columns of a view, its sorts (the first fixes the grid's columns), then for
// each line sets the fields (InitChamp) and adds it (AjouterLigne). Members other than
// LoadForm, NbVues, AjouterVue and UnloadForm work on the current view.
//
// A line's substitution fields (columns declared with bChampCombo) make its group key: the
// lines of one group share the trimmed values of those fields, and the hidden NO_SUBST column
// holds the group's number.
#pragma once

#include "grids/clsBrowserMan.h"
#include "messages/journalMessages.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt {
class DataGrid;
class Form;
} // namespace rt

namespace vora {

class ModeleMessages {
public:
    struct Colonne {
        QString NomChamp;
        QString NomEntete;
        int16_t TypeChamp = 1;
        QString Masque;
        int16_t LongChamp = 0;
        int16_t NbDec = 0;
        QString Valeur;
        float LargeurCol = 0;
        bool Visible = true;
        bool ChampCombo = false;
        bool AfficherImp = false;
        QStringList Descriptions;   // code NUL description
    };
    struct ChampSubst {
        int16_t NoColonne = 0;
        int16_t LongueurMax = 0;
        int32_t LargeurCombo = 0;   // twips, set when the list is shown
    };
    struct Groupe {
        QString Cle;                // each substitution field's trimmed value followed by NUL
        QStringList Lignes;         // value lists as handed to the grid object
    };
    struct TriVue {
        QString Titre;              // headers of the sort's fields that are no substitution field
        QString TitreComplet;
    };
    struct Vue {
        QString Titre;
        rt::DataGrid* Grille = nullptr;
        std::unique_ptr<clsBrowserMan> Browser;
        std::vector<Colonne> Colonnes;
        QString ListeChamps;        // column names, each followed by NUL
        std::vector<ChampSubst> ChampsSubst;
        std::vector<Groupe> Groupes;
        std::vector<TriVue> Tris;
        int16_t GroupeAffiche = -1;
        bool Consultee = false;     // the user has looked at the view
    };

    // The form and its grid grdMessage(0) that the views show in: LoadForm prepares the form,
    // each further view loads its member of the grid's array. Without them the lists are
    // built without a screen.
    void setEcran(rt::Form* form, rt::DataGrid* grille0)
    {
        form_ = form;
        grille0_ = grille0;
    }

    // Views from the titles (each followed by NUL; default one view without a title), each
    // with a MESSAGE column of that width unless it is 0 or less; opens the log file and
    // answers whether it opened (the views exist either way).
    bool LoadForm(int16_t iLargeurChampMessage = 80, const QString& sTitresVues = QString(QChar(0)),
                  const std::optional<QString>& descOrganismeImpression = std::nullopt, int16_t pModeInstance = 0);
    int16_t VueCourante() const { return vueCourante_; }
    // Outside 0 to NbVues - 1: kind-14 message and the program's end.
    void setVueCourante(int16_t iNoVue);
    int16_t NbVues() const { return static_cast<int16_t>(vues_.size()); }
    void AjouterVue(const QString& pTitresVues, int16_t pLargeurChampMessage = 80);
    void AjouterCol(const QString& sNomChamp, int16_t iLongChamp, const std::optional<QString>& sEnteteCol = std::nullopt,
                    int16_t iTypeChamp = 1, const QString& sMasque = QString(), bool bChampCombo = false,
                    std::optional<bool> bAfficherImp = std::nullopt, const QString& sRequeteDescriptions = QString(),
                    int16_t nbDec = 0);
    // "code - description", or the value itself when the column has no such code.
    QString DescriptionChamp(const QString& sNomChamp, const QString& sValeur) const;
    void setDescriptionChamp(const QString& sNomChamp, const QString& sValeur, const QString& sDescription);
    void AjouterTri(const QString& sListeChampTri = QStringLiteral("NO_SUBST"),
                    const QString& sListeOrdreChamp = QString());
    void InitChamp(const QString& sNomChamp, const QString& sValeur);
    void AjouterLigne();
    // Releases the views and closes and deletes the log file; with ModeInstance 0 the next
    // LoadForm starts as a new instance (a new log header).
    void UnloadForm();

    Vue& vue() { return vues_.at(static_cast<size_t>(vueCourante_)); }
    const Vue& vue() const { return vues_.at(static_cast<size_t>(vueCourante_)); }
    Vue& vue(int16_t no) { return vues_.at(static_cast<size_t>(no)); }
    const Vue& vue(int16_t no) const { return vues_.at(static_cast<size_t>(no)); }
    const JournalMessages& Journal() const { return journal_; }
    int16_t ModeInstance() const { return modeInstance_; }
    const QString& DescOrganismeImpression() const { return descOrganisme_; }
    // The print title of the views built without a form (with one, its caption).
    QString Caption;

private:
    int16_t xNoColonne(const QString& nom) const;
    void xDonnerColonnesAuBrowser();
    QString xOrdreAffichage(const QString& sListeOrdreChamp) const;
    void xEcrireLog(const QString& valeurs);
    void xLibererVues();

    rt::Form* form_ = nullptr;
    rt::DataGrid* grille0_ = nullptr;
    std::vector<Vue> vues_;
    int16_t vueCourante_ = 0;
    QString descOrganisme_;
    int16_t modeInstance_ = 0;
    JournalMessages journal_;
    bool enteteLogEcrite_ = false;
};

// "code - description" of a "code NUL description" entry.
QString xFormaterDescription(const QString& entree);

} // namespace vora
