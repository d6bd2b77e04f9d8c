// The error report on both engines: what the journal and the box get, whether it beeps, and
// which statuses end the program (through LIB_Fin, or at once for 2103 on the embedded engine).
#include "core/contexte.h"
#include "database/erreurs.h"
#include "database/journal.h"
#include "database/statuts.h"
#include "runtime/system.h"
#include "support/database/moteur.h"

#include <QFile>

using namespace vora;

namespace {

// A file that cannot be opened reads as an empty string, so a missing journal makes a contains
// check fail. Bytes are taken as Latin-1, one character each, which keeps accented text
// comparable.
QString lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// How the program went on after a report: the call returned, it ended with the databases closed,
// or it ended with them still open.
enum class Issue { Continue, FinParLIB_Fin, FinImmediate };

} // namespace

class ErreurBD : public MoteurReel {
protected:
    QString dossier;
    int bips = 0;
    // The hook in place before the test, kept so that TearDown can put it back.
    rt::BeepHook bipAvant;

    void SetUp() override
    {
        MoteurReel::SetUp();
        // The hook captures this fixture, so it must not stay installed once the test is over.
        bipAvant = rt::setBeepHook([this] { ++bips; });
        dossier = creerBase(QStringLiteral("err"));
        ASSERT_EQ(ouvrir(QStringLiteral("Err"), dossier), 0);
        // Request 4 carries a known statement: cases that report on it expect that SQL at the end
        // of the journal entry, while cases with -1 have no statement to show.
        Requete& r = xLIB_Req(4);
        r.TexteSQL = QStringLiteral("SELECT * FROM VORUSA04");
    }

    // Reports, and tells how the program went on: the database is still open after an
    // immediate end, closed after LIB_Fin.
    Issue rapporter(int16_t noReq, int16_t statut, const QString& texte, bool fin, const QString& info = {})
    {
        xLIB_ReinitialiserFin();
        try {
            xLIB_ErreurBD(noReq, statut, texte, QStringLiteral("LIB_LireSQL"), fin, info);
        } catch (const rt::ProgramEnded&) {
            // Both endings throw the same exception, so the count of open databases tells them
            // apart. This holds only if a database was open before the call, which rouvrir ensures
            // between cases.
            return donnees().NbBD == 0 ? Issue::FinParLIB_Fin : Issue::FinImmediate;
        }
        return Issue::Continue;
    }

    // Opens the base again only when the previous case ended by closing it; after an immediate end
    // it is still open. The text of request 4 is set in both situations.
    void rouvrir()
    {
        if (donnees().NbBD == 0) {
            ASSERT_EQ(ouvrir(QStringLiteral("Err"), dossier), 0);
        }
        xLIB_Req(4).TexteSQL = QStringLiteral("SELECT * FROM VORUSA04");
    }

    // A case starts on the open database, with no journal of the day, no box, no beep.
    void nouveauCas(const char* langue)
    {
        // Reopening comes first, so that whatever the opening writes, shows or beeps is wiped by
        // the lines below and not counted in the case.
        rouvrir();
        if (!journalDuJour().isEmpty())
            QFile::remove(journalDuJour());
        boites.clear();
        bips = 0;
        ctx().LangueUsager = QString::fromLatin1(langue);
    }

    void TearDown() override
    {
        // Put back while the fixture is still whole, since the installed hook refers to its
        // counter.
        rt::setBeepHook(std::move(bipAvant));
        MoteurReel::TearDown();
    }
};

TEST_F(ErreurBD, EmbeddedEngineReports)
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    struct Cas {
        int16_t requete;
        int16_t statut;
        const char* texte;
        bool fin;
        const char* info;
        const char* langue;
        Issue issue;
        QString message;
        QString titre;
        // Left empty when the case does not check the journal.
        QString journal;
        // One beep unless the case says otherwise; the record-in-use statuses 84 and 85 expect
        // none.
        int bips = 1;
    };
    // The description is asked of the library, so the expected texts follow its wording.
    const QString d5 = xLIB_TexteStatut(5);
    // The end flag does not decide alone: 84 continues with it set, 5 ends only with it set, and 2
    // and 2103 end without it. For 84 and 85 the journal shows the statement in place of the text
    // when there is a request, so the "x" of the 85 case is absent. Line breaks in a text become
    // one space in the journal, and a negative status shows the text alone, without number or
    // info.
    const Cas cas[] = {
        {-1, 84, "ligne 1\r\nligne 2", true, "", "FRA", Issue::Continue,
         QStringLiteral("Présentement utilisé par un autre usager"), QStringLiteral("Non disponible (84 )"),
         QStringLiteral("LIB_LireSQL, Statut = 84, ligne 1 ligne 2"), 0},
        {4, 85, "x", false, "", "ENG", Issue::Continue, QStringLiteral("Presently in use by another user"),
         QStringLiteral("Not available (85 )"), QStringLiteral("LIB_LireSQL, Statut = 85 : SELECT * FROM VORUSA04"), 0},
        {4, 5, "Ajout", false, "cle 7", "FRA", Issue::Continue,
         QStringLiteral("Statut = 5") + crlf2 + QStringLiteral("Description = ") + d5 + crlf2
             + QStringLiteral("Info = [ cle 7 ]") + crlf2 + QStringLiteral("Ajout"),
         QStringLiteral("Erreur / LIB_LireSQL"),
         QStringLiteral("LIB_LireSQL / Statut = 5  Description = ") + d5 + QStringLiteral("  Info = [ cle 7 ] Ajout : SELECT * FROM VORUSA04")},
        {-1, 5, "", true, "", "FRA", Issue::FinParLIB_Fin,
         QStringLiteral("Statut = 5") + crlf2 + QStringLiteral("Description = ") + d5, QStringLiteral("Erreur / LIB_LireSQL"),
         QStringLiteral("LIB_LireSQL / Statut = 5  Description = ") + d5 + u' '},
        {-1, 2, "E/S", false, "", "FRA", Issue::FinParLIB_Fin,
         QStringLiteral("Statut = 2") + crlf2 + QStringLiteral("Description = ") + xLIB_TexteStatut(2) + crlf2
             + QStringLiteral("E/S"),
         QStringLiteral("Erreur / LIB_LireSQL"), QString()},
        {-1, 2103, "", false, "", "FRA", Issue::FinImmediate,
         QStringLiteral("Statut = 2103") + crlf2 + QStringLiteral("Description = ") + xLIB_TexteStatut(2103),
         QStringLiteral("Erreur / LIB_LireSQL"), QString()},
        {-1, -3, "négatif", false, "info", "FRA", Issue::Continue, QStringLiteral("négatif"),
         QStringLiteral("Erreur / LIB_LireSQL"), QStringLiteral("LIB_LireSQL /  négatif")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.statut);
        nouveauCas(c.langue);
        EXPECT_EQ(rapporter(c.requete, c.statut, QString::fromUtf8(c.texte), c.fin, QString::fromLatin1(c.info)), c.issue);
        ASSERT_FALSE(boites.calls().isEmpty());
        // Only the first box is compared; others may follow it when the program ends.
        EXPECT_EQ(boites.calls()[0].prompt, c.message);
        EXPECT_EQ(boites.calls()[0].title, c.titre);
        EXPECT_EQ(bips, c.bips);
        if (!c.journal.isEmpty()) {
            // The leading space and the closing line break pin both ends of the entry, so extra
            // text after it would fail the case.
            EXPECT_TRUE(lire(journalDuJour()).contains(u' ' + c.journal + QStringLiteral("\r\n")))
                << lire(journalDuJour()).toStdString();
        }
    }
}

