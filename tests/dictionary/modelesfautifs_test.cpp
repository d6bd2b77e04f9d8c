// Stored models that the rebuild must read whatever their spelling (the case of each keyword and
// name, tabs, CR LF), or refuse before any table is touched, on both engines; and a failed
// rebuild that leaves the table as it was, with a journal that names the statement at fault.
#include "basereconstruction.h"
#include "core/textes.h"

#include <QFile>

using gestionbdtest::lignesDe;
using gestionbdtest::s;

using basereconstruction::kEchecTransfert;

namespace {

// The definitions of DICREB01 and DICVID01 that their models hold.
const char* const kDefinitionReb =
    "CREATE TABLE DICREB01 USING 'DICREB01.MKD' (CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8))";
const char* const kDefinitionVid = "CREATE TABLE DICVID01 USING 'DICVID01.MKD' (CLE INTEGER(4), AJOUT CHARACTER(3))";

// A model's statements: the table's definition, then the index statements.
QString requete(const char* definition, const char* index)
{
    return s(definition) + (*index ? s("; ") + s(index) : QString());
}

QString bas(const QString& t)
{
    return t.toLower();
}
QString mixte(const QString& t)
{
    return t.left(1).toUpper() + t.mid(1).toLower();
}
QString haut(const QString& t)
{
    return t;
}

using Casse = QString (*)(const QString&);

// How a user may write a model: the case of its keywords and of each name, and what stands
// between two words and between two statements.
struct Orthographe {
    const char* nom;
    Casse motCle, table, tableOn, index, champ;
    QString blanc;
    QString fin;
    QString optionX1;    // after the second index's field
    QString suiteX1;     // after the second index's field list
};

Orthographe orthographe(const char* nom, Casse motCle, Casse table = haut, Casse tableOn = haut, Casse index = haut,
                        Casse champ = haut, const char* blanc = " ", const char* fin = "; ", const char* optionX1 = "",
                        const char* suiteX1 = "")
{
    return {nom, motCle, table, tableOn, index, champ, s(blanc), s(fin), s(optionX1), s(suiteX1)};
}

// The model of DICREB01 or DICVID01 in that spelling: the table's definition, its key, a second
// index on NOM or AJOUT.
QString ecrire(const Orthographe& o, const QString& t)
{
    const QString b = o.blanc;
    const auto k = [&](const char* mot) { return o.motCle(s(mot)); };
    const bool vide = t == s("DICVID01");
    const QString autre = vide ? s("AJOUT") : s("NOM");
    const QString colonnes = vide ? o.champ(s("CLE")) + b + k("INTEGER(4),") + b + o.champ(s("AJOUT")) + b + k("CHARACTER(3)")
                                  : o.champ(s("CLE")) + b + k("INTEGER(4),") + b + o.champ(s("NOM")) + b + k("CHARACTER(20),")
                                        + b + o.champ(s("NOUVEAU")) + b + k("CHARACTER(8)");
    return k("CREATE") + b + k("TABLE") + b + o.table(t) + b + k("USING") + b + u'\'' + o.table(t) + k(".MKD") + u'\'' + b
           + u'(' + colonnes + u')' + o.fin + k("CREATE") + b + k("UNIQUE") + b + k("INDEX") + b + o.index(t + s("_P")) + b
           + k("ON") + b + o.tableOn(t) + b + u'(' + o.champ(s("CLE")) + u')' + o.fin + k("CREATE") + b + k("INDEX") + b
           + o.index(t + s("_X1")) + b + k("ON") + b + o.tableOn(t) + b + u'(' + o.champ(autre) + o.optionX1 + u')'
           + o.suiteX1;
}

} // namespace

