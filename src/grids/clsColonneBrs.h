// A column of the hand-filled grid: the attributes the caller sets before handing it to the
// grid (AjouterCol), then the stored value and the cell style of every row, and its drop-down
// list (values and descriptions, each followed by "@", at most 100).
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vora {

// Column type codes (they differ from the data layer's field types).
enum TypeColonneBrs : int16_t {
    kColTexte = 1,
    kColNombre = 2,
    kColCase = 4,
    kColDate = 5,
    kColHeure = 6,
    kColHeuresMinutes = 7,
};

// The grid's default style set: a cell without a style of its own has it.
inline const QString kStyleBrowser = QStringLiteral("BROWSER");

class clsColonneBrs {
public:
    static constexpr int kNbComboMax = 100;

    QString NomChamp;
    QString NomEntete;
    QString StyleEntete;
    int16_t TypeChamp = kColTexte;
    int16_t NbDec = 0;
    int16_t LongChamp = 0;
    QString Masque;
    QString MasqueAff;
    int16_t Alignement = 0;
    bool AllowUpdate = false;
    float LargeurCol = 0;
    int16_t NoCol = 0;
    bool Visible = true;
    bool Signe = true;
    bool NulPermis = false;
    bool TriInverse = false;
    bool BtnSelection = false;
    bool chkSelection = false;
    bool cboSelection = false;
    bool cboBlancPermis = false;
    QString cboTab01;
    QString cboTableAutre;
    QString cboClauseWhere;
    QString cboOrderBy;
    QString ValeurCombo;
    QString DescCombo;

    // Stored value of a row; "" for a row never written or a negative number.
    QString Rangee(int32_t noRang) const;
    // A negative row number is ignored.
    void setRangee(int32_t noRang, const QString& valeur);
    // Style set of a cell; "BROWSER" (the grid's default) when none was stored.
    QString Style(int32_t noRang) const;
    void setStyle(int32_t noRang, const QString& valeur);
    // Empties the stored values; the styles stay.
    void ViderValeur() { valeurs_.clear(); }

    // The drop-down list: 0 clears it, 1 adds an entry, 2 removes one. The value is padded
    // and cut to LongChamp and put in capitals without accents, and handed back in `valeur`.
    // Nothing happens unless cboSelection is set; the 101st entry ends the program.
    void BRS_ComboBox(int16_t cboOption, QString& valeur, const std::optional<QString>& description = std::nullopt);
    void BRS_ComboBox(int16_t cboOption);

    // Fills the list of a list column from its table (nothing without cboSelection):
    // cboTab01 "table,family,option" reads VALEUR, ABREVIATION and DESCRIPTION of a code
    // table whose name ends in TAB01 (family and the user's language are bound values);
    // else cboTableAutre "table,value field,description field,option". The table and field
    // names, cboClauseWhere and cboOrderBy go into the statement as they are: they are the
    // program's own SQL, never the user's. A cboTab01 or cboTableAutre text of the wrong shape leaves the list
    // unchanged; a list query that does not open shows the data layer's message and ends the
    // program.
    void xInitComboBoxTable();

    bool estNombreMasque() const;   // a number column with the mask "NOMBRE" or "MONTANT"

private:
    QString normaliserCombo(const QString& valeur) const;

    std::vector<QString> valeurs_;
    QHash<int32_t, QString> styles_;
};

} // namespace vora