TEST_F(ErreurBD, ServerReportsShowTheLastServerError)
{
    // Only the engine flag changes; the base opened in SetUp stays as it is, and the report takes
    // its server path.
    moteur(false);
    donnees().DerniereErreurADO = QStringLiteral("Délai dépassé (1222)");
    // Both statuses end the program on the embedded engine even without the end flag; here they
    // return.
    for (int16_t statut : {int16_t(2), int16_t(2103)}) {
        boites.clear();
        EXPECT_EQ(rapporter(-1, statut, QStringLiteral("texte"), false), Issue::Continue) << statut;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Statut = %1\r\n\r\nDélai dépassé (1222)\r\n\r\ntexte").arg(statut));
        EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / Error ( LIBBD110 )"));
    }
    // The counter is not reset in the loop, so this covers both reports.
    EXPECT_EQ(bips, 0);
    EXPECT_TRUE(lire(journalDuJour()).contains(QStringLiteral("LIB_LireSQL, Statut = 2103, texte")));
    boites.clear();
    // With the end flag set, the server path does end the program.
    EXPECT_THROW(xLIB_ErreurBD(4, 10001, QStringLiteral("t"), QStringLiteral("LIB_ExecSQL"), true, QString()),
                 rt::ProgramEnded);
}

TEST_F(ErreurBD, ARecordInUseIsTheSameNoticeOnTheServer)
{
    moteur(false);
    donnees().DerniereErreurADO = QStringLiteral("The record is locked by another user");
    struct Cas {
        int16_t requete;
        int16_t statut;
        bool fin;
        const char* langue;
        const char* message;
        const char* titre;
        const char* journal;
    };
    // The given text reaches the journal only in the case without a request; with request 4 the
    // statement takes its place. Neither box shows the server's last error.
    const Cas cas[] = {
        {4, 84, true, "FRA", "Présentement utilisé par un autre usager", "Non disponible (84 )",
         "LIB_LireSQL, Statut = 84 : SELECT * FROM VORUSA04"},
        {-1, 85, false, "ENG", "Presently in use by another user", "Not available (85 )",
         "LIB_LireSQL, Statut = 85, Req = x"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.statut);
        // No case here ends the program, so the database count stays above zero, nothing is
        // reopened, and the server flag set above holds.
        nouveauCas(c.langue);
        EXPECT_EQ(rapporter(c.requete, c.statut, QStringLiteral("Req = x"), c.fin), Issue::Continue);
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boites.calls()[0].title, QString::fromUtf8(c.titre));
        // The mask 0x70 keeps only the icon bits of the box style; vbExclamation is 0x30.
        EXPECT_EQ(boites.calls()[0].buttons & 0x70, rt::vbExclamation);
        EXPECT_TRUE(lire(journalDuJour()).contains(u' ' + QString::fromUtf8(c.journal) + QStringLiteral("\r\n")))
            << lire(journalDuJour()).toStdString();
    }
    EXPECT_EQ(bips, 0);
}

TEST_F(ErreurBD, WithoutAJournalFolderOnlyTheBoxShows)
{
    QDir(racine.filePath(QStringLiteral("app/JRN"))).removeRecursively();
    // The journal folder is worked out again after the removal, so that the report meets its
    // absence.
    xLIB_FixerRepertoireJournal();
    EXPECT_EQ(rapporter(-1, 5, QStringLiteral("x"), false), Issue::Continue);
    EXPECT_EQ(boites.calls().size(), 1);
    // The report must not create the folder again.
    EXPECT_FALSE(QDir(racine.filePath(QStringLiteral("app/JRN"))).exists());
}