class FaultyModel : public BaseReconstruction {
protected:
    // DICVID01 as the fixture made it: its one field, its unique key under its name, no row.
    void attendreVideIntacte()
    {
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICVID01"), s("CLE")));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICVID01"), s("AJOUT")));
        rouvrir();
        EXPECT_EQ(LIB_ChampsIndex(s("DICVID01_P")), s("CLE"));
        EXPECT_EQ(lignesDe(s("SELECT * FROM DICVID01 ORDER BY DICVID01_P"), "CLE"), QStringList());
        EXPECT_EQ(inserer(s("DICVID01"), s("1")), 0);
        EXPECT_NE(inserer(s("DICVID01"), s("1")), 0);
        ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM DICVID01"), true, false, false), 0);
    }

    void attendreTableIntacte(const QString& table)
    {
        if (table == s("DICVID01")) {
            attendreVideIntacte();
        } else {
            BaseReconstruction::attendreIntacte();
        }
        InfoTableDDF info;
        EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
    }

    static QString modeleDIC() { return s("modèle DIC 1.2 ") + EntLib(3550) + s(" 3"); }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, FaultyModel, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// The model is read once whatever its spelling: each spelling rebuilds the table, with rows and
// empty, into one whose key the library finds under <table>_P after the next login and refuses a
// duplicate, whose second index keeps its name, and which the next rebuild rebuilds again.
TEST_P(FaultyModel, AModelInAnySpellingRebuildsIntoATableWithItsKey)
{
    const Orthographe orthographes[] = {
        orthographe("all lower case", bas, bas, bas, bas, bas),
        orthographe("all mixed case", mixte, mixte, mixte, mixte, mixte),
        orthographe("table in ON in lower case", haut, haut, bas),
        orthographe("table in ON in mixed case", haut, haut, mixte),
        orthographe("index names in lower case", haut, haut, haut, bas),
        orthographe("index names in mixed case", haut, haut, haut, mixte),
        orthographe("table in CREATE TABLE in lower case", haut, bas),
        orthographe("fields in lower case", haut, haut, haut, haut, bas),
        orthographe("fields in mixed case", haut, haut, haut, haut, mixte),
        orthographe("tabs", haut, haut, haut, haut, haut, "\t", ";\t"),
        orthographe("CR LF", haut, haut, haut, haut, haut, "\r\n", "\r\n;\r\n"),
        orthographe("blanks and tabs, CR LF and tabs", bas, haut, haut, haut, haut, " \t", "\r\n;\t"),
        orthographe("line feeds alone", haut, haut, haut, haut, haut, "\n", ";\n"),
        orthographe("several blanks, the last statement ended too", haut, haut, haut, haut, haut, "   ", "  ;  ", "", ";\r\n"),
        orthographe("collating options in lower case", haut, haut, haut, haut, haut, " ", "; ", " mod", " 'minaccen.alt'"),
    };
    for (const Orthographe& o : orthographes) {
        for (const char* nom : {"DICREB01", "DICVID01"}) {
            const QString table = s(nom);
            SCOPED_TRACE(std::string(o.nom) + " " + nom);
            modele(table, ecrire(o, table));
            QString desc;
            ASSERT_EQ(f().ReconstruireTable(table, desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
            ASSERT_NO_FATAL_FAILURE(rouvrir());
            ASSERT_EQ(LIB_ChampsIndex(table + s("_P")), s("CLE"));
            EXPECT_EQ(LIB_ChampsIndex(table + s("_X1")), table == s("DICVID01") ? s("AJOUT") : s("NOM"));
            EXPECT_TRUE(LIB_ExisteDansDDF(table, table == s("DICVID01") ? s("AJOUT") : s("NOUVEAU")));
            InfoTableDDF info;
            EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
            if (table == s("DICVID01")) {
                ASSERT_EQ(inserer(table, s("1")), 0);
            }
            EXPECT_EQ(inserer(table, s("1")), 5);
            EXPECT_EQ(inserer(table, s("8")), 0);
            const QStringList cles = lignesDe(s("SELECT * FROM ") + table + s(" ORDER BY ") + table + s("_P"), "CLE");
            EXPECT_EQ(cles, table == s("DICVID01") ? (QStringList{s("1"), s("8")})
                                                    : (QStringList{s("1"), s("2"), s("3"), s("8")}));
            // Back to its state before the case: DICVID01 empty, DICREB01 with its three rows.
            ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM ") + table + (table == s("DICVID01") ? QString() : s(" WHERE CLE = 8")), true,
                                  false, false),
                      0);
            ASSERT_EQ(f().ReconstruireTable(table, desc), 0) << desc.toStdString();
        }
    }
}

