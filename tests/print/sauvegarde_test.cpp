// What the print engine keeps in the database, on both engines: a saved print in VORIMS01,
// VORIMS02 and VORIMS04 (its pieces read back byte for byte, all or nothing), and the
// printer dialog's offsets in VORMRG01 (stored, updated, deleted).
#include "print/frmImp.h"
#include "print/frmImpressionSauvegarder.h"
#include "print/libimpri.h"
#include "print/frmImprimante.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "network/frmCompression.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "runtime/controls.h"
#include "database/parametres.h"
#include "database/valeurs.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/workfile.h"
#include "winapi/workfolder.h"
#include "core/fichierpdf.h"
#include "support/processes/fourche.h"

#include <QFile>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <zip.h>

using namespace vora;

namespace {

// The sources hold accented text in UTF-8, so literals go through fromUtf8 before they reach the
// data layer or are compared with a QString.
QString s(const char* t) { return QString::fromUtf8(t); }

const TableTest kIms01{s("VORIMS01"),
                       s("LOGICIEL CHARACTER(3), NOIMPSAUVE INTEGER(4), DESCRIPTION CHARACTER(50), "
                         "ABREVIATION CHARACTER(15), BLOCNOTES CHARACTER(200), USAGER CHARACTER(8), "
                         "DATECREATION CHARACTER(8), HEURECREATION CHARACTER(6), DATEDERNIMP CHARACTER(8), "
                         "HEUREDERNIMP CHARACTER(6), USAGERDERNIMP CHARACTER(8)"),
                       {s("LOGICIEL"), s("NOIMPSAUVE")},
                       {}};
// A piece holds up to 15000 characters, the size at which the save cuts its archive. NOSEQ is part
// of the key, so a second piece 3 of the same save is refused as a duplicate, which the
// failing-piece test relies on.
const TableTest kIms02{s("VORIMS02"),
                       s("LOGICIEL CHARACTER(3), NOIMPSAUVE INTEGER(4), NOSEQ INTEGER(2), COMMANDEIMP CHARACTER(15000)"),
                       {s("LOGICIEL"), s("NOIMPSAUVE"), s("NOSEQ")},
                       {}};
// USAGER is part of this key, unlike that of VORIMS01, so one saved print can have a row for
// several users.
const TableTest kIms04{s("VORIMS04"),
                       s("LOGICIEL CHARACTER(3), USAGER CHARACTER(8), NOIMPSAUVE INTEGER(4), CREATEUR LOGICAL(1), "
                         "ACCESECRITURE LOGICAL(1), ABREVIATION CHARACTER(15), DESCRIPTION CHARACTER(50), "
                         "DATEDERNIMP CHARACTER(8), HEUREDERNIMP CHARACTER(6)"),
                       {s("LOGICIEL"), s("USAGER"), s("NOIMPSAUVE")},
                       {}};
// The doubled quote is SQL's escape for the name O'NEIL. That apostrophe would break a statement
// built by pasting the user's code between quotes.
const TableTest kUsagers{s("ZUREDE01"), s("USAGER CHARACTER(8), GROUPEUSAGER CHARACTER(8)"), {s("USAGER")},
                         {s("('O''NEIL', 'CPT')"), s("('DUPONT', 'ADM')")}};
// Group CPT has access 1 to function 26 and group ADM access 2. With the users above, O'NEIL is
// expected to have the save right and DUPONT not to.
const TableTest kAcces{s("VORUSA03"),
                       s("GROUPEUSAGER CHARACTER(8), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), "
                         "PRJFONCTION INTEGER(2), ACCESFONCTION INTEGER(2)"),
                       {s("GROUPEUSAGER"), s("LOGICIEL"), s("PROJETDEV"), s("PRJFONCTION")},
                       {s("('CPT', 'VOR', 'VORMNU', 26, 1)"), s("('ADM', 'VOR', 'VORMNU', 26, 2)")}};
const TableTest kMrg01{s("VORMRG01"),
                       s("LOGICIEL CHARACTER(3), CODEIMPRESSION CHARACTER(25), NOMIMPRIMANTE CHARACTER(60), "
                         "DECALAGEGAUCHE DECIMAL(9,2), DECALAGEHAUT DECIMAL(9,2)"),
                       {s("LOGICIEL"), s("CODEIMPRESSION"), s("NOMIMPRIMANTE")},
                       {}};

// The number of rows and a column of the rows of a statement, read through the data layer.
QStringList colonne(const QString& sql, const QString& champ)
{
    QStringList valeurs;
    int16_t req = REQNULL;
    // A statement that cannot be opened gives one false value rather than an empty list, so a test
    // expecting no rows fails instead of passing by accident.
    if (LIB_OuvrirSQL(req, sql) != 0)
        return {s("échec")};
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
        valeurs << LIB_Champ(req, champ);
    LIB_FermerSQL(req);
    return valeurs;
}

// Zips the file as the save does (an older archive replaced).
bool frmCompressionZip(const QString& fichier, const QString& zip)
{
    QFile::remove(zip);
    return frmCompression::ZIPFichiers(zip, fichier + u'\0', false, false, false, 4, nullptr, QString(), false);
}

// Bytes that do not compress, the same for a given length.
QByteArray bruit(qsizetype longueur)
{
    // The buffer may start uninitialized because the loop below writes all its bytes; a zero
    // length skips the loop and returns an empty array.
    QByteArray octets(longueur, Qt::Uninitialized);
    // The seed is fixed and must not be zero: the shifts and exclusive-ors below would keep a zero
    // state at zero and give bytes that compress very well. Restarting from the same seed also
    // makes a shorter result the beginning of a longer one.
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < longueur; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        octets[i] = char(x & 0xFF);
    }
    return octets;
}

} // namespace

