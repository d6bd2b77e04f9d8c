// Models that the reading takes in any spelling must rebuild on both engines alike, and those that
// one engine would not build are refused on both before anything is touched: a table of spellings,
// each on a table with rows (DICREB01) and an empty one (DICVID01).
#include "basereconstruction.h"
#include "core/conversions.h"

#include <QFile>

using gestionbdtest::lignesDe;
using gestionbdtest::s;

namespace {

// A model of DICREB01 or DICVID01: its columns and its index statements after the key's, "T"
// standing for the table's name.
struct Cas {
    const char* nom;
    const char* colonnesReb;     // DICREB01's columns
    const char* colonnesVid;     // DICVID01's columns
    const char* index;           // the statements after "CREATE UNIQUE INDEX T_P ON T (CLE)"
    int16_t statut;              // of the rebuild: 0, or -16 refused before anything is touched
    const char* indexLus;        // after a rebuild: "<index> <fields>" for each index but the key
    const char* colonne = "";    // the column a refusal names, NOUVEAU standing for AJOUT in DICVID01
    const char* entete = " USING 'T.MKD' ";   // between the table's name and its column list
};

const char* const kReb = "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8)";
const char* const kVid = "CLE INTEGER(4), AJOUT CHARACTER(3)";

const Cas kCas[] = {
    // A blank before a type's bracket, or in it.
    {"blank before the brackets", "CLE INTEGER (4), NOM CHARACTER (20), NOUVEAU LVAR (4000)",
     "CLE INTEGER (4), AJOUT LVAR (4000)", "", 0, ""},
    {"blanks in the brackets", "CLE INTEGER( 4 ), NOM CHARACTER (20 ), MONTANT DECIMAL ( 6 , 2 )",
     "CLE INTEGER ( 4), AJOUT CHARACTER(3), MONTANT DECIMAL (6, 2)", "", 0, ""},
    {"no blank inside the column list's bracket", "CLE INTEGER(4),NOM CHARACTER(20),MONTANT DECIMAL(6,2)",
     "CLE INTEGER(4),MONTANT DECIMAL(6,2)", "", 0, ""},
    // Index names that the embedded engine gives its indexes made with the table.
    {"index names of the engine's own", kReb, kVid, "; CREATE INDEX T_2 ON T (NOM); CREATE INDEX T_3 ON T (NOUVEAU)", 0,
     "T_2 NOM|T_3 NOUVEAU"},
    {"index names of the engine's own, crossed", kReb, kVid, "; CREATE INDEX T_2 ON T (NOM); CREATE INDEX T_1 ON T (NOUVEAU)",
     0, "T_2 NOM|T_1 NOUVEAU"},
    // Index options both engines read.
    {"shared index options", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM DESC MOD, CLE ASC) MOD 'MINACCEN.ALT'", 0,
     "T_X1 NOM, CLE"},
    // Refused on both.
    {"CASE index option", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM CASE)", -16, ""},
    {"another collating file", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM 'AUTRE.ALT')", -16, ""},
    {"another collating file after the fields", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM) 'AUTRE.ALT'", -16, ""},
    {"MOD alone after the fields", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM) MOD", -16, ""},
    {"two orders", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM ASC DESC)", -16, ""},
    {"an index name twice", kReb, kVid, "; CREATE INDEX T_X1 ON T (NOM); CREATE INDEX T_X1 ON T (NOUVEAU)", -16, ""},
    {"the table's name for an index", kReb, kVid, "; CREATE INDEX T ON T (NOM)", -16, ""},
    {"a column option of one engine", "CLE INTEGER(4), NOM CHARACTER(20) CASE, NOUVEAU CHARACTER(8)",
     "CLE INTEGER(4), AJOUT CHARACTER(3) CASE", "", -16, ""},
    {"something after the column list", "CLE INTEGER(4), NOM CHARACTER(20)) (NOUVEAU CHARACTER(8)",
     "CLE INTEGER(4)) (AJOUT CHARACTER(3)", "", -16, ""},
    // The page size of the data file, wherever the model writes it.
    {"page size after the data file", kReb, kVid, "", 0, "", "", " USING 'T.MKD' PAGESIZE 4096 "},
    {"page size before the data file", kReb, kVid, "", 0, "", "", " PAGESIZE 2560 USING 'T.MKD' "},
    {"something else before the column list", kReb, kVid, "", -16, "", "", " USING 'T.MKD' IN DICTIONARY "},
    // The data file is the database folder's own, never another folder's.
    {"a data file in the folder above", kReb, kVid, "", -16, "", "", " USING '../T.MKD' "},
    {"a data file in a folder below", kReb, kVid, "", -16, "", "", " USING 'dessous/T.MKD' "},
    {"a data file written with a backslash", kReb, kVid, "", -16, "", "", " USING '..\\T.MKD' "},
    {"a data file written with its whole path", kReb, kVid, "", -16, "", "", " PAGESIZE 4096 USING '/tmp/T.MKD' "},
    // The types and sizes that both engines build.
    {"integer sizes",
     "CLE INTEGER(1), NOM CHARACTER(20), NOUVEAU CHARACTER(8), PETIT INTEGER(2), MONTANT DECIMAL(6,2)",
     "CLE INTEGER(2), AJOUT INTEGER(4), MONTANT DECIMAL(10,2)", "", 0, ""},
    {"INTEGER(3)", "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU INTEGER(3)", "CLE INTEGER(4), AJOUT INTEGER(3)", "",
     -16, "", "NOUVEAU INTEGER(3)"},
    {"INTEGER(8)", "CLE INTEGER(8), NOM CHARACTER(20), NOUVEAU CHARACTER(8)", "CLE INTEGER(8), AJOUT CHARACTER(3)", "",
     -16, "", "CLE INTEGER(8)"},
    {"an integer with decimals", "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU INTEGER(4,2)",
     "CLE INTEGER(4), AJOUT INTEGER(4,2)", "", -16, "", "NOUVEAU INTEGER(4,2)"},
    {"CHARACTER(0)", "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(0)", "CLE INTEGER(4), AJOUT CHARACTER(0)", "",
     -16, "", "NOUVEAU CHARACTER(0)"},
    {"an unknown type", "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU TEXTE(8)", "CLE INTEGER(4), AJOUT TEXTE(8)", "", -16,
     "", "NOUVEAU TEXTE(8)"},
    {"a sized FLOAT", "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU FLOAT(8)", "CLE INTEGER(4), AJOUT FLOAT(8)", "", -16,
     "", "NOUVEAU FLOAT(8)"},
    {"LOGICAL without its size", "CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU LOGICAL", "CLE INTEGER(4), AJOUT LOGICAL",
     "", -16, "", "NOUVEAU LOGICAL"},
    {"too long a DECIMAL", "CLE INTEGER(4), NOM CHARACTER(20), MONTANT DECIMAL(11,2)",
     "CLE INTEGER(4), MONTANT DECIMAL(11,2)", "", -16, "", "MONTANT DECIMAL(11,2)"},
};