// A model whose CREATE TABLE makes another table is refused before any statement runs: neither
// the table nor the other one is touched.
TEST_P(FaultyModel, AModelCreatingAnotherTableIsRefusedUpFront)
{
    const QString autre = s("CREATE TABLE DICNEU01 USING 'DICNEU01.MKD' (CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8))");
    modele(s("DICREB01"), autre + s("; CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)"));
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -16);
    EXPECT_EQ(desc, s("Erreur, index du modèle incohérent ( ") + modeleDIC() + s(" : ") + autre + s(" )"));
    attendreTableIntacte(s("DICREB01"));
    EXPECT_FALSE(LIB_ExisteDansDDF(s("DICNEU01")));
}

// Keywords are case-blind: a key written in lower case stays unique, with rows or without.
TEST_P(FaultyModel, AModelInLowerCaseKeepsItsUniqueKey)
{
    struct Cas {
        const char* table;
        QString texte;
    };
    const Cas cas[] = {
        {"DICREB01", requete(kDefinitionReb, "create unique index DICREB01_P on DICREB01 (CLE); "
                                             "Create Index DICREB01_X1 On DICREB01 (NOM)")},
        {"DICVID01", requete(kDefinitionVid, "create unique index DICVID01_P on DICVID01 (CLE); "
                                             "create index DICVID01_X1 on DICVID01 (AJOUT)")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.table);
        const QString table = s(c.table);
        modele(table, c.texte);
        QString desc;
        ASSERT_EQ(f().ReconstruireTable(table, desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
        if (table == s("DICVID01")) {
            ASSERT_EQ(inserer(table, s("1")), 0);
        }
        // A duplicate key is refused as before the rebuild; the other index is not unique.
        EXPECT_EQ(inserer(table, s("1")), 5);
        EXPECT_EQ(inserer(table, s("8")), 0);
        EXPECT_EQ(inserer(table, s("9")), 0);
    }
    rouvrir();
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICREB01 ORDER BY DICREB01_P"), "CLE"),
              (QStringList{s("1"), s("2"), s("3"), s("8"), s("9")}));
}

// A model that does not make <table>_P first is refused before the table is touched, with the
// model and the missing index named; the table can still be rebuilt once its model is right.
TEST_P(FaultyModel, AModelWithoutItsKeyIndexIsRefusedUpFront)
{
    struct Cas {
        const char* table;
        QString texte;
    };
    const Cas cas[] = {
        {"DICREB01", requete(kDefinitionReb, "")},
        {"DICREB01", requete(kDefinitionReb, "CREATE UNIQUE INDEX DICREB01_K ON DICREB01 (CLE)")},
        {"DICVID01", requete(kDefinitionVid, "")},
        {"DICVID01", requete(kDefinitionVid, "CREATE INDEX DICVID01_X1 ON DICVID01 (AJOUT); "
                                             "CREATE UNIQUE INDEX DICVID01_P ON DICVID01 (CLE)")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        const QString table = s(c.table);
        modele(table, c.texte);
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(table, desc), -2);
        EXPECT_EQ(desc, s("Erreur, aucun index pour la clé primaire ( ") + modeleDIC() + s(" : ") + table + s("_P )"));
        attendreTableIntacte(table);
    }
    // The conversion's journal line says the same.
    const QString journal = racine.filePath(s("Conversion.Txt"));
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01"), QString(), journal, nullptr, false), -2);
    QFile fichier(journal);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(fichier.readAll())
                    .contains(s("Erreur, aucun index pour la clé primaire ( ") + modeleDIC() + s(" : DICREB01_P )\r\n")));
    modele(s("DICREB01"), requete(kDefinitionReb, "CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)"));
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
}

