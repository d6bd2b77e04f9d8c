// Letters: the merge files byte for byte (letter fields in the table's order, flexible
// fields behind their prefix and everything sorted by character codes, the language of the
// columns by software), the word processor's commands in order, every failure's text, and
// the closing of the letter; then the same routines against a real headless Writer.
#include "core/controles.h"
#include "messages/frmInfoDialogWord.h"
#include "messages/lettres.h"
#include "runtime/controls.h"
#include "core/souris.h"
#include "runtime/timer.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"
#include "support/database/serveur.h"
#include "testharness/demo/modelelettre.h"
#include "word/enregistreur.h"
#include "word/pontwriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The rows are chosen to catch mistakes: 'Nom du client  ' ends in blanks that must not reach the
// key file, 'adresse' starts in lower case so that table order and character order differ, and the
// rows of FOU and O'B must stay out of the files of CLI.
TableTest champsLettre(const char* logiciel)
{
    const QString t = s(logiciel) + s("LET02");
    return {t, s("MODULE CHARACTER(3), ORDRE INTEGER(2), DESCRIPTFRA CHARACTER(30), DESCRIPTENG CHARACTER(30)"),
            {s("MODULE"), s("ORDRE")},
            {s("('CLI', 1, 'Nom du client  ', 'Customer name')"), s("('CLI', 2, 'adresse', 'address')"),
             s("('CLI', 3, 'Élève', 'Pupil')"), s("('CLI', 4, 'Ville', 'City')"),
             s("('FOU', 1, 'Fournisseur', 'Supplier')"), s("('O''B', 1, 'Apostrophe', 'Apostrophe')")},
            {t + s("_A1 ON ") + t + s(" (ORDRE)")}};
}

// COULEUR has ORDRE 1 and AGE has ORDRE 2, so a key file that lists AGE first was sorted by text
// and not by ORDRE. COLOR belongs to another language and X to another table; neither may appear
// for CLIENT in FRA.
const TableTest kFlexibles{s("VORFLX01"), s("NOMTABLEBD CHARACTER(8), NOMCHAMPBD CHARACTER(30), LANGUE CHARACTER(3), "
                                            "ORDRE INTEGER(2)"),
                           {s("NOMTABLEBD"), s("NOMCHAMPBD"), s("LANGUE")},
                           {s("('CLIENT', 'COULEUR', 'FRA', 1)"), s("('CLIENT', 'AGE', 'FRA', 2)"),
                            s("('CLIENT', 'COLOR', 'ENG', 1)"), s("('AUTRE', 'X', 'FRA', 1)")},
                           {s("VORFLX01_A1 ON VORFLX01 (ORDRE)")}};

// A file that cannot be opened gives "(absent)" and not an empty array, so a missing file can't
// pass for an empty one and the failed comparison shows the cause.
QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

} // namespace