QString avecTable(const char* texte, const QString& table)
{
    return s(texte).replace(QStringLiteral("T_"), table + u'_').replace(QStringLiteral(" T "), u' ' + table + u' ');
}

} // namespace

class SharedModel : public BaseReconstruction {
protected:
    static QString modeleDe(const Cas& c, const QString& table)
    {
        const bool vide = table == s("DICVID01");
        QString index = avecTable(c.index, table);
        // The empty table has no NOM nor NOUVEAU: its indexes go on AJOUT and CLE.
        if (vide)
            index.replace(s("(NOM"), s("(AJOUT")).replace(s("(NOUVEAU"), s("(CLE"));
        return s("CREATE TABLE ") + table + s(c.entete).replace(s("'T."), u'\'' + table + u'.') + u'('
               + s(vide ? c.colonnesVid : c.colonnesReb)
               + s("); CREATE UNIQUE INDEX ") + table + s("_P ON ") + table + s(" (CLE)") + index;
    }

    // What a user can see of the table: its fields, its rows in key order, its key's fields.
    static QStringList etat(const QString& table)
    {
        QStringList e{LIB_ChampsIndex(table + s("_P"))};
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, s("SELECT * FROM ") + table + s(" ORDER BY ") + table + s("_P")) != 0)
            return {s("open failed")};
        const int16_t n = LIB_CInt(LIB_InfoReq(req, s("NBCHAMPS")));
        QStringList champs;
        for (int16_t i = 0; i < n; ++i)
            champs << LIB_InfoReq(req, s("NOM"), i).toString().trimmed();
        e << champs.join(u',');
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
            QStringList ligne;
            for (const QString& champ : champs)
                ligne << LIB_Champ(req, champ).trimmed();
            e << ligne.join(u'|');
        }
        LIB_FermerSQL(req);
        return e;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, SharedModel, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(SharedModel, EachSpellingRebuildsOnBothEnginesOrIsRefusedOnBoth)
{
    for (const Cas& c : kCas) {
        for (const char* nom : {"DICREB01", "DICVID01"}) {
            const QString table = s(nom);
            const bool vide = table == s("DICVID01");
            SCOPED_TRACE(std::string(c.nom) + " " + nom);
            const QStringList avant = etat(table);
            const QString texte = modeleDe(c, table);
            modele(table, texte);
            QString desc;
            const int16_t statut = f().ReconstruireTable(table, desc);
            EXPECT_EQ(statut, c.statut) << texte.toStdString() << "\n" << desc.toStdString();
            InfoTableDDF info;
            EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
            if (statut != 0 || c.statut != 0) {
                EXPECT_TRUE(desc.startsWith(s("Erreur, index du modèle incohérent ( "))) << desc.toStdString();
                QString colonne = s(c.colonne);
                if (vide)
                    colonne.replace(s("NOUVEAU"), s("AJOUT"));
                EXPECT_TRUE(desc.contains(s(" : ") + colonne)) << desc.toStdString();
                EXPECT_EQ(etat(table), avant);
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(rouvrir());
            // The rows read back, under their key.
            EXPECT_EQ(lignesDe(s("SELECT * FROM ") + table + s(" ORDER BY ") + table + s("_P"), "CLE"),
                      vide ? QStringList() : (QStringList{s("1"), s("2"), s("3")}));
            if (!vide) {
                EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
            }
            EXPECT_EQ(LIB_ChampsIndex(table + s("_P")), s("CLE"));
            for (const QString& index : avecTable(c.indexLus, table).split(u'|', Qt::SkipEmptyParts)) {
                QString champs = index.section(u' ', 1);
                if (vide)
                    champs.replace(s("NOM"), s("AJOUT")).replace(s("NOUVEAU"), s("CLE"));
                EXPECT_EQ(LIB_ChampsIndex(index.section(u' ', 0, 0)), champs) << index.toStdString();
            }
            ASSERT_EQ(inserer(table, s("8")), 0);
            EXPECT_EQ(inserer(table, s("8")), 5);
            // A DECIMAL(6,2) holds 123456.78 on both engines, and the table passes the validation.
            if (LIB_ExisteDansDDF(table, s("MONTANT"))) {
                EXPECT_EQ(LIB_ExecSQL(s("UPDATE ") + table + s(" SET MONTANT = 123456.78 WHERE CLE = 8"), true, false, false), 0);
                EXPECT_EQ(lignesDe(s("SELECT * FROM ") + table + s(" WHERE CLE = 8 ORDER BY ") + table + s("_P"), "MONTANT"),
                          QStringList{s("123456.78")});
                const QString journal = racine.filePath(s("Validation.Txt"));
                EXPECT_EQ(f().ValiderModelDeDonnee(table, journal), 0);
                QFile fichier(journal);
                ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
                EXPECT_TRUE(QString::fromLatin1(fichier.readAll()).contains(s("Ok"))) << journal.toStdString();
            }
            ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM ") + table + s(" WHERE CLE = 8"), true, false, false), 0);
        }
    }
}
