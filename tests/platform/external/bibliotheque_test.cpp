// Loading the report libraries by absolute path only, and a real call of ImprimerRapport:
// the image it receives, the switch, and the text it writes back into the caller's buffer.
#include "external/bibliotheque.h"
#include "support/chemins.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace ext;

class BibliothequeRapport : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString gri;

    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        gri = dossier.filePath(QStringLiteral("VORGRI32.DLL"));
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), gri));
    }

    void TearDown() override { qunsetenv("VORA_TRACE_RAPPORTS"); }

    // Calls ImprimerRapport of the library loaded from the test's folder with report 4,12.
    int32_t appeler(EnrRapport& enr, QString& texte)
    {
        Bibliotheque b(gri);
        EXPECT_TRUE(b.chargee()) << b.erreur().toStdString();
        EXPECT_TRUE(Bibliotheque::dejaChargee(gri).chargee());
        const auto f = reinterpret_cast<ImprimerRapportFn>(b.symbole(kImprimerRapport));
        if (!f) {
            ADD_FAILURE() << "no ImprimerRapport";
            return 0;
        }
        enr.Logiciel = QStringLiteral("VOR");
        enr.TypeRapport = 4;
        enr.NoSeqRapp = 12;
        return imprimerRapport(f, enr, -1, texte);
    }
};

TEST_F(BibliothequeRapport, RelativeOrMissingPathsDoNotLoad)
{
    EXPECT_FALSE(Bibliotheque(QStringLiteral("VORGRI32.DLL")).chargee());
    EXPECT_FALSE(Bibliotheque(dossier.filePath(QStringLiteral("ABSENT.DLL"))).chargee());
    EXPECT_FALSE(Bibliotheque::dejaChargee(gri).chargee()) << "nothing loaded it yet";
}

// Asked by the tests (their folder in VORA_TRACE_RAPPORTS), the library keeps what it received
// there and answers the text in capitals, so that the text's way back shows.
TEST_F(BibliothequeRapport, CallHandsTheImageAndGetsTheTextBack)
{
    QTemporaryDir trace;
    qputenv("VORA_TRACE_RAPPORTS", trace.path().toUtf8());
    EnrRapport enr;
    QString texte = QStringLiteral(",période 1");
    // This program offers no report service (the library's programs export it): no report.
    EXPECT_EQ(appeler(enr, texte), -1) << "a report the library cannot make is a failure";
    EXPECT_EQ(texte, QStringLiteral(",PéRIODE 1")) << "the library wrote into the buffer in place";
    EXPECT_EQ(enr.NoSeqRapp, 12);

    QFile rec(QDir(trace.path()).filePath(QStringLiteral("VORGRI32.REC")));
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    const QByteArray recu = rec.readAll();
    ASSERT_EQ(recu.size(), 204 + 4 + 10);
    EXPECT_EQ(recu.left(204), versImage(enr));
    EXPECT_EQ(qFromLittleEndian<int32_t>(recu.constData() + 204), -1);
    EXPECT_EQ(recu.mid(208), QByteArray(",p\xE9riode 1"));
}

// What ships writes nothing beside itself and leaves the caller's text as it is.
TEST_F(BibliothequeRapport, ByDefaultTheLibraryWritesNothingAndLeavesTheText)
{
    EnrRapport enr;
    QString texte = QStringLiteral(",du 1er au 31 janvier");
    EXPECT_EQ(appeler(enr, texte), -1);
    EXPECT_EQ(texte, QStringLiteral(",du 1er au 31 janvier"));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("VORGRI32.DLL")});
}

} // namespace
