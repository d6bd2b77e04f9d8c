// Catalogue, index and description queries on a real engine folder: tables, fields, flexible fields and
// index keys of a small schema.
#include "database/structure.h"
#include "database/requetes.h"
#include "support/database/schema.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

class Structure : public BaseSchema {};

TEST_F(Structure, TablesOfTheCatalogue)
{
    InfoTableDDF info;
    EXPECT_TRUE(LIB_InfoTable(s("CLIENT"), info));
    EXPECT_GT(info.IdTable, 0);
    EXPECT_EQ(info.Chemin, s("CLIENT.MKD"));
    EXPECT_EQ(info.Abreviation, s("Clients"));
    EXPECT_EQ(info.Description, s("Fichier des clients"));

    // In the catalogue without a description row: labels empty.
    EXPECT_TRUE(LIB_InfoTable(s("FLEXI"), info));
    EXPECT_GT(info.IdTable, 0);
    EXPECT_EQ(info.Chemin, s("FLEXI.MKD"));
    EXPECT_EQ(info.Abreviation, QString());

    // Not there: everything cleared; a quote in the name is only a character of it.
    for (const char* nom : {"ABSENT", "CLIENT' OR 'A' = 'A", "CLIENT'"}) {
        info.IdTable = 99;
        EXPECT_FALSE(LIB_InfoTable(s(nom), info)) << nom;
        EXPECT_EQ(info.IdTable, 0);
        EXPECT_EQ(info.Chemin, QString());
    }

    // Labels only: true for any name, the catalogue not read.
    EXPECT_TRUE(LIB_InfoTable(s("CLIENT"), info, true));
    EXPECT_EQ(info.IdTable, 0);
    EXPECT_EQ(info.Abreviation, s("Clients"));
    EXPECT_TRUE(LIB_InfoTable(s("ABSENT"), info, true));
    EXPECT_EQ(info.Abreviation, QString());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Structure, FieldsOfTheCatalogue)
{
    struct Cas {
        const char* champ;
        int16_t type;
        int16_t taille;
        int16_t decimales;
    };
    const Cas cas[] = {
        {"CODE", 0, 4, 0}, {"SOLDE", 5, 8, 2}, {"OUVERTURE", 3, 4, 0}, {"ACTIF", 7, 1, 0}, {"ENFANTS", 1, 2, 0},
    };
    InfoTableDDF table;
    ASSERT_TRUE(LIB_InfoTable(s("CLIENT"), table));
    for (const Cas& c : cas) {
        InfoChampDDF info;
        ASSERT_TRUE(xLIB_InfoChampDDF(table.IdTable, s(c.champ), info)) << c.champ;
        EXPECT_EQ(info.Type, c.type) << c.champ;
        EXPECT_EQ(info.Taille, c.taille) << c.champ;
        EXPECT_EQ(info.NbDecimales, c.decimales) << c.champ;
    }
    InfoChampDDF info;
    EXPECT_FALSE(xLIB_InfoChampDDF(table.IdTable, s("F01"), info));
    EXPECT_FALSE(xLIB_InfoChampDDF(table.IdTable, s("CODE' OR '1'='1"), info));
}

