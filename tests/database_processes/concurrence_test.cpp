// Eight programs adding 1 to one record at once through the data layer, on both engines: each
// reads it without the record lock and saves it, or runs an UPDATE. A write that meets another
// program's short write waits for it within the engine's busy wait (a save then answers 80 when
// that write changed the record), never 85 at once, nor on the embedded engine 84; every write
// answered 0 is in the record, none twice.
#include "support/processes/deuxprocessus.h"

#include <vector>

using namespace vora;

class SauvegardesSimultanees : public DeuxProcessusDeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxProcessusDeuxMoteurs::SetUp();
        ouvrirBase();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, SauvegardesSimultanees, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(SauvegardesSimultanees, EightProgramsSavingOneRecordWaitForEachOtherAndLoseNothing)
{
    constexpr int kProgrammes = 8;
    constexpr int kParProgramme = 25;
    struct Cas {
        const char* ordre;        // of the second program (its enfant.cpp)
        const char* instruction;
        const char* compteur;     // read afterwards
        int depart;
        bool serveur;             // on the server too
    };
    // On the server a statement that meets another one's row is refused at once (84: the sessions'
    // lock time-out is 0), nearly every try: the case would show nothing more there.
    const Cas cas[] = {
        {"incrementer", "SELECT * FROM TRAVAIL1 WHERE CLE = 1", "SELECT NOM FROM TRAVAIL1", 0, true},
        {"repeter", "UPDATE TRAVAIL1 SET CLE = CLE + 1", "SELECT CLE FROM TRAVAIL1", 1, false},
    };
    // Started, then opening the database, side by side.
    std::vector<std::unique_ptr<Enfant>> programmes;
    for (int i = 0; i < kProgrammes; ++i)
        programmes.push_back(std::make_unique<Enfant>());
    for (const auto& p : programmes)
        p->envoyer(ordreOuverture());
    for (const auto& p : programmes)
        ASSERT_EQ(p->reponse(), QStringLiteral("0"));
    for (const Cas& c : cas) {
        if (serveur && !c.serveur)
            continue;
        SCOPED_TRACE(c.ordre);
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM TRAVAIL1")), 0);
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (1, '0')")), 0);
        // All asked before any answer is read, so that their saves meet.
        const QString ordre = QStringLiteral("%1 %2 %3").arg(QLatin1String(c.ordre)).arg(kParProgramme).arg(QLatin1String(c.instruction));
        for (const auto& p : programmes)
            p->envoyer(ordre);
        int poses = 0, conflits = 0;
        for (const auto& p : programmes) {
            const QStringList r = p->reponse(600000).split(u' ');
            ASSERT_EQ(r.size(), 6) << r.join(u' ').toStdString();
            poses += r[0].toInt();
            conflits += r[1].toInt();
            const std::string texte = r.join(u' ').toStdString();
            EXPECT_EQ(r[3], QStringLiteral("0")) << "85 answered at once: " << texte;
            // The server's sessions give up at once on a row another session keeps locked (84).
            if (!serveur) {
                EXPECT_EQ(r[2], QStringLiteral("0")) << "84 answered at once: " << texte;
            }
            EXPECT_EQ(r[5], QStringLiteral("-")) << "other answers: " << texte;
        }
        EXPECT_EQ(poses, kProgrammes * kParProgramme) << conflits << " refused as changed since read";
        EXPECT_EQ(lignes(QLatin1String(c.compteur)), QStringList{QString::number(c.depart + poses)});
    }
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
}
