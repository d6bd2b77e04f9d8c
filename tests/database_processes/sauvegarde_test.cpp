// A save writes over a record only while it is as its program read it, on both engines, with
// another program as the second station: a record read while that program's transaction wrote
// the table, changed by it once read; a record the program's own statement gave another key, its
// former key taken by a new record of the other program. The save answers 80 (the record-level
// conflict) and changes nothing; read again, the record is saved.
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/valeurs.h"
#include "support/processes/deuxprocessus.h"

#include <functional>

using namespace vora;

class SauvegardeDeuxProcessus : public DeuxProcessusDeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxProcessusDeuxMoteurs::SetUp();
        ouvrirBase();
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (1, 'un')")), 0);
        demarrerEnfant();
    }

    static QStringList travail() { return lignes(QStringLiteral("SELECT CLE, NOM FROM TRAVAIL1 ORDER BY CLE")); }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, SauvegardeDeuxProcessus, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(SauvegardeDeuxProcessus, ASaveWritesOnlyOverTheRecordAsItsProgramReadIt)
{
    struct Cas {
        const char* nom;
        std::function<void()> avantLecture;
        std::function<void()> apresLecture; // the other program's change included
        QStringList refuse;                 // the table once the save is refused
        bool relire;                        // read again, the record is saved
    };
    const auto enfantDit = [this](const QString& commande) {
        EXPECT_EQ(enfant->commande(commande), QStringLiteral("0")) << commande.toStdString();
    };
    const Cas cas[] = {
        {"read while the other program's transaction wrote the table, changed once read",
         [&] {
             enfantDit(QStringLiteral("debut"));
             enfantDit(QStringLiteral("exec UPDATE TRAVAIL1 SET NOM = 'autre' WHERE CLE = 2"));
         },
         [&] { enfantDit(QStringLiteral("ecrire")); },
         {QStringLiteral("1|un"), QStringLiteral("2|autre")}, true},
        {"given key 20 by the program's own statement, key 2 taken by the other program with the values read",
         {},
         [&] {
             ASSERT_EQ(sql(QStringLiteral("UPDATE TRAVAIL1 SET CLE = 20 WHERE CLE = 2")), 0);
             enfantDit(QStringLiteral("exec INSERT INTO TRAVAIL1 VALUES (2, 'deux')"));
         },
         {QStringLiteral("1|un"), QStringLiteral("2|deux"), QStringLiteral("20|deux")}, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM TRAVAIL1 WHERE CLE <> 1")), 0);
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (2, 'deux')")), 0);
        if (c.avantLecture)
            c.avantLecture();
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TRAVAIL1 WHERE CLE = 2 ORDER BY TRAVAIL1_P")), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        ASSERT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("deux"));
        c.apresLecture();
        LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("mien"));
        EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TRAVAIL1"), false), 80);
        EXPECT_EQ(travail(), c.refuse);
        if (c.relire) {
            ASSERT_EQ(LIB_LireSQL(req, SQL_COURANT), 0);
            EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("autre"));
            LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("mien"));
            EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TRAVAIL1"), false), 0);
            EXPECT_EQ(travail(), (QStringList{QStringLiteral("1|un"), QStringLiteral("2|mien")}));
        }
        LIB_FermerSQL(req);
    }
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
}