class Sauvegarde : public DeuxMoteurs {
protected:
    // The saves' work folders go in a temporary folder of the test's own: another test program
    // that starts meanwhile removes the folders it finds abandoned in the shared one.
    QTemporaryDir temporaire;
    // Without a value, the variable was not set at all. This differs from a variable set to an
    // empty string, and TearDown removes it in the first case and restores it in the second.
    std::optional<QByteArray> tmpdir_; // the program's own, given back after the test

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_TRUE(temporaire.isValid());
        if (qEnvironmentVariableIsSet("TMPDIR"))
            tmpdir_ = qgetenv("TMPDIR");
        // This has to come before a test saves, since the work folders are created under the
        // directory the variable names. TearDown restores the variable before the member
        // temporaire is destroyed and deletes its folder.
        qputenv("TMPDIR", QFile::encodeName(temporaire.path()));
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {kIms01, kIms02, kIms04, kMrg01, kUsagers, kAcces})), 0)
            << textes().join(u'\n').toStdString();
        // The prefix is what the saves store in LOGICIEL. The query in pieces() and the row
        // inserted by the failing-piece test both write 'ABC' literally, so they must change with
        // it.
        ctx().PrefixeProduit = s("ABC");
        ctx().CodeUsager = s("TEST");
        // Messages collected during the set-up are dropped, so that the later checks for an empty
        // list concern the test itself.
        boites.clear();
    }

    void TearDown() override
    {
        // The forms are shared instances that outlive a test. One left loaded, for example after a
        // failed assertion, would carry its state into the next test.
        if (auto* f = frmImpressionSauvegarder::instanceExistante())
            f->UnloadForm();
        if (auto* f = frmImprimante::instanceExistante())
            f->UnloadForm();
        // The system's printers replace the made-up one that a derived fixture may have installed.
        prn::setPrinters(prn::systemPrinters());
        if (tmpdir_)
            qputenv("TMPDIR", *tmpdir_);
        else
            qunsetenv("TMPDIR");
        DeuxMoteurs::TearDown();
    }

    // A print file whose zip archive has exactly `taille` bytes: noise does not compress, so
    // the archive is the file and a fixed overhead; the length is adjusted until it fits.
    QString fichierPourArchive(qint64 taille)
    {
        const QString zip = racine.filePath(s("TEST.ZIP"));
        // The first guess leaves 200 bytes for the archive's overhead, and the loop corrects it by
        // the error measured. For 15000, the first try has 14800 bytes of noise; if its archive
        // came to 14950, the next would have 14850 and reach 15000. Six misses give an empty name,
        // which the caller must check.
        qsizetype longueur = taille - 200;
        for (int essai = 0; essai < 6; ++essai) {
            // The trial file has the same name as the one later saved. A zip archive stores the
            // name of an entry along with its data, so another length of name would change the
            // size being measured.
            const QString fichier = fichierImpression(bruit(longueur));
            if (!frmCompressionZip(fichier, zip))
                return {};
            const qint64 obtenue = QFileInfo(zip).size();
            QFile::remove(zip);
            if (obtenue == taille)
                return fichier;
            longueur += taille - obtenue;
        }
        return {};
    }

    QString fichierImpression(const QByteArray& octets)
    {
        // All calls write the same path and truncate what was there, so a name returned earlier
        // now leads to the new bytes. The file is flushed and closed when f goes out of scope,
        // before the caller uses it.
        const QString nom = racine.filePath(s("TEST.IMP"));
        QFile f(nom);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return nom;
    }

    // Saves the file; the status and the number.
    std::pair<int16_t, QString> sauver(const QString& fichier)
    {
        // The form is loaded but not shown, and the save is called directly instead of through the
        // OK button. The three texts are set first because the save takes them from the fields.
        frmImpressionSauvegarder& f = frmImpressionSauvegarder::instance();
        EXPECT_TRUE(f.LoadForm());
        f.txtDescription->setText(s("Rapport"));
        f.txtAbreviation->setText(s("RAP"));
        f.txtNote->setText(s("une note"));
        QString numero;
        const int16_t statut = f.xSauvegarderImpression(fichier, numero);
        f.UnloadForm();
        return {statut, numero};
    }

    // The pieces of a saved print as stored, each as its bytes. A fixed-width column pads the
    // last piece with blanks: they are taken off, which is safe for a zip archive, whose
    // last bytes (the comment's length) are zeros.
    static QList<QByteArray> pieces(const QString& numero)
    {
        // The order matters, because decompresser() joins the pieces as they are listed here.
        const QStringList textes = colonne(
            s("SELECT COMMANDEIMP FROM VORIMS02 WHERE LOGICIEL = 'ABC' AND NOIMPSAUVE = %1 ORDER BY VORIMS02_P").arg(numero),
            s("COMMANDEIMP"));
        QList<QByteArray> octets;
        for (qsizetype i = 0; i < textes.size(); ++i) {
            // Windows-1252 gives one byte per character, which turns the stored text back into the
            // archive's bytes and makes the sizes in characters and in bytes agree.
            QByteArray b = winapi::toWindows1252(textes[i]);
            // Trimming stops at the last piece, since an earlier one may really end with the byte
            // 0x20 and would come out shorter than its 15000 bytes. A last piece made of nothing
            // but padding becomes empty.
            if (i + 1 == textes.size())
                while (b.endsWith(' '))
                    b.chop(1);
            octets << b;
        }
        return octets;
    }

    // The print file inside the archive that the joined pieces make.
    QByteArray decompresser(const QList<QByteArray>& morceaux)
    {
        const QString zip = racine.filePath(s("RELU.ZIP"));
        QFile f(zip);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        for (const QByteArray& m : morceaux)
            f.write(m);
        // Closing flushes the joined pieces to disk; zip_open then reads the file through its
        // path, not through f.
        f.close();
        int erreur = 0;
        zip_t* za = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &erreur);
        if (za == nullptr)
            return {};
        QByteArray contenu;
        zip_stat_t st;
        // Entry 0 is the one read. If a save had added the print file to an archive that already
        // had an entry, the older entry would come out here and the comparison would fail.
        if (zip_stat_index(za, 0, 0, &st) == 0) {
            if (zip_file_t* e = zip_fopen_index(za, 0, 0)) {
                contenu.resize(qsizetype(st.size));
                // The buffer is first sized to the length the archive announces, then cut to what
                // was really read. zip_fread returns -1 on an error, which the maximum turns into
                // an empty result.
                contenu.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(e, contenu.data(), st.size))));
                zip_fclose(e);
            }
        }
        zip_close(za);
        return contenu;
    }

    // This reads any file whole, so the tests also use it on print files. A file that cannot be
    // opened gives the same empty array as an empty file.
    static QByteArray archive(const QString& fichier)
    {
        QFile f(fichier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Sauvegarde, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Sauvegarde, FirstSaveGetsNumberOneAndItsRowsInTheThreeTables)
{
    const auto [statut, numero] = sauver(fichierImpression(QByteArray(100, 'x')));
    ASSERT_EQ(statut, 0) << textes().join(u'\n').toStdString();
    EXPECT_EQ(numero, s("1"));
    EXPECT_EQ(colonne(s("SELECT * FROM VORIMS01 ORDER BY VORIMS01_P"), s("DESCRIPTION")).value(0).trimmed(), s("Rapport"));
    EXPECT_EQ(colonne(s("SELECT * FROM VORIMS04 ORDER BY VORIMS04_P"), s("USAGER")).value(0).trimmed(), s("TEST"));
    EXPECT_FALSE(QFile::exists(racine.filePath(s("TEST.ZIP"))));
    // The first save was number 1 on empty tables, so this one must take the next number rather
    // than reuse or replace the first.
    const auto [statut2, numero2] = sauver(fichierImpression(QByteArray(100, 'y')));
    ASSERT_EQ(statut2, 0);
    EXPECT_EQ(numero2, s("2"));
}

// The save zips the print file into an archive of its own: an archive of the user's named like
// the print file stays as it was, none of its entries is stored, and the save leaves nothing.
TEST_P(Sauvegarde, AnArchiveOfTheUsersBesideThePrintFileStaysAndIsNotStored)
{
    const QString zip = racine.filePath(s("TEST.ZIP"));
    const QString autre = racine.filePath(s("AUTRE.TXT"));
    {
        QFile f(autre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
    }
    ASSERT_TRUE(frmCompressionZip(autre, zip));
    const QByteArray avant = archive(zip);
    // Hidden entries are listed too, so a leftover whose name starts with a dot would show. The
    // same listing after the save must be identical.
    const QStringList travail = QDir(winapi::tempDirectory()).entryList({xPrefixeSauvegardeImpression() + u'*'},
                                                                        QDir::AllEntries | QDir::Hidden);

    const QByteArray contenu(300, 'x');
    const auto [statut, numero] = sauver(fichierImpression(contenu));
    ASSERT_EQ(statut, 0) << textes().join(u'\n').toStdString();
    EXPECT_EQ(archive(zip), avant);
    EXPECT_EQ(decompresser(pieces(numero)), contenu);
    EXPECT_EQ(QDir(winapi::tempDirectory()).entryList({xPrefixeSauvegardeImpression() + u'*'}, QDir::AllEntries | QDir::Hidden),
              travail);
}

// A save killed while it zips leaves its work folder; the next start removes it, and leaves a
// live program's and a folder of the user's of the same look, with what it holds.
TEST_P(Sauvegarde, TheArchiveOfAKilledSaveGoesAtTheNextStart)
{
    const QDir dossier(winapi::tempDirectory());
    // The clean-up called below deletes folders, so the test stops here unless the temporary
    // directory is really its own.
    ASSERT_EQ(dossier.path() + u'/', QDir(temporaire.path()).path() + u'/');
    const auto dossiers = [&dossier] {
        return dossier.entryList({xPrefixeSauvegardeImpression() + u'*'}, QDir::AllEntries | QDir::Hidden);
    };
    // mkdtemp replaces the six X in place, so the name has to be a writable byte array, and mien
    // then holds the real path.
    QByteArray mien = QFile::encodeName(dossier.filePath(xPrefixeSauvegardeImpression() + QStringLiteral("XXXXXX")));
    ASSERT_TRUE(::mkdtemp(mien.data()));
    const QString sien = QFile::decodeName(mien) + QStringLiteral("/TEST.ZIP");
    {
        QFile f(sien);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("the user's") == 10);
    }
    // The guard also removes the folder when a failed assertion leaves the test early.
    const auto menage = qScopeGuard([&mien] { QDir(QFile::decodeName(mien)).removeRecursively(); });
    const QStringList avant = dossiers();
    // This builds the body of a child process. It creates a work folder and an unfinished archive,
    // reports 'g' or 'e' through pret, then waits on fin. On a normal return its local objects are
    // destroyed, and the folder goes with them; a kill skips that step.
    const auto programme = [](test::Tube& pret, test::Tube& fin) {
        return [&pret, &fin] {
            pret.fermerLecture();
            fin.fermerEcriture();
            const winapi::WorkFolder dossier(winapi::tempDirectory(), xPrefixeSauvegardeImpression());
            // The archive as a zip makes it: in a work file of its own until whole.
            winapi::WorkFile zip(dossier.filePath(s("TEST.ZIP")), u".adding-");
            const bool fait = dossier.ok() && zip.ok() && zip.write("PK\x03\x04");
            pret.envoyer(fait ? 'g' : 'e');
            fin.attendre();
            return 0;
        };
    };
    test::Tube pretTue, finTue, pretVivant, finVivant;
    test::Fourche tue(programme(pretTue, finTue));
    test::Fourche vivant(programme(pretVivant, finVivant));
    ASSERT_TRUE(tue.ok() && vivant.ok());
    for (test::Tube* t : {&pretTue, &pretVivant})
        t->fermerEcriture();
    // The parent keeps the reading end of pret and the writing end of fin. Closing the latter is
    // later the signal that lets the live child finish.
    for (test::Tube* t : {&finTue, &finVivant})
        t->fermerLecture();
    // Both children must have reported before the folders are counted, otherwise one might not
    // exist yet. If avant holds just the user's folder, the counts go from 1 to 3 here, to 2 after
    // the clean-up and back to 1 when the live child ends.
    ASSERT_EQ(pretTue.attendre(), 'g');
    ASSERT_EQ(pretVivant.attendre(), 'g');
    const QStringList deux = dossiers();
    ASSERT_EQ(deux.size(), avant.size() + 2);
    tue.tuer();
    ASSERT_EQ(dossiers(), deux) << "left by the kill";

    xLIB_SupprimerImpressionsAbandonnees();
    EXPECT_EQ(dossiers().size(), avant.size() + 1) << "the live program's stays";
    finVivant.fermerEcriture();
    EXPECT_EQ(vivant.attendreFin(), 0);
    EXPECT_EQ(dossiers(), avant);
    EXPECT_TRUE(QFileInfo(sien).isFile());
}

TEST_P(Sauvegarde, EveryByteOfTheArchiveReadsBackAsItWas)
{
    // The content is 40 times the 256 byte values, or 10240 bytes.
    QByteArray octets;
    for (int r = 0; r < 40; ++r)
        for (int b = 0; b < 256; ++b)
            octets += char(b);
    const QString fichier = fichierImpression(octets);
    const auto [statut, numero] = sauver(fichier);
    ASSERT_EQ(statut, 0) << textes().join(u'\n').toStdString();
    EXPECT_EQ(decompresser(pieces(numero)), octets);
}

TEST_P(Sauvegarde, ArchivesOfAWholeNumberOfPiecesEndWithAnEmptyPiece)
{
    struct Cas {
        qint64 taille;
        qsizetype pieces;
        qsizetype derniere;
    };
    // The number of pieces is the size divided by 15000, plus one. 15000 gives one full piece and
    // an empty one; 15001 gives a full piece and one of a single byte. That byte is a zero of the
    // archive's ending, so pieces() does not trim it.
    for (const Cas c : {Cas{15000, 2, 0}, Cas{15001, 2, 1}}) {
        const QString fichier = fichierPourArchive(c.taille);
        ASSERT_FALSE(fichier.isEmpty()) << c.taille;
        const QByteArray contenu = archive(fichier);
        const auto [statut, numero] = sauver(fichier);
        ASSERT_EQ(statut, 0) << textes().join(u'\n').toStdString();
        const QList<QByteArray> lus = pieces(numero);
        // The count is asserted, not just expected, because the next lines index the first two
        // pieces.
        ASSERT_EQ(lus.size(), c.pieces) << c.taille;
        EXPECT_EQ(lus[0].size(), 15000);
        EXPECT_EQ(lus[1].size(), c.derniere);
        EXPECT_EQ(decompresser(lus), contenu) << c.taille;
    }
}

TEST_P(Sauvegarde, AFailingThirdPieceLeavesNoRowOfTheSaveInAnyTable)
{
    const QByteArray octets = bruit(40000); // three pieces at least
    // This row occupies the key of piece 3 of print 1, the number the save is to take as VORIMS01
    // is empty. Noise of 40000 bytes needs more than two pieces of 15000, so two inserts succeed
    // before the third collides, and they have to be undone.
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORIMS02 (LOGICIEL, NOIMPSAUVE, NOSEQ, COMMANDEIMP) VALUES ('ABC', 1, 3, 'x')"),
                          true, false, false),
              0);
    const auto [statut, numero] = sauver(fichierImpression(octets));
    EXPECT_NE(statut, 0);
    EXPECT_TRUE(colonne(s("SELECT * FROM VORIMS01 ORDER BY VORIMS01_P"), s("NOIMPSAUVE")).isEmpty());
    EXPECT_TRUE(colonne(s("SELECT * FROM VORIMS04 ORDER BY VORIMS04_P"), s("NOIMPSAUVE")).isEmpty());
    // The one row left is the one inserted above.
    EXPECT_EQ(colonne(s("SELECT * FROM VORIMS02 ORDER BY VORIMS02_P"), s("NOSEQ")).size(), 1);
    boites.clear();
}