TEST_F(Structure, ExistenceOfTablesFieldsAndIndexes)
{
    struct Cas {
        const char* table;
        const char* champ;
        const char* index;
        bool existe;
    };
    const Cas cas[] = {
        {"CLIENT", "", "", true},
        {"ABSENT", "", "", false},
        {"CLIENT", "NOM", "", true},
        {"CLIENT", "F01", "", false},
        {"CLIENT", "", "CLIENT_1", true},
        {"CLIENT", "", "CLIENT_9", false},
        {"CLIENT", "NOM", "CLIENT_9", true},   // the field wins over the index
        {"CLIENT", "F01", "CLIENT_P", false},
        {"ABSENT", "", "CLIENT_P", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_ExisteDansDDF(s(c.table), s(c.champ), s(c.index)), c.existe)
            << c.table << " " << c.champ << " " << c.index;
}

TEST_F(Structure, IndexKeysByNameAndByText)
{
    EXPECT_EQ(LIB_NomsIndex(s("CLIENT")), s("CLIENT_P, CLIENT_1"));
    EXPECT_EQ(LIB_NomsIndex(s("TAB01_P")), s("VORTAB01_P, GESTAB01_P"));
    EXPECT_EQ(LIB_NomsIndex(s("ABSENT")), QString());
    EXPECT_EQ(LIB_ChampsIndex(s("CLIENT_P")), s("CODE"));
    EXPECT_EQ(LIB_ChampsIndex(s("CLIENT_1")), s("NOM"));
    EXPECT_EQ(LIB_ChampsIndex(s("VORTAB01_P")), s("LANGUE, NOMTABLE, VALEUR"));
    // Only a whole index name answers: not a part of one, nor a text across two names.
    EXPECT_EQ(LIB_ChampsIndex(s("LIENT_P")), QString());
    EXPECT_EQ(LIB_ChampsIndex(s("CLIENT")), QString());
    EXPECT_EQ(LIB_ChampsIndex(s("_P  ")), QString());
    EXPECT_EQ(xLIB_ChercherIndex(s("CLIENT_1"), true), s("NOM"));
    EXPECT_EQ(xLIB_ChercherIndex(s("CLIENT_1"), false), s("CLIENT_1"));

    // An empty index dictionary answers nothing.
    xLIB_BD().NbIndex = 0;
    EXPECT_EQ(LIB_ChampsIndex(s("CLIENT_P")), QString());
    EXPECT_EQ(LIB_NomsIndex(s("CLIENT")), QString());
}

TEST_F(Structure, FieldDescriptions)
{
    InfoChampDesc info;
    EXPECT_EQ(LIB_InfoChamp(s("CODE"), info), s("Code"));
    EXPECT_EQ(info.Description, s("Code du client"));
    EXPECT_EQ(info.Masque, s(">AAAA"));
    EXPECT_EQ(info.CodeMasque, QString());

    // A named mask: its name, and the mask it stands for.
    EXPECT_EQ(LIB_InfoChamp(s("NOM"), info), s("Nom"));
    EXPECT_EQ(info.CodeMasque, s("TELEPHONE"));
    EXPECT_EQ(info.Masque, LIB_Masque(s("TELEPHONE")).Masque);
    EXPECT_FALSE(info.Masque.isEmpty());

    // Validated by a code table.
    EXPECT_EQ(LIB_InfoChamp(s("PAYS"), info, s("CLIENT")), s("Pays"));
    EXPECT_EQ(info.NomTableValidation, s("VORTAB01"));
    EXPECT_EQ(info.NomCodeValidation, s("PAYS"));

    // Not described: all empty.
    EXPECT_EQ(LIB_InfoChamp(s("SOLDE"), info), QString());
    EXPECT_EQ(info.Description, QString());
    EXPECT_EQ(info.NomTableValidation, QString());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Structure, FlexibleFields)
{
    InfoChampDesc info;
    EXPECT_EQ(LIB_InfoChamp(s("F01"), info, s("FLEXI")), s("Couleur"));
    EXPECT_EQ(info.Description, s("Couleur préférée"));
    EXPECT_EQ(info.NomTableValidation, QString());
    EXPECT_EQ(info.Masque, QString());

    // A list field is validated by VORFLX02 with the table as list name.
    EXPECT_EQ(LIB_InfoChamp(s("F02"), info, s("FLEXI")), s("Taille"));
    EXPECT_EQ(info.NomTableValidation, s("VORFLX02"));
    EXPECT_EQ(info.NomCodeValidation, s("FLEXI"));

    // A key field of a flexible table is described by VORDES01.
    EXPECT_EQ(LIB_InfoChamp(s("CLE"), info, s("FLEXI")), s("Clé"));
    EXPECT_EQ(info.Description, s("Clé de FLEXI"));

    // A table outside the setting's list is not flexible.
    EXPECT_EQ(LIB_InfoChamp(s("F01"), info, s("CLIENT")), QString());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(Structure, DescriptionRowOfANameOrOfARequestField)
{
    DescChamp desc;
    struct Cas {
        const char* nom;
        const char* reponse;
        bool trouve;
    };
    const Cas cas[] = {
        {"CODE", "Code", true},
        {"CLIENT.CODE", "Code", true},     // the table prefix is left out
        {"CODE DESC", "Code", true},       // so is a sort word
        {"C.NOM ASC", "Nom", true},
        {"ZZZ", "ZZZ", false},             // not found: the name itself
        {"CLIENT", "CLIENT", false},       // a table row is not a field row
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(xLIB_InitDescChamp(REQNULL, 0, desc, s(c.nom)), s(c.reponse)) << c.nom;
        EXPECT_EQ(desc.Trouve, c.trouve) << c.nom;
    }
    EXPECT_EQ(xLIB_InitDescChamp(REQNULL, 0, desc, s("CLIENT"), false), s("Clients"));
    EXPECT_EQ(desc.Description, s("Fichier des clients"));

    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT PAYS, NOM FROM CLIENT ORDER BY CODE")), 0);
    EXPECT_EQ(xLIB_InitDescChamp(req, 0, desc), s("Pays"));
    EXPECT_EQ(desc.TableCode, s("VORTAB01"));
    EXPECT_EQ(desc.NomListe, s("PAYS"));
    EXPECT_EQ(xLIB_InitDescChamp(req, 1, desc), s("Nom"));
    EXPECT_EQ(desc.NomMasque, s("TELEPHONE"));
    EXPECT_EQ(desc.MasqueAffichage, LIB_Masque(s("TELEPHONE")).FormatEspace);
    LIB_FermerSQL(req);

    // Without the database's description request: the name, nothing found.
    LIB_FermerSQL(xLIB_BD().ReqDescChamp);
    EXPECT_EQ(xLIB_InitDescChamp(REQNULL, 0, desc, s("CODE")), s("CODE"));
    EXPECT_FALSE(desc.Trouve);
}
