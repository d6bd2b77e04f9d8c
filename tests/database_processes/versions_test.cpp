// Software versions recorded in the database and read back, refused arguments, the list of
// recorded software, the engine's version and kind, and the version check of an opening.
#include "database/versions.h"
#include "support/processes/deuxprocessus.h"

using namespace vora;

// The set-up and the reader shared by the two suites below. The fixture is a template parameter so
// that the same code sits on the one run on both engines and on the one run on the embedded engine
// alone.
template <class Base>
class AvecVersions : public Base {
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes before the opening. ouvrirBase needs "this->" because its
        // base class depends on the template parameter: an unqualified call with no arguments
        // would not be looked up there.
        Base::SetUp();
        this->ouvrirBase();
    }

    // Reads a version as {major, minor, revision}. The read must answer 0 even for software that
    // was not recorded; what tells the two apart is the texts, empty in that case. They start at
    // "?" so that an argument the read left untouched is not taken for an empty one.
    static QStringList version(const QString& code, bool formater = false)
    {
        QString majeure = QStringLiteral("?"), mineure = QStringLiteral("?"), revision = QStringLiteral("?");
        EXPECT_EQ(xLIB_LireVersionLogiciel(code, majeure, mineure, revision, formater), 0);
        return {majeure, mineure, revision};
    }
};

class Versions : public AvecVersions<DeuxProcessusDeuxMoteurs> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, Versions, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// The embedded engine's dictionary entries and version request.
class VersionsPervasive : public AvecVersions<DeuxProcessus> {
protected:
    // The location held in the dictionary for a table, or an empty text when it has no entry,
    // since value(0) accepts an empty list. The name is joined into the statement as it is, so it
    // must hold no apostrophe.
    static QString emplacementEntree(const QString& table)
    {
        return lignes(QStringLiteral("SELECT Xf$Loc FROM X$File WHERE Xf$Name = '") + table + u'\'').value(0);
    }
};