// --- The printer offsets ---------------------------------------------------------------------

namespace {

prn::PrinterDevice fausseImprimante(const QString& nom)
{
    // A renamed copy of the PDF printer stands in for a real device, so the dialog works on a
    // machine without printers.
    prn::PrinterDevice d = prn::pdfPrinter();
    d.deviceName = nom;
    return d;
}

} // namespace

class Decalages : public Sauvegarde {
protected:
    void SetUp() override
    {
        Sauvegarde::SetUp();
        // The apostrophe in the name tests that the statements on VORMRG01 cope with a quote in
        // one of their key values.
        prn::setPrinters({fausseImprimante(s("Chez l'ami"))});
        prn::setPrinter(0);
    }

    // Loads the dialog with the margin key CLE, runs `pendant` inside it and confirms.
    static void confirmer(const std::function<void(frmImprimante&)>& pendant)
    {
        frmImprimante& f = frmImprimante::instance();
        ASSERT_TRUE(f.LoadForm(false, 8.5f, 11.0f, true, 0, s("CLE"), false, 99999));
        // The steps must be registered before ShowForm, which returns only once the dialog is
        // closed, and the object must stay alive until then.
        const test::PendantAffichage etapes(
            [&](rt::Form&) {
                pendant(f);
                test::cliquer(f.cmdOk);
            },
            s("frmImprimante"));
        float g = 0, h = 0;
        EXPECT_TRUE(f.ShowForm(g, h));
        f.UnloadForm();
    }

