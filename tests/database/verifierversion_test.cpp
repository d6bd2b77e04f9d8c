// The version check of an opening: which recorded versions it reads, what it shows and when
// it ends the program.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "database/verifierversion.h"
#include "support/database/environnement.h"

#include <QMap>

using namespace vora;

class VerifierVersion : public DonneesPropres {};

// The database version is compared first, and a difference there ends the program before the
// second read. The second read asks for "VOR" again for VORBAT but for "LOG" for GESPAI. Parts are
// compared by value and not as written, so "05", " 3" and "07" match 5, 3 and 7. In the message,
// the version held in the context comes first and the recorded one follows L470; with nothing
// recorded, that place is empty.
TEST_F(VerifierVersion, ComparesTheDatabaseThenTheProgram)
{
    struct Cas {
        const char* projet;
        QStringList vor;
        QStringList logiciel;
        QStringList lus;
        QString message;
    };
    const Cas cas[] = {
        {"VORBAT", {"5", "1", "2"}, {"2", "0", "7"}, {"VOR"}, QStringLiteral("L243 = 5.1.3\r\n\r\nL470 = 5.1.2")},
        {"VORBAT", {"5", "1", "3"}, {"2", "0", "7"}, {"VOR", "VOR"}, QString()},
        {"VORBAT", {"05", "1", " 3"}, {"2", "0", "07"}, {"VOR", "VOR"}, QString()},
        {"GESPAI", {"5", "1", "3"}, {"2", "1", "7"}, {"VOR", "LOG"}, QStringLiteral("L71 = 2.0.7\r\n\r\nL470 = 2.1.7")},
        {"GESPAI", {"5", "1", "3"}, {}, {"VOR", "LOG"}, QStringLiteral("L71 = 2.0.7\r\n\r\nL470 = ")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.message.toStdString());
        boites.clear();
        xLIB_ReinitialiserFin();
        // The context holds what the program expects, database 5.1.3 and program 2.0.7, and each
        // case varies only what is recorded.
        ContexteLibrairie& x = ctx();
        x.CodeProjet = QString::fromLatin1(c.projet);
        x.VersionBDMajeure = QStringLiteral("5");
        x.VersionBDMineure = QStringLiteral("1");
        x.RevisionBD = QStringLiteral("3");
        x.VersionMajeure = QStringLiteral("2");
        x.VersionMineure = QStringLiteral("0");
        x.VersionRevision = QStringLiteral("7");
        QStringList lus;
        const QStringList vor = c.vor;
        const QStringList logiciel = c.logiciel;
        // The reader answers by the order of the calls and not by the code, because VORBAT asks
        // for the same code twice and needs two different answers.
        const LecteurVersion lire = [&](const QString& code) {
            const bool premier = lus.isEmpty();
            lus << code;
            return premier ? vor : logiciel;
        };
        // An empty message in the table marks a case that must pass silently; the others must end
        // the program after exactly one message.
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(xLIB_VerifierVersion(lire));
            EXPECT_TRUE(boites.calls().isEmpty());
        } else {
            EXPECT_THROW(xLIB_VerifierVersion(lire), rt::ProgramEnded);
            ASSERT_EQ(boites.calls().size(), 1);
            EXPECT_EQ(boites.calls()[0].prompt, c.message);
            EXPECT_EQ(boites.calls()[0].title, QStringLiteral("L1149"));
        }
        // Comparing the codes asked for checks both their order and their number: a lone "VOR"
        // shows that the second read did not take place.
        EXPECT_EQ(lus, c.lus);
    }
}

// No version recorded at all: the place it was looked for follows the difference; a version
// recorded but different says nothing more.
TEST_F(VerifierVersion, AMissingVersionNamesWhereItWasLookedFor)
{
    ContexteLibrairie& x = ctx();
    x.CodeProjet = QStringLiteral("VORBAT");
    x.VersionBDMajeure = QStringLiteral("5");
    x.VersionBDMineure = QStringLiteral("0");
    x.RevisionBD = QStringLiteral("7");
    const LieuVersion lieu = [](const QString& code) { return QStringLiteral("VORSYS02, LOGICIEL = '") + code + u'\''; };
    // Three empty parts and an empty list both count as missing and get the same ending, although
    // they print differently after L470: joined with points, the first gives ".." and the second
    // gives nothing. The recorded 5.0.6 differs from 5.0.7 but exists, so no place is added.
    for (const auto& [enregistree, suite] :
         {std::pair{QStringList{QString(), QString(), QString()},
                    QStringLiteral("\r\n\r\nVORSYS02, LOGICIEL = 'VOR' : version absente / version missing")},
          std::pair{QStringList{}, QStringLiteral("\r\n\r\nVORSYS02, LOGICIEL = 'VOR' : version absente / version missing")},
          std::pair{QStringList{QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("6")}, QString()}}) {
        boites.clear();
        xLIB_ReinitialiserFin();
        // The place is passed as a second, optional argument; the other test calls the check
        // without it.
        EXPECT_THROW(xLIB_VerifierVersion([&](const QString&) { return enregistree; }, lieu), rt::ProgramEnded);
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt,
                  QStringLiteral("L243 = 5.0.7\r\n\r\nL470 = ") + enregistree.join(u'.') + suite);
    }
}
