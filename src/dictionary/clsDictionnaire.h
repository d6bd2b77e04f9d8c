// The data dictionary of the current database, read from the engine's own catalogue: the
// list of its tables, and for one table at a time its fields and its index keys; the labels of
// a field (abbreviation, description, masks, validation table) come on first use from the
// field descriptions (VORDES01), the flexible fields (VORFLX01) or, for the notice table
// KZDNOT02, from its definition tables KZDDEF01 and KZDDEF02.
//
// A program makes one object, calls Initialise, then moves over the tables and fields through
// the positions below. Getters of the current table, field or index read the entry at the
// current position whatever it holds. The catalogue requests are prepared once per object and
// reused with new parameter values; they stay open until the object ends.
//
// Where we differ from the old class: the lists grow as needed rather than stopping at 5001
// tables, 301 fields or 51 indexes; names given in RestrChamp must be plain names (letters,
// digits, "_", "$"), because they are written into the table-list query: another name lists
// nothing. A second Initialise closes the field requests of the first.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace vora {

class clsDictionnaire {
public:
    struct Table {
        QString Nom;
        int32_t Id = 0;
        QString Chemin;
        bool ChampFlexible = false;
    };
    struct Champ {
        QString Nom;
        int32_t Id = 0;
        int32_t Type = 0;
        int16_t Longueur = 0;
        int16_t LongueurAff = 0;
        int16_t NbDecimale = 0;
        QString CodeMasque, Masque, Abreviation, Description;
        bool LibellesLus = false;
        QString NomTableValidation, NomCodeValidation;
    };
    struct Index {
        QString Nom;
        int16_t NbChamp = 0;
        QString Desc;
        QList<int16_t> NoChampTable;
    };

    clsDictionnaire();
    ~clsDictionnaire();
    clsDictionnaire(const clsDictionnaire&) = delete;
    clsDictionnaire& operator=(const clsDictionnaire&) = delete;

    // Loads the table list (only the tables whose names begin with one of the prefixes of
    // RestrLogiciel, separated by ","; with RestrChamp, only tables holding one of those
    // fields) and opens the two field requests. True when a table was listed and both opened.
    // DDF lists every kind of object on SQL Server.
    bool Initialise(int16_t& DDF, const QString& RestrLogiciel, const QString& RestrChamp);

    QString IndexDuneTable(const QString& NomTable) const;
    QString ChampsDunIndex(const QString& NomIndex) const;

    // Loads one field of a listed table as the whole field list: -1 for a table not listed,
    // else the substitution's status when not 0, else the read's (0 found, 9 no such field).
    QVariant InitUnChamp(const QString& NomTable, const QString& NomChamp);
    // Loads the field list of the current table.
    void InitChamp();
    // Loads the index list of the current table; its field list must be loaded.
    void InitIndex();

    int16_t NoTable() const { return noTable_; }
    void NoTable(int16_t Numero);
    int16_t NoIndex() const { return noIndex_; }
    void NoIndex(int16_t Numero);
    int16_t NoChamp() const { return noChamp_; }
    void NoChamp(int16_t Numero);
    int16_t NbTable() const { return static_cast<int16_t>(tables_.size()); }
    int16_t NbChamp() const { return static_cast<int16_t>(champs_.size()); }
    int16_t NbIndex() const { return static_cast<int16_t>(index_.size()); }

    QString IndexNom() const { return index().Nom; }
    int16_t IndexNbChamp() const { return index().NbChamp; }
    QString IndexDesc() const { return index().Desc; }
    int16_t IndexNoChampTable(int16_t NoChamp) const;

    // Makes the named field current; nothing when there is none.
    void ChampCourant(const QString& NomChamp);
    // Selects the named table and loads its fields; nothing when it is not listed.
    void TableCourante(const QString& NomTable);

    QString TableNom() const { return table().Nom; }
    QString TableAbreviation() const;
    // The table's description; its name when it has no description row.
    QString TableDescription() const;
    QString TableChemin() const { return table().Chemin; }
    bool TableChampFlexible() const { return table().ChampFlexible; }

    QString ChampNom() const { return champ().Nom; }
    QString ChampLongueur() const { return QString::number(champ().Longueur); }
    QString ChampLongueurAff() const { return QString::number(champ().LongueurAff); }
    int16_t ChampNbDecimale() const { return champ().NbDecimale; }
    int16_t ChampType() const { return static_cast<int16_t>(champ().Type); }
    QString ChampAbreviation();
    QString ChampDescription();
    QString ChampCodeMasque();
    QString ChampMasque();
    QString ChampNomTableValidation();
    QString ChampNomCodeValidation();

    // The current field's type as the Tag TYPE: "NOMBRE(n)" or "NOMBRE(n,d)", "DATE", "HRMIN",
    // else empty.
    QString GetStringTypeChamp() const;

    // Positions by name (capitals without accents, trimmed), -1 when none; PosiChamp with a
    // FieldId other than -1 looks for the field of that catalogue identifier.
    int16_t PosiIndex(const QString& NomIndex) const;
    int16_t PosiTable(const QString& NomTable) const;
    int16_t PosiChamp(const QString& NomChamp, int16_t FieldId = -1) const;

    // True when the table has the field in the catalogue. A request that cannot be opened
    // shows "clsDictionnaire.ChampExiste: " and library text 3117 (kind -2) and gives False.
    bool ChampExiste(const QString& NomTable, const QString& NomChamp);

    // The display length of a field of that type and size.
    static int16_t LongueurAffichage(int32_t type, int16_t longueur);

private:
    const Table& table() const;
    const Champ& champ() const;
    Champ& champ();
    const Index& index() const;

    void xLireChamp(int16_t requete, Champ& c) const;
    void xChargerLibelles();
    void xLibellesTable(const Table& t, QString& abreviation, QString& description) const;
    void fermer();

    int16_t noTable_ = 0;
    int16_t noChamp_ = 0;
    int16_t noIndex_ = 0;
    QList<Table> tables_;
    QList<Champ> champs_;
    QList<Index> index_;
    int16_t ReqExiste = -1;
    int16_t ReqChamps = -1;
    int16_t ReqUnChamp = -1;
    int16_t ReqIndex = -1;
    int16_t ReqNotice = -1;
};

} // namespace vora