    static QStringList rangees()
    {
        // Each row becomes one text: product, print code, printer, left offset, top offset.
        // Fixed-width columns are trimmed of their padding, and the offsets go through a number so
        // that the decimals of the column do not matter: 90.00 reads as 90.
        QStringList r;
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, s("SELECT * FROM VORMRG01 ORDER BY VORMRG01_P")) != 0)
            return {s("échec")};
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
            r << LIB_Champ(req, s("LOGICIEL")).trimmed() + u'|' + LIB_Champ(req, s("CODEIMPRESSION")).trimmed() + u'|'
                     + LIB_Champ(req, s("NOMIMPRIMANTE")).trimmed() + u'|'
                     + QString::number(LIB_CSng(LIB_Champ(req, s("DECALAGEGAUCHE")))) + u'|'
                     + QString::number(LIB_CSng(LIB_Champ(req, s("DECALAGEHAUT"))));
        LIB_FermerSQL(req);
        return r;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Decalages, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Decalages, OffsetsAreInsertedUpdatedLeftAloneAndDeletedAtZero)
{
    // One click moves the offset by 45: two to the right give 90 and one down gives 45. The next
    // dialog must start from these stored values, and one more click takes the left offset to 135.
    confirmer([](frmImprimante& f) {
        f.cmdDroite->onClick();
        f.cmdDroite->onClick();
        f.cmdBas->onClick();
    });
    EXPECT_EQ(rangees(), QStringList{s("ABC|CLE|Chez l'ami|90|45")}) << textes().join(u'\n').toStdString();

    confirmer([](frmImprimante& f) {
        EXPECT_FLOAT_EQ(f.decalageGauche(), 90);
        EXPECT_FLOAT_EQ(f.decalageHaut(), 45);
        f.cmdDroite->onClick();
    });
    EXPECT_EQ(rangees(), QStringList{s("ABC|CLE|Chez l'ami|135|45")});

    // Confirming without a change must leave the row as it is.
    confirmer([](frmImprimante&) {});
    EXPECT_EQ(rangees(), QStringList{s("ABC|CLE|Chez l'ami|135|45")});

    // The default button brings both offsets back to zero, and a zero offset is stored as no row
    // at all.
    confirmer([](frmImprimante& f) { f.cmdDefaut->onClick(); });
    EXPECT_TRUE(rangees().isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// --- The preview's save button -----------------------------------------------------------

class BoutonSauvegarder : public Sauvegarde {
protected:
    void TearDown() override
    {
        // The print job is held globally, so it would outlive the test unless it is released here.
        impression().SortieImpression.reset();
        if (frmImp* f = frmImp::instanceExistante())
            f->UnloadForm();
        Sauvegarde::TearDown();
    }

    // A one-page screen job ended in the preview, `pendant` running inside it.
    void apercu(const std::function<void(frmImp&)>& pendant)
    {
        ctx().RepertoireIni = racine.path() + u'/';
        ctx().RepertoireImpression = racine.path() + u'/';
        ctx().NoTache = s("1");
        xIMP_PauseEntrePages(0);
        ASSERT_TRUE(IMP_Initialise(true, {}, {}, {}, {}, {}, {}, QString(), QString(), 0, true, 1, true, 0, false,
                                   QString()));
        IMP_Texte(s("Une page"), 1.0f, 1.0f);
        IMP_FinDocument();
        // The description is set once the job exists and before the preview opens; the save dialog
        // proposes it as the abbreviation.
        impression().DescriptionImp = s("Ventes");
        const test::PendantAffichage etapes([&](rt::Form& f) { pendant(static_cast<frmImp&>(f)); }, s("frmImp"));
        // IMP_fin opens the preview and runs the registered steps inside it, so etapes must still
        // be alive during this call.
        IMP_fin();
    }

    static bool sauvegardeVisible(frmImp& f) { return f.tlbImp->buttons().item(s("SA"))->visible(); }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, BoutonSauvegarder, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(BoutonSauvegarder, TheRightComesFromTheUsersGroupWithBoundValues)
{
    struct Cas {
        const char* usager;
        bool droit;
    };
    // O'NEIL reaches access 1 through group CPT, DUPONT reaches access 2 through ADM, and INCONNU
    // has no row among the users, which must count as no right. The access rows are under 'VOR'
    // while the current prefix is 'ABC', so the right does not depend on the prefix.
    for (const Cas c : {Cas{"O'NEIL", true}, Cas{"DUPONT", false}, Cas{"INCONNU", false}}) {
        ctx().CodeUsager = s(c.usager);
        // Without this flag, a preview that never opened would skip the checks inside the lambda
        // and the test would still pass.
        bool vu = false;
        apercu([&](frmImp& f) {
            EXPECT_EQ(f.droitSauvegarde(), c.droit) << c.usager;
            EXPECT_EQ(sauvegardeVisible(f), c.droit) << c.usager;
            vu = true;
        });
        EXPECT_TRUE(vu);
    }
    // The right and the button are checked apart: with the prefix VOR the user still has the
    // right, yet the button is hidden.
    ctx().CodeUsager = s("O'NEIL");
    ctx().PrefixeProduit = s("VOR");
    apercu([&](frmImp& f) {
        EXPECT_TRUE(f.droitSauvegarde());
        EXPECT_FALSE(sauvegardeVisible(f)) << "hidden under the prefix VOR";
    });
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(BoutonSauvegarder, SavingFromThePreviewStoresThePrintAndClosesTheDialog)
{
    ctx().CodeUsager = s("O'NEIL");
    bool ferme = false;
    apercu([&](frmImp& f) {
        // The dialog's steps are registered from inside the preview's own steps, because the
        // button click below opens the dialog over the preview and comes back when it is closed.
        const test::PendantAffichage dialogue(
            [&](rt::Form& form) {
                auto& d = static_cast<frmImpressionSauvegarder&>(form);
                EXPECT_EQ(d.txtAbreviation->text(), s("Ventes"));
                d.txtAbreviation->setText(s("VTE"));
                test::cliquer(d.cmdOk);
                // Visibility is read right after the click on OK, so it shows that the save itself
                // closed the dialog.
                ferme = !d.visible();
            },
            s("frmImpressionSauvegarder"));
        f.tlbImp_ButtonClick(s("SA"));
    });
    EXPECT_TRUE(ferme);
    EXPECT_EQ(colonne(s("SELECT * FROM VORIMS04 ORDER BY VORIMS04_P"), s("ABREVIATION")).value(0).trimmed(), s("VTE"));
    EXPECT_EQ(colonne(s("SELECT * FROM VORIMS01 ORDER BY VORIMS01_P"), s("USAGER")).value(0).trimmed(), s("O'NEIL"));
}

TEST_P(BoutonSauvegarder, CancellingTheDialogStoresNothing)
{
    ctx().CodeUsager = s("O'NEIL");
    apercu([&](frmImp& f) {
        const test::PendantAffichage dialogue([&](rt::Form& form) {
            test::cliquer(static_cast<frmImpressionSauvegarder&>(form).cmdAnnuler);
        }, s("frmImpressionSauvegarder"));
        f.tlbImp_ButtonClick(s("SA"));
        // Cancelling must also leave the print file in place, as the preview is still open on it.
        EXPECT_TRUE(QFile::exists(impression().SortieImpression->NomFichierImpression()));
    });
    EXPECT_TRUE(colonne(s("SELECT * FROM VORIMS01 ORDER BY VORIMS01_P"), s("NOIMPSAUVE")).isEmpty());
}