// Each test runs once per database engine, on a fresh base that holds the letter fields of three
// products.
class Lettres : public DeuxMoteurs {
protected:
    QString dossier; // the letter folder of module CLI in FRA

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        // This setting is the password that the expected commands show as "secret" whenever a
        // letter is found by module and language.
        reglage(s("MotDePasseLettre"), s("secret"));
        // The table name starts with the product prefix, so VOR, QWA and WKT each need their own
        // copy: the language test switches PrefixeProduit without opening the base again.
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {champsLettre("VOR"), champsLettre("QWA"), champsLettre("WKT"),
                                                            kFlexibles})),
                  0)
            << textes().join(u'\n').toStdString();
        // Boxes recorded while the base was being opened are dropped, because the tests compare
        // the whole list of texts.
        boites.clear();
        ctx().PrefixeProduit = s("VOR");
        // The final slash is needed: the folder names are appended by plain concatenation.
        ctx().CheminBD = racine.filePath(s("donnees")) + u'/';
        ctx().RepertoireInstallation = s("/opt/vora/");
        dossier = ctx().CheminBD + s("CORRESP/CLI101/FRA/");
        ASSERT_TRUE(QDir().mkpath(dossier));
    }

    // Opens the template letter LETTRE of module CLI in mode 0, closing the hint dialog with Ok.
    bool fusionner(const ChampsLettre& champs = {}, int16_t nbChamps = 0)
    {
        // The guard has to exist before the call, since the dialog opens and is answered inside
        // WordOuvrirFichier.
        test::PendantAffichage ok([](rt::Form& f) { test::cliquer(static_cast<frmInfoDialogWord&>(f).cmdOk); },
                                  s("frmInfoDialogWord"));
        std::shared_ptr<word::WordBasic> w;
        // Success needs both a true result and an object in w. That object is local, so a test
        // that must look at the letter afterwards can't use this helper.
        return WordOuvrirFichier(w, 0, s("LETTRE"), false, {}, s("CLI"), s("FRA"), nbChamps, champs) && w;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Lettres, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Lettres, MergeFilesWithoutFlexibleFieldsKeepTheTableOrder)
{
    ASSERT_TRUE(xLET_CreerFichiersFusion(s("LETTRE"), s("CLI"), s("FRA"), 0, {}));
    // The expected bytes are single-byte characters (\xE9 is é), so a file written in UTF-8 would
    // fail here. The spelling of the text is part of the comparison.
    EXPECT_EQ(contenu(dossier + s("LETTRE.FUS")),
              QByteArray("S\xE9parateur de champ = ~ et |~ S\xE9parateur d'enresgistrement = |\r\n"));
    // ORDRE alone decides here: adresse stays second, although sorting by character codes would
    // put it after Ville.
    EXPECT_EQ(contenu(dossier + s("LETTRE.CLE")), QByteArray("Nom du client\r\nadresse\r\n\xC9l\xE8ve\r\nVille\r\n"));
    EXPECT_EQ(xLET_FichierFusion(), dossier + s("LETTRE.FUS"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Lettres, FlexibleFieldsStandBehindTheirPrefixAndAllLinesAreSorted)
{
    // The count is 1, so only the CLIENT pair is read. The second pair would add a line, since
    // AUTRE has a row in FRA, and its absence below shows that the count is obeyed and not the
    // length of the list.
    ASSERT_TRUE(xLET_CreerFichiersFusion(s("LETTRE"), s("CLI"), s("FRA"), 1,
                                         {{s("CLIENT"), s("Client.")}, {s("AUTRE"), s("pas lu ")}}));
    // Order by the first byte that differs: C (43 hex), N (4E), V (56), a (61), É (C9). Capitals
    // therefore come before small letters and accented ones come last, which a sort by dictionary
    // rules would not give.
    EXPECT_EQ(contenu(dossier + s("LETTRE.CLE")),
              QByteArray("Client.AGE\r\nClient.COULEUR\r\nNom du client\r\nVille\r\nadresse\r\n\xC9l\xE8ve\r\n"));
}

TEST_P(Lettres, TheLanguageOfTheColumnsDependsOnTheSoftware)
{
    struct Cas {
        const char* logiciel;
        const char* langue;
        const char* premier; // the first line of the key file
    };
    // The same code can mean different columns: 002 picks the English descriptions for QWA but the
    // French ones for WKT, where English is 102. VOR uses the letters ENG directly.
    const Cas cas[] = {{"QWA", "002", "Customer name"}, {"QWA", "001", "Nom du client"}, {"WKT", "102", "Customer name"},
                       {"WKT", "002", "Nom du client"}, {"VOR", "ENG", "Customer name"}};
    for (const Cas& c : cas) {
        ctx().PrefixeProduit = s(c.logiciel);
        // The files go into the folder of the language and a missing folder is a failure, so each
        // case makes its own first.
        ASSERT_TRUE(QDir().mkpath(ctx().CheminBD + s("CORRESP/CLI101/") + s(c.langue)));
        ASSERT_TRUE(xLET_CreerFichiersFusion(s("L"), s("CLI"), s(c.langue), 0, {})) << c.logiciel << c.langue;
        // The first line is enough to tell which column was read, because row 1 of CLI differs
        // between the two descriptions.
        EXPECT_TRUE(contenu(ctx().CheminBD + s("CORRESP/CLI101/") + s(c.langue) + s("/L.CLE"))
                        .startsWith(QByteArray(c.premier) + "\r\n"))
            << c.logiciel << " " << c.langue;
    }
}

TEST_P(Lettres, ALanguageThatCannotNameAColumnOrAMissingFolderFails)
{
    // The language becomes part of a column name, which can't be bound like a value. The first
    // string would change the statement if it were pasted in; the others have four and two
    // characters where FRA has three. SetUp makes a folder for FRA only, so none of the three has
    // one.
    for (const char* langue : {"FRA FROM X --", "ABCD", "BE"}) {
        boites.clear();
        EXPECT_FALSE(xLET_CreerFichiersFusion(s("LETTRE"), s("CLI"), s(langue), 0, {})) << langue;
        EXPECT_EQ(textes(), QStringList{s("L623")}) << langue;
    }
}

TEST_P(Lettres, MergeModeSendsTheCommandsInOrder)
{
    // The recorder stands in for the word processor as long as this object lives. The variable has
    // the same name as the namespace, yet word::WordBasic below still compiles, because a name
    // before :: is looked up only among namespaces and types.
    word::PorteeEnregistreur word;
    const QStringList* vus = nullptr;
    // Stays at -1 if the dialog never shows, so the check against 5 at the end fails in that case
    // too.
    qsizetype avantDialogue = -1;
    {
        // The inner block limits the life of the guard and of w; the recorder is declared outside
        // it, so its list can still be read afterwards through vus.
        test::PendantAffichage ok(
            [&](rt::Form& f) {
                // The number of commands already sent is taken while the dialog is on screen,
                // which is the only moment that shows where the hint falls in the sequence.
                avantDialogue = word->commandes.size();
                auto& d = static_cast<frmInfoDialogWord&>(f);
                EXPECT_EQ(xLIB_LireEtiquette(d.lblInfo), s("L619 L620 L621 L622"));
                test::cliquer(d.cmdOk);
            },
            s("frmInfoDialogWord"));
        std::shared_ptr<word::WordBasic> w;
        // The caller's password is passed on purpose: for a template letter the one from the
        // settings must win, so "ignoré" may not appear in any command.
        EXPECT_TRUE(WordOuvrirFichier(w, 0, s("LETTRE"), false, s("ignoré"), s("CLI"), s("FRA")));
        EXPECT_TRUE(w);
        vus = &word->commandes;
    }
    const QString lettre = dossier + s("LETTRE.DOC");
    const QString fus = dossier + s("LETTRE.FUS");
    // The letter has to be open before its template is attached, and the macro runs once after the
    // template and again after the merge. The window is restored only after the hint is closed,
    // and maximised as the very last step.
    EXPECT_EQ(*vus, (QStringList{
                        s("FenAppReduction()"),
                        s("FichierOuvrir(\"") + lettre + s("\", 0, 0, 1, 1, \"secret\", \"secret\", 0, \"\", \"\")"),
                        s("FichierModèles(0, \"/opt/vora/LET101.DOT\", 0)"),
                        s("OutilsMacro(\"OuvrirMenu\", 1)"),
                        s("FenAppReduction()"),
                        s("FenAppRestauration()"),
                        s("FusionTypeDocPrincipal(0)"),
                        s("FusionOuvrirSourceDonnées(\"") + fus
                            + s("\", 0, 0, 0, 0, \"secret\", \"\", 0, \"\", \"\", \"\", \"\", \"\")"),
                        s("FusionModifDocPrincipal()"),
                        s("OutilsMacro(\"OuvrirMenu\", 1)"),
                        s("FenAppAgrandissement()"),
                    }));
    // The five are the first minimising, the opening, the template, the macro and the second
    // minimising.
    EXPECT_EQ(avantDialogue, 5) << "the hint shows after the second minimising";
    EXPECT_EQ(xLET_FichierLettre(), lettre);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Lettres, OtherModesOpenWithoutMergeAndTheNamedFileWithTheCallersPassword)
{
    word::PorteeEnregistreur word;
    std::shared_ptr<word::WordBasic> w;
    // Mode 1 still finds the letter by module and language and takes the password from the
    // settings, but attaches no template and merges nothing. The true argument keeps the window
    // minimised, so no maximising command follows.
    EXPECT_TRUE(WordOuvrirFichier(w, 1, s("LETTRE"), true, s("ignoré"), s("CLI"), s("FRA")));
    EXPECT_EQ(word->commandes,
              (QStringList{s("FenAppReduction()"),
                           s("FichierOuvrir(\"") + dossier + s("LETTRE.DOC\", 0, 0, 1, 1, \"secret\", \"secret\", 0, \"\", \"\")")}))
        << "kept minimised";
    EXPECT_FALSE(QFile::exists(dossier + s("LETTRE.FUS")));

    word->commandes.clear();
    // Mode 2 takes the path as it stands and needs neither module nor language; here the caller's
    // password is the one used, for both password arguments.
    EXPECT_TRUE(WordOuvrirFichier(w, 2, s("/ailleurs/A.DOC"), false, s("mien")));
    EXPECT_EQ(word->commandes,
              (QStringList{s("FenAppReduction()"),
                           s("FichierOuvrir(\"/ailleurs/A.DOC\", 0, 0, 1, 1, \"mien\", \"mien\", 0, \"\", \"\")"),
                           s("FenAppAgrandissement()")}));
}

TEST_P(Lettres, EachFailureShowsItsText)
{
    struct Cas {
        const char* echec; // the command that fails ("" none)
        bool resultat;
        const char* texte;
        bool agrandi; // the window maximised at the end
    };
    // The result tells whether the letter is usable, not whether all went well. Without the letter
    // nothing more is done, a template or macro failure returns false but still shows the window,
    // and a merge failure is reported with L616 while the call returns true. OutilsMacro gives
    // L615 because its first run, in the template step, already fails.
    const Cas cas[] = {
        {"FichierOuvrir", false, "L614", false},
        {"FichierModèles", false, "L615", true},
        {"OutilsMacro", false, "L615", true},
        {"FenAppRestauration", true, "L616", true},
        {"FusionTypeDocPrincipal", true, "L616", true},
        {"FusionOuvrirSourceDonnées", true, "L616", true},
        {"FusionModifDocPrincipal", true, "L616", true},
    };
    for (const Cas& c : cas) {
        // A new recorder for each case, so that neither the failing command nor the recorded list
        // carries over to the next one.
        word::PorteeEnregistreur word;
        word->echecs << s(c.echec);
        boites.clear();
        EXPECT_EQ(fusionner(), c.resultat) << c.echec;
        // The letter that cannot be opened is named.
        const QString texte = s(c.texte) == u"L614" ? s("L614\r\n") + dossier + s("LETTRE.DOC") : s(c.texte);
        EXPECT_EQ(textes(), QStringList{texte}) << c.echec;
        // The comparison yields a bool that is matched with agrandi, so the cases with false also
        // prove that the window was not maximised at the end.
        EXPECT_EQ(word->commandes.last() == s("FenAppAgrandissement()"), c.agrandi) << c.echec;
    }
}

TEST_P(Lettres, FailuresBeforeTheWordProcessorStarts)
{
    {
        // With true the recorder offers no word processor at all, which must end in L613. The
        // block removes it before the next recorder is installed.
        word::PorteeEnregistreur aucun(true);
        EXPECT_FALSE(fusionner());
        EXPECT_EQ(textes(), QStringList{s("L613")});
    }
    word::PorteeEnregistreur word;
    boites.clear();
    std::shared_ptr<word::WordBasic> w;
    // A module without a language is refused in mode 1. This message is compared as a full
    // sentence, unlike the others, which show up as their catalogue codes.
    EXPECT_FALSE(WordOuvrirFichier(w, 1, s("LETTRE"), false, {}, s("CLI")));
    EXPECT_EQ(textes(), QStringList{s("Le module et la langue sont obligatoire si le fichier est un gabarit")});
    boites.clear();
    // The merge files are prepared before the first command goes out, so a missing folder leaves
    // the word processor untouched; the empty list below confirms it.
    EXPECT_FALSE(WordOuvrirFichier(w, 0, s("LETTRE"), false, {}, s("CLI"), s("ENG"))) << "no ENG folder";
    EXPECT_EQ(textes(), QStringList{s("L623")});
    EXPECT_TRUE(word->commandes.isEmpty());
}

TEST_P(Lettres, ClosingSavesOnlyTheLetterOpenedLast)
{
    word::PorteeEnregistreur word;
    std::shared_ptr<word::WordBasic> w;
    // Opening a letter is what makes its name known to LET_FermerDocumentWord, which later
    // compares it with the name of the active document.
    ASSERT_TRUE(WordOuvrirFichier(w, 2, s("/l/A.DOC")));
    word->commandes.clear();
    word->nomFichier = s("/l/a.doc");
    LET_FermerDocumentWord();
    EXPECT_EQ(word->commandes, (QStringList{s("NomFichier()"), s("FichierEnregistrer()"), s("FichierFermer()")}))
        << "the same name in another case";

    // When the names differ, the routine stops after asking for the name: saving or closing now
    // would hit a document that the user opened himself.
    word->commandes.clear();
    word->nomFichier = s("/l/B.DOC");
    LET_FermerDocumentWord();
    EXPECT_EQ(word->commandes, QStringList{s("NomFichier()")}) << "the user went to another document";

    // With the forced name gone, the closing gets as far as the save, which is made to fail so
    // that its message can be checked.
    word->nomFichier.reset();
    word->echecs << s("FichierEnregistrer");
    LET_FermerDocumentWord();
    EXPECT_EQ(textes(), QStringList{s("L617")}) << "a letter that was not saved is reported";
}

// The letters in a real headless Writer, started once for the whole program (the back end
// keeps it) and given the documents each test opens. The letter is RTF, which Writer opens
// and saves whatever the file's extension; the template LET101.DOT is an OpenDocument
// template whose Basic module "Menus" holds OuvrirMenu, which writes a mark at the end of
// the document it runs on.
namespace {

// Plain ASCII, so the mark is found unchanged both in the text that Writer reports and in the raw
// bytes of the saved RTF file.
const char kMarque[] = "MARQUE-OUVRIRMENU";

bool ecrireModele(const QString& chemin)
{
    return vora::demo::EcrireModeleLettre(chemin, QString::fromLatin1(kMarque));
}

} // namespace

class LettresWriter : public Lettres {
protected:
    QString installation;

    void SetUp() override
    {
        // The base class goes first: it creates racine and dossier, and it sets an installation
        // path that is replaced below.
        Lettres::SetUp();
        // A skip here leaves SetUp and the test body is not run, but GoogleTest still calls
        // TearDown, which must therefore cope without Writer.
        if (QStandardPaths::findExecutable(s("soffice")).isEmpty())
            GTEST_SKIP() << "LibreOffice is not installed (scripts/packages.txt lists it)";
        installation = racine.filePath(s("inst")) + u'/';
        ASSERT_TRUE(QDir().mkpath(installation));
        ctx().RepertoireInstallation = installation;
        ecrire(dossier + s("LETTRE.DOC"), "{\\rtf1\\ansi Cher client,\\par}");
    }

    // Writer keeps running for the next tests, without the documents of this one.
    void TearDown() override
    {
        if (const std::shared_ptr<word::WordBasic> w = word::creer()) {
            QString nom;
            // NomFichier returns false once no document is open, which ends the loop.
            while (w->NomFichier(nom))
                w->FichierFermer();
        }
        Lettres::TearDown();
    }

    // ASSERT_TRUE only leaves this helper, not the test that calls it; the failure is recorded but
    // the caller goes on.
    static void ecrire(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size()) << chemin.toStdString();
    }

    // The letter as Writer holds it (empty when the back end is not Writer's).
    static QJsonObject etat(const std::shared_ptr<word::WordBasic>& w)
    {
        auto* writer = dynamic_cast<word::WriterWord*>(w.get());
        return writer ? writer->etatDocument() : QJsonObject();
    }

    // Unlike fusionner, this hands w to the caller, who can then inspect the open letter and close
    // it.
    bool ouvrirGabarit(std::shared_ptr<word::WordBasic>& w)
    {
        test::PendantAffichage ok([](rt::Form& f) { test::cliquer(static_cast<frmInfoDialogWord&>(f).cmdOk); },
                                  s("frmInfoDialogWord"));
        return WordOuvrirFichier(w, 0, s("LETTRE"), false, {}, s("CLI"), s("FRA"));
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, LettresWriter, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(LettresWriter, ATemplateLetterIsMergedAndSavedWithItsMacrosWork)
{
    // The template must be in place before the letter is opened, as SetUp leaves the installation
    // folder empty.
    ASSERT_TRUE(ecrireModele(installation + s("LET101.DOT")));
    std::shared_ptr<word::WordBasic> w;
    ASSERT_TRUE(ouvrirGabarit(w)) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    const QString lettre = dossier + s("LETTRE.DOC");
    const QJsonObject e = etat(w);
    EXPECT_EQ(e.value(s("fichier")).toString(), lettre);
    // Writer reports the template as a URL while the letter is a plain path, hence the conversion
    // on this side only.
    EXPECT_EQ(e.value(s("modele")).toString(), QUrl::fromLocalFile(installation + s("LET101.DOT")).toString());
    EXPECT_FALSE(e.value(s("source")).toString().isEmpty()) << "a merge source";
    EXPECT_EQ(e.value(s("champs")).toArray().toVariantList(),
              (QVariantList{s("Nom du client"), s("adresse"), s("Élève"), s("Ville")}))
        << "the fields of the key file";
    EXPECT_EQ(e.value(s("texte")).toString().count(s(kMarque)), 2)
        << "the macro ran after the template and after the merge";

    LET_FermerDocumentWord();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    QString nom;
    EXPECT_FALSE(w->NomFichier(nom)) << "closed";
    // The file is read from disk, not through Writer, so the mark proves that the closing really
    // saved.
    QFile f(lettre);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(kMarque)) << "saved";

    ASSERT_TRUE(WordOuvrirFichier(w, 2, lettre));
    EXPECT_EQ(etat(w).value(s("texte")).toString().count(s(kMarque)), 2) << "the saved letter reopens with the mark";
}

TEST_P(LettresWriter, EachRefusalOfWriterShowsItsText)
{
    // The name holds a space and lies outside the letter folders, so the path must arrive at
    // Writer whole and unchanged.
    const QString autre = racine.filePath(s("Autre lettre.doc"));
    ecrire(autre, "{\\rtf1\\ansi Autre\\par}");
    std::shared_ptr<word::WordBasic> w;
    ASSERT_TRUE(WordOuvrirFichier(w, 2, autre, false, s("mien")));
    EXPECT_EQ(etat(w).value(s("fichier")).toString(), autre) << "mode 2 opens the file as named";
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();

    EXPECT_FALSE(WordOuvrirFichier(w, 2, racine.filePath(s("absente.doc"))));
    EXPECT_EQ(textes(), QStringList{s("L614\r\n") + racine.filePath(s("absente.doc"))});

    boites.clear();
    EXPECT_FALSE(ouvrirGabarit(w)) << "no LET101.DOT in the installation folder";
    EXPECT_EQ(textes(), QStringList{s("L615")});
}

// Waiting for Writer with the window alive: a stand-in bridge (a shell speaking its protocol)
// sleeps before each answer and notes each of its starts in the file given to it.
namespace {

// The bridge speaks one JSON line at a time: a first line when it is ready, then one answer per
// request. One second at the start and 0.3 for each answer leave the window's timer ample time to
// fire.
const char kPontLent[] = R"(echo depart >> "$1"; sleep 1
echo '{"ok": true, "valeur": "pret"}'
while read -r demande; do sleep 0.3; echo '{"ok": true, "valeur": null}'; done)";

// This one reports a failed start and ends at once, without reading a request.
const char kPontEnPanne[] = R"(echo depart >> "$1"; sleep 1
echo '{"ok": false, "raison": "Writer absent"}')";

class LettresAttente : public EnvironnementLibrairie {
protected:
    QTemporaryDir dossier;
    std::optional<word::CommandePont> precedente;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
    }

    void TearDown() override
    {
        word::WriterWord::installerCommandePont(precedente);
        EnvironnementLibrairie::TearDown();
    }

    void pont(const char* script)
    {
        // After -c and the script, sh takes the next argument as $0 and the one after it as $1.
        // The word pont is thus only a name, and the file of starts is what the script sees as
        // "$1".
        precedente = word::WriterWord::installerCommandePont(
            word::CommandePont{s("/bin/sh"), {s("-c"), s(script), s("pont"), dossier.filePath(s("departs"))}});
    }

    // Each start of the bridge appends one line, so counting line ends counts the starts.
    int departs() const { return int(lire(dossier.filePath(s("departs"))).count('\n')); }

    QStringList textes() const
    {
        QStringList t;
        for (const auto& appel : boites.calls())
            t << appel.prompt;
        return t;
    }
};

} // namespace