// An index statement that cannot be read, or whose part of the WITH INDEX clause would make
// another index, is refused before the table is touched, and named.
TEST_P(FaultyModel, AnIndexStatementAtOddsWithItsClauseIsRefusedUpFront)
{
    struct Cas {
        const char* table;
        const char* index;   // after the key's statement
        const char* enFaute;
    };
    const Cas cas[] = {
        // The clause would make it unique.
        {"DICREB01", "CREATE INDEX DICREB01_X1 ON DICREB01 (NOM UNIQUE)", "CREATE INDEX DICREB01_X1 ON DICREB01 (NOM UNIQUE)"},
        // The clause would make it on other fields.
        {"DICREB01", "CREATE INDEX DICREB01_X1 ON DICREB01 (UPPER(NOM))", "CREATE INDEX DICREB01_X1 ON DICREB01 (UPPER(NOM))"},
        // The clause would make it on this table.
        {"DICREB01", "CREATE INDEX DICREB01_X1 ON DICVID01 (CLE)", "CREATE INDEX DICREB01_X1 ON DICVID01 (CLE)"},
        {"DICVID01", "; CREATE INDEX DICVID01_X1 ON DICVID01 (AJOUT)", "instruction vide"},
        {"DICVID01", "CREATE INDEX DICVID01-X1 ON DICVID01 (AJOUT)", "CREATE INDEX DICVID01-X1 ON DICVID01 (AJOUT)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.index);
        const QString table = s(c.table);
        const QString cle = s("CREATE UNIQUE INDEX ") + table + s("_P ON ") + table + s(" (CLE); ") + s(c.index);
        modele(table, requete(table == s("DICVID01") ? kDefinitionVid : kDefinitionReb, cle.toUtf8().constData()));
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(table, desc), -16);
        EXPECT_EQ(desc, s("Erreur, index du modèle incohérent ( ") + modeleDIC() + s(" : ") + s(c.enFaute) + s(" )"));
        attendreTableIntacte(table);
    }
}

// The new definition of an empty table fails at the engine: the table stays as it was, and the
// journal names the statement at fault; once its model is right it rebuilds.
TEST_P(FaultyModel, AFailedRebuildOfAnEmptyTableLeavesItAsItWas)
{
    struct Cas {
        const char* index;     // after the key's statement
        const char* enFaute;   // in the statement named
    };
    const Cas cas[] = {
        {"CREATE INDEX DICVID01_X1 ON DICVID01 (PASLA)", "PASLA"},
        // The name of another table's index.
        {"CREATE INDEX DICREB01_P ON DICVID01 (AJOUT)", "CREATE INDEX DICREB01_P ON DICVID01 (AJOUT)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.index);
        modele(s("DICVID01"),
               requete(kDefinitionVid, (s("CREATE UNIQUE INDEX DICVID01_P ON DICVID01 (CLE); ") + s(c.index)).toUtf8().constData()));
        QString desc;
        const int16_t statut = f().ReconstruireTable(s("DICVID01"), desc);
        EXPECT_NE(statut, 0);
        EXPECT_NE(statut, 204);
        const qsizetype statement = desc.indexOf(s(c.enFaute));
        EXPECT_GE(statement, 0) << desc.toStdString();
        EXPECT_GT(desc.indexOf(s("( Statut = "), statement), statement) << desc.toStdString();
        attendreTableIntacte(s("DICVID01"));
    }
    modele(s("DICVID01"), requete(kDefinitionVid, "CREATE UNIQUE INDEX DICVID01_P ON DICVID01 (CLE)"));
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICVID01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICVID01"), s("AJOUT")));
}

// A table with rows whose copy fails is reported as the copy's failure, and the journal names
// the whole statement that failed and the engine's status: the server makes the indexes one by
// one once the rows are copied, the embedded engine with RECTABLE.
TEST_P(FaultyModel, AFailedCopyNamesTheStatementAtFault)
{
    struct Cas {
        const char* table;
        const char* integre;   // embedded engine
        const char* serveur;
    };
    const Cas cas[] = {
        // An index on a field the table lacks.
        {"DICIDX01",
         "CREATE TABLE DICIDX01 USING 'DICIDX01.MKD' (CLE INTEGER(4), NOM CHARACTER(10)) WITH INDEX (CLE UNIQUE,PASLA)",
         "CREATE INDEX DICIDX01_X1 ON DICIDX01 (PASLA)"},
        // A unique index that the rows break.
        {"DICDUP01", "INSERT INTO RECTABLE ( CLE,NOM ) SELECT CLE,NOM FROM DICDUP01 ORDER BY CLE",
         "CREATE UNIQUE INDEX DICDUP01_X1 ON DICDUP01 (NOM)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.table);
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s(c.table), desc), -7);
        const QString debut = kEchecTransfert + s(" ( ") + s(serveur ? c.serveur : c.integre) + s("( Statut = ");
        ASSERT_TRUE(desc.startsWith(debut)) << desc.toStdString();
        EXPECT_TRUE(desc.endsWith(s(" ) )"))) << desc.toStdString();
        EXPECT_NE(desc.mid(debut.size()).section(u' ', 0, 0).toInt(), 0) << desc.toStdString();
    }
}