TEST_P(Versions, WrittenThenReadBack)
{
    EXPECT_EQ(version(QStringLiteral("VOR")), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(LIB_EcrireVersionBD(QStringLiteral("VOR"), 5, 1, 2), 0);
    // A second write for the same software replaces the first: the read below gives revision 3,
    // and the list further down counts VOR once.
    EXPECT_EQ(LIB_EcrireVersionBD(QStringLiteral("VOR"), 5, 1, 3), 0);
    EXPECT_EQ(version(QStringLiteral("VOR")), (QStringList{"5", "1", "3"}));
    // With formatting, each part is padded with zeros to four digits: 5 gives 0005.
    EXPECT_EQ(version(QStringLiteral("VOR"), true), (QStringList{"0005", "0001", "0003"}));
    // "LOG" reads the product's own software.
    EXPECT_EQ(LIB_EcrireVersionBD(QStringLiteral("GES"), 2, 0, 17), 0);
    ctx().PrefixeProduit = QStringLiteral("GES");
    EXPECT_EQ(version(QStringLiteral("LOG")), (QStringList{"2", "0", "17"}));
    QString a, b, c;
    xLIB_LireVersionBD(QStringLiteral("GES"), a, b, c, true);
    EXPECT_EQ((QStringList{a, b, c}), (QStringList{"0002", "0000", "0017"}));
    // A code is a bound value, never part of the statement.
    EXPECT_EQ(version(QStringLiteral("' OR 'a' = 'a")), (QStringList{QString(), QString(), QString()}));

    // Five places for two codes: only the two filled ones are sorted, as their order is not part
    // of the test. Sorting the whole list would bring the empty texts to the front.
    QStringList logiciels(5);
    EXPECT_EQ(LIB_LireListeLogiciels(logiciels), 2);
    std::sort(logiciels.begin(), logiciels.begin() + 2);
    EXPECT_EQ(logiciels, (QStringList{"GES", "VOR", "", "", ""}));
    // The caller's array is never overrun.
    QStringList un(1);
    // The answer is the number of codes stored, here 1, and not the 2 recorded.
    EXPECT_EQ(LIB_LireListeLogiciels(un), 1);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// "LOG" names the product's own software (PrefixeProduit) when a version is written as when it
// is read, whatever the application code; the opening's version check then finds it.
TEST_P(Versions, TheProductsOwnSoftwareIsWrittenWhereItIsRead)
{
    struct Cas {
        const char* produit;
        const char* projet;
        const char* ecrit; // the code given to LIB_EcrireVersionBD
        int16_t majeure, mineure, revision;
    };
    // The third case has a product, QWA, that is not the start of its project code, QWDCLI, and
    // the last pairs VOR with GESPAI: a write that took the software from the project code would
    // put the version where the read of "LOG" does not look. The second case writes under the
    // product's own code, which "LOG" must read as well.
    const Cas cas[] = {
        {"KZD", "KZDCLI", "LOG", 5, 0, 7},
        {"GES", "GESPAI", "GES", 2, 1, 17},
        {"QWA", "QWDCLI", "LOG", 3, 0, 19},
        {"VOR", "VORTST", "LOG", 5, 1, 3},
        {"VOR", "GESPAI", "LOG", 5, 1, 4},
    };
    ContexteLibrairie& c = ctx();
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.projet);
        boites.clear();
        c.PrefixeProduit = QString::fromLatin1(k.produit);
        c.CodeProjet = QString::fromLatin1(k.projet);
        // The opening below also needs a version for VOR. When VOR is the product, the next write
        // records it.
        if (c.PrefixeProduit != QStringLiteral("VOR")) {
            ASSERT_EQ(LIB_EcrireVersionBD(QStringLiteral("VOR"), 5, 1, 3), 0);
        }
        ASSERT_EQ(LIB_EcrireVersionBD(QString::fromLatin1(k.ecrit), k.majeure, k.mineure, k.revision), 0);
        const QStringList attendue = {QString::number(k.majeure), QString::number(k.mineure), QString::number(k.revision)};
        EXPECT_EQ(version(QStringLiteral("LOG")), attendue);
        EXPECT_EQ(version(c.PrefixeProduit), attendue);

        // The opening compares the recorded versions with the program's.
        const QStringList vor = version(QStringLiteral("VOR"));
        // Both sets of values come from what was just read back, so the opening finds no
        // difference: in the last case VOR is at 5.1.4, in the others at 5.1.3.
        c.VersionBDMajeure = vor[0];
        c.VersionBDMineure = vor[1];
        c.RevisionBD = vor[2];
        c.VersionMajeure = attendue[0];
        c.VersionMineure = attendue[1];
        c.VersionRevision = attendue[2];
        QString nom = QStringLiteral("BASE");
        LIB_FermerBD(nom);
        const adotest::PgEnv& env = adotest::PgEnv::get();
        QString usager = serveur ? env.value("PGUSER") : QString(), motDePasse = serveur ? env.value("PGPASSWORD") : QString(),
                e = emplacement, d = emplacement, code, chemin;
        // Starts at a value that is not success: if the opening throws, as it does on a version
        // mismatch, the check of the status fails too.
        int16_t statut = -1;
        EXPECT_NO_THROW(statut = LIB_OuvrirBD(nom, usager, motDePasse, e, d, false, true, false, false, code, chemin));
        ASSERT_EQ(statut, 0);
        ASSERT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    }
    // No entry of its own for the alias.
    QStringList logiciels(10);
    const int16_t n = LIB_LireListeLogiciels(logiciels);
    EXPECT_FALSE(logiciels.mid(0, n).contains(QStringLiteral("LOG"))) << logiciels.join(u' ').toStdString();
    // KZD, GES, QWA and VOR: five cases, but VOR is the product in two of them.
    EXPECT_EQ(n, 4);

    // Without a product, "LOG" names nothing to record.
    c.PrefixeProduit.clear();
    boites.clear();
    EXPECT_EQ(LIB_EcrireVersionBD(QStringLiteral("LOG"), 1, 0, 0), -1);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("xLIB_EcrireVersionBD ( Logiciel = 'LOG')"));
}

TEST_F(VersionsPervasive, TheVersionIsTheDictionaryEntrysLocation)
{
    EXPECT_EQ(LIB_EcrireVersionBD(QStringLiteral("VOR"), 5, 1, 2), 0);
    // The location is "V", the code, one digit each for major and minor, then two for the
    // revision: 5, 1, 2 gives V VOR 5 1 02.
    EXPECT_EQ(emplacementEntree(QStringLiteral("yLOGVOR")), QStringLiteral("VVOR5102"));
    EXPECT_EQ(LIB_EcrireVersionBD(QStringLiteral("VOR"), 5, 1, 3), 0);
    EXPECT_EQ(emplacementEntree(QStringLiteral("yLOGVOR")), QStringLiteral("VVOR5103"));
}