TEST_F(LettresAttente, TheWindowLivesAndNothingElseReachesWriterWhileItAnswers)
{
    pont(kPontLent);
    const QString lettre = dossier.filePath(s("LETTRE.DOC"));
    ecrire(lettre, "lettre");
    rt::Form fenetre{s("frmFenetre")};
    auto* minuterie = fenetre.add<rt::Timer>(s("tmrVie"));
    fenetre.load();
    fenetre.show();
    int tics = 0;
    int16_t pointeur = 0;
    bool autreRefusee = false;
    minuterie->onTimer = [&] {
        // All ticks are counted but only the third acts. At 20 ms each it falls at about 60 ms,
        // well inside the bridge's first second, so the opening is still waiting.
        if (++tics != 3)
            return;
        pointeur = xLIB_PointeurEcran();
        // A request made from an event while one waits is refused at once, not nested.
        const std::unique_ptr<word::WordBasic> autre = word::creer();
        // Both parts matter: the second object can be created, and it is its command that is
        // refused.
        autreRefusee = autre && !autre->FenAppRestauration();
    };
    minuterie->setInterval(20);
    minuterie->setEnabled(true);

    std::shared_ptr<word::WordBasic> w;
    EXPECT_TRUE(WordOuvrirFichier(w, 2, lettre, true));
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_GE(tics, 3) << "the window's timer fired while the letter waited for Writer";
    EXPECT_EQ(pointeur, 11) << "the hourglass showed";
    EXPECT_TRUE(autreRefusee);
    EXPECT_EQ(xLIB_PointeurEcran(), 0);
    // Two objects were created, yet the bridge was started once: they share it.
    EXPECT_EQ(departs(), 1);
}

TEST_F(LettresAttente, AWriterThatCouldNotStartIsNotWaitedForAgain)
{
    pont(kPontEnPanne);
    const QString lettre = dossier.filePath(s("LETTRE.DOC"));
    // The second round must give the same message from the remembered failure; the file of starts
    // still holds one line.
    for (int essai = 1; essai <= 2; ++essai) {
        boites.clear();
        std::shared_ptr<word::WordBasic> w;
        EXPECT_FALSE(WordOuvrirFichier(w, 2, lettre, true)) << essai;
        EXPECT_EQ(textes(), QStringList{s("L613")}) << essai;
        EXPECT_EQ(departs(), 1) << "the second attempt answers without starting Writer again";
    }
    // A new run of the program tries again.
    rt::resetAll();
    // The catalogue is loaded again after the reset, as SetUp did for the first run.
    chargerCatalogueLibrairie();
    std::shared_ptr<word::WordBasic> w;
    EXPECT_FALSE(WordOuvrirFichier(w, 2, lettre, true));
    EXPECT_EQ(departs(), 2);
}