// The reading finds the keywords it rewrites whatever their case.
TEST_P(FaultyModel, ReadsTheKeywordsOfAModelWhateverTheirCase)
{
    modele(s("DICREB01"), s("CREATE TABLE DICREB01 USING 'DICREB01.MKD' pagesize 2560 (CLE INTEGER(4)); "
                            "create unique index DICREB01_P on DICREB01 (CLE)"));
    DefinitionModele d;
    ASSERT_EQ(xLireDefinitionTable(s("DICREB01"), d, OptionsModele()), 0) << d.DetailStatut.toStdString();
    EXPECT_TRUE(d.DefinitionTable.contains(s(" PAGESIZE 4096 "))) << d.DefinitionTable.toStdString();
    if (!serveur) {
        EXPECT_TRUE(d.DefinitionTable.endsWith(s(" WITH INDEX (CLE UNIQUE)"))) << d.DefinitionTable.toStdString();
    }
}

// The collating file MINACCEN.ALT, whatever its case, becomes the embedded engine's path to it;
// the server gets it in capitals, as its index statements leave it out.
TEST_P(FaultyModel, TheCollatingFileIsFoundWhateverItsCase)
{
    modele(s("DICREB01"), s("CREATE TABLE DICREB01 USING 'DICREB01.MKD' (CLE INTEGER(4), NOM CHARACTER(20)); "
                            "CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE); "
                            "CREATE INDEX DICREB01_X1 ON DICREB01 (NOM Mod) 'MinAccen.alt'"));
    DefinitionModele d;
    OptionsModele o;
    o.CheminMinAccen = s("/base/MINACCEN.ALT");
    ASSERT_EQ(xLireDefinitionTable(s("DICREB01"), d, o), 0) << d.DetailStatut.toStdString();
    ASSERT_EQ(d.IndexTable.size(), 2);
    EXPECT_EQ(d.IndexTable[1], serveur ? s("CREATE INDEX DICREB01_X1 ON DICREB01 (NOM MOD) 'MINACCEN.ALT'")
                                       : s("CREATE INDEX DICREB01_X1 ON DICREB01 (NOM MOD) '/base/MINACCEN.ALT'"));
}

// A table that keeps its ".TAB" data file (embedded engine) whose new definition fails keeps its
// definition, its rows under its own file name and its key; the server refuses such a rebuild.
TEST_P(FaultyModel, AFailedRenewalOfATabTableLeavesItAsItWas)
{
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORSYS01 VALUES ('DIC', 'DICTAB01', '0001', '0002', '0003', "
                            "'CREATE TABLE DICTAB01 USING ''DICTAB01.TAB'' (CLE INTEGER(4), NOM CHARACTER(10), "
                            "AUTRE CHARACTER(2)); CREATE UNIQUE INDEX DICTAB01_P ON DICTAB01 (CLE); "
                            "CREATE INDEX DICTAB01_X1 ON DICTAB01 (PASLA)')"),
                          true, false, false),
              0);
    ASSERT_NO_FATAL_FAILURE(creerTableTab());
    rouvrir();

    for (int essai = 0; essai < 2; ++essai) {
        SCOPED_TRACE(essai);
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICTAB01"), desc), -7) << desc.toStdString();
        EXPECT_EQ(lignes(s("DICTAB01")), (QStringList{s("1 un"), s("2 deux")}));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICTAB01"), s("AUTRE")));
        EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICTAB01 VALUES (1, 'encore')"), false, false, false), 0);
        if (!serveur) {
            EXPECT_TRUE(QFile::exists(emplacement_ + s("DICTAB01.TAB")));
            EXPECT_FALSE(QFile::exists(emplacement_ + s("RECTABLE.TAB")));
        }
    }
    rouvrir();
    EXPECT_EQ(lignes(s("DICTAB01")), (QStringList{s("1 un"), s("2 deux")}));
}