TEST_F(VersionsPervasive, AnEntryOfAnotherSoftwareGivesNothing)
{
    // The entry is named for ABC but its location carries the code XYZ, so its 5.1.2 must not be
    // read as ABC's version.
    ASSERT_EQ(sql(QStringLiteral("CREATE TABLE yLOGABC USING 'VXYZ5102' (FILLER CHARACTER(5))")), 0);
    EXPECT_EQ(version(QStringLiteral("ABC")), (QStringList{QString(), QString(), QString()}));
}

TEST_P(Versions, BadArgumentsAreRefused)
{
    struct Cas {
        const char* code;
        int16_t majeure, mineure, revision;
        const char* message;
        bool pervasiveSeulement = false;
    };
    // A code has exactly three characters and no apostrophe; 10 is refused for major and minor,
    // which have one digit each in the location, and so is a negative major. These hold on both
    // engines, though only the embedded one has that location.
    const Cas cas[] = {
        {"VORA", 5, 1, 2, "xLIB_EcrireVersionBD ( Logiciel = 'VORA')"},
        {"VO", 5, 1, 2, "xLIB_EcrireVersionBD ( Logiciel = 'VO')"},
        {"V'R", 5, 1, 2, "xLIB_EcrireVersionBD ( Logiciel = 'V'R')"},
        {"VOR", 10, 1, 2, "xLIB_EcrireVersionBD ( VersionMajeur = 10)"},
        {"VOR", -1, 1, 2, "xLIB_EcrireVersionBD ( VersionMajeur = -1)"},
        {"VOR", 5, 10, 2, "xLIB_EcrireVersionBD ( VersionMineure = 10)"},
        // Two characters of the dictionary entry's location hold the revision.
        {"VOR", 5, 1, 100, "xLIB_EcrireVersionBD ( Revision = 100)", true},
    };
    for (const Cas& c : cas) {
        if (c.pervasiveSeulement && serveur)
            continue;
        boites.clear();
        EXPECT_EQ(xLIB_EcrireVersionBD(QString::fromLatin1(c.code), c.majeure, c.mineure, c.revision), -1) << c.message;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, QString::fromLatin1(c.message));
    }
    QStringList logiciels(3);
    // The refused writes left nothing behind.
    EXPECT_EQ(LIB_LireListeLogiciels(logiciels), 0);
}

TEST_F(VersionsPervasive, EngineVersionAndKind)
{
    struct Cas {
        int16_t majeure, mineure, troisieme;
        const char* code;
        const char* langue;
        const char* projet;
        const char* version;
        const char* type;
        bool avertissement;
    };
    // The version joins the first two numbers; the third, unless 0, follows the kind in
    // parentheses. An unknown engine code is shown as it is. The notice of an old engine appears
    // for 150 and 250 under VORMNU and VORMNUX, but not for 300 or 0, nor for 210 under VORBAT.
    const Cas cas[] = {
        {7, 0, 0, "NTSV", "FRA", "VORBAT", "7.0", "Serveur NT", false},
        {7, 5, 210, "NWSV", "FRA", "VORBAT", "7.5", "Serveur Netware (210)", false},
        {7, 0, 0, "NWSV", "ENG", "VORBAT", "7.0", "Netware server", false},
        {8, 1, 0, "W32C", "FRA", "VORMNU", "8.1", "Local", false},
        {7, 0, 150, "NTSV", "FRA", "VORMNU", "7.0", "Serveur NT (150)", true},
        {3, 0, 250, "NTSV", "ENG", "VORMNUX", "3.0", "NT Server (250)", true},
        {9, 0, 300, "NTSV", "FRA", "VORMNU", "9.0", "Serveur NT (300)", false},
        {6, 2, 0, "ABCD", "FRA", "VORBAT", "6.2", "ABCD", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        boites.clear();
        xql::SetEngineVersion(c.majeure, c.mineure, c.troisieme, QByteArray(c.code));
        ctx().LangueUsager = QString::fromLatin1(c.langue);
        ctx().CodeProjet = QString::fromLatin1(c.projet);
        QString type = QStringLiteral("?");
        EXPECT_EQ(xLIB_VersionMoteur(type), QString::fromLatin1(c.version));
        EXPECT_EQ(type, QString::fromLatin1(c.type));
        // (The test catalogue holds French texts only: an English title is reported missing first.)
        const QStringList avis = textes().filter(QStringLiteral("PSQL"));
        ASSERT_EQ(avis.size(), c.avertissement ? 1 : 0);
        if (c.avertissement) {
            EXPECT_EQ(avis[0], QString::fromLatin1(c.langue) == QStringLiteral("FRA")
                                   ? QStringLiteral("La version de PSQL de votre système n'est pas à jour, veuillez contacter VORA")
                                   : QStringLiteral("Your system PSQL version is out of date, please contact VORA"));
        }
    }
    // Puts back the engine that TheEnginesVersionIsReadAtOpening expects, in place of the last
    // case's ABCD.
    xql::SetEngineVersion(7, 0, 0, QByteArrayLiteral("NTSV"));
}

TEST_F(VersionsPervasive, TheOpeningReadsTheEngineAndChecksTheVersions)
{
    ASSERT_EQ(LIB_EcrireVersionBD(QStringLiteral("VOR"), 5, 1, 2), 0);
    QString nom = QStringLiteral("BASE");
    // The version is written while the database is open; it is then closed so that the opening
    // under test is a real one.
    LIB_FermerBD(nom);
    ContexteLibrairie& c = ctx();
    c.VersionBDMajeure = QStringLiteral("5");
    c.VersionBDMineure = QStringLiteral("1");
    c.RevisionBD = QStringLiteral("2");
    c.VersionMajeure = QStringLiteral("5");
    c.VersionMineure = QStringLiteral("1");
    c.VersionRevision = QStringLiteral("2");
    // Set before the opening, which is what copies the engine's version and kind into the context.
    xql::SetEngineVersion(8, 1, 0, QByteArrayLiteral("W32C"));
    QString u, m, e = emplacement, d = emplacement, code, chemin;
    ASSERT_EQ(LIB_OuvrirBD(nom, u, m, e, d, false, true, true, false, code, chemin), 0);
    EXPECT_EQ(c.VersionMoteurBD, QStringLiteral("8.1"));
    EXPECT_EQ(c.TypeMoteurBD, QStringLiteral("Local"));
    EXPECT_EQ(donnees().NbEssai, 1);
    EXPECT_TRUE(boites.calls().isEmpty());
    LIB_FermerBD(nom);
    xql::SetEngineVersion(7, 0, 0, QByteArrayLiteral("NTSV"));

    // A database recorded at another version ends the program.
    c.RevisionBD = QStringLiteral("3");
    // Only the context's database revision has changed, so 5.1.3 in the notice is the context's
    // value. The end of the program arrives as an exception, which lets the test go on and read
    // the notice.
    EXPECT_THROW(LIB_OuvrirBD(nom, u, m, e, d, false, true, true, false, code, chemin), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("L243 = 5.1.3\r\n\r\nL470 = 5.1.2"));
}

TEST_P(Versions, TheEnginesVersionIsReadAtOpening)
{
    if (serveur) {
        // The server's name and version depend on the installation, so only the fixed ending and a
        // version that is not empty are checked.
        EXPECT_TRUE(ctx().TypeMoteurBD.endsWith(QStringLiteral(", MDAC 2.8"))) << ctx().TypeMoteurBD.toStdString();
        EXPECT_FALSE(ctx().VersionMoteurBD.isEmpty());
    } else {
        EXPECT_EQ(ctx().TypeMoteurBD, QStringLiteral("Serveur NT"));
        EXPECT_EQ(ctx().VersionMoteurBD, QStringLiteral("7.0"));
    }
    QString type;
    // Asked again after the opening, the engine gives the same version and kind as those the
    // opening kept in the context.
    EXPECT_EQ(xLIB_VersionMoteur(type), ctx().VersionMoteurBD);
    EXPECT_EQ(type, ctx().TypeMoteurBD);
}
