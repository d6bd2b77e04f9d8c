// The text catalogue: binary and development files, the cache, numbers out of range or
// without text, explicit languages, substitution, captions and reopening.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "runtime/controls.h"
#include "support/catalogues.h"
#include "support/core/environnement.h"

#include <QFile>

using namespace vora;

namespace {

// Writes small text catalogues into the test's folder and checks that the library reads them back
// by number in both languages, and what it does with damaged files, bad numbers and missing texts.
// The Catalogue fixture writes a library and an application catalogue and points the context at
// them; ouvrir then opens both, after which EntLib reads the first and Entete the second. Several
// tests run once with the catalogues in memory and once from open files, emptying them with
// xLIB_ViderCatalogues before each pass. Errors are read from the recorded message boxes in
// boites.
QString s(const char* t) { return QString::fromUtf8(t); }

// A container that names itself as the tab control does.
class Onglets : public rt::Control {
public:
    Onglets(rt::Form& form, rt::Control* conteneur) : Control(form, conteneur) { setWidget(new QWidget(parentWidget())); }
    // This name, with isContainer, is all that marks the control as a tab control; depths 3 and 4
    // of the access letter test rest on it.
    QString typeName() const override { return QStringLiteral("SSTab"); }
    bool isContainer() const override { return true; }
};

class Catalogue : public EnvironnementLibrairie {
protected:
    // Both bases are paths without an extension: the language code is added to them, as in
    // VORLIB50.FRA.
    QString baseLib;
    QString baseApp;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // Library: 1 "Oui", 2 padded " Non  ", 3 empty, 4 blanks only, 5 "@1 de @2 (@3)", 6 accented.
        const std::map<int32_t, QString> fra = {
            {1, s("Oui")}, {2, s("  Non  ")}, {4, s("   ")}, {5, s("@1 de @2 (@3)")}, {6, s("Écran")}};
        const std::map<int32_t, QString> eng = {
            {1, s("Yes")}, {2, s("No")}, {4, s(" ")}, {5, s("@1 of @2 (@3)")}, {6, s("Screen")}};
        baseLib = windows.filePath(s("VORLIB50"));
        // The 6 is the number of texts declared by the file. Number 3 is not in the map, so it is
        // a valid number without a text, unlike 7, which is out of range.
        ecrire(s("VORLIB50.FRA"), test::catalogueBinaire(fra, 6));
        ecrire(s("VORLIB50.ENG"), test::catalogueBinaire(eng, 6));
        baseApp = windows.filePath(s("BATAPP50"));
        // Three texts are declared and two given, so Entete(3) is in range but empty.
        ecrire(s("BATAPP50.FRA"), test::catalogueBinaire({{1, s("Lots")}, {2, s("Gestion des lots")}}, 3));
        ecrire(s("BATAPP50.ENG"), test::catalogueBinaire({{1, s("Batches")}, {2, s("Batch management")}}, 3));
        ContexteLibrairie& c = ctx();
        c.BaseCatalogueLibrairie = baseLib;
        c.BaseCatalogueApplication = baseApp;
        c.PrefixeProduit = s("BAT");
        c.LangueUsager = s("FRA");
        // Numbers of the application texts that reopening copies into NomLogiciel and TitreLong.
        c.NoTitre = 1;
        c.NoTitreLong = 2;
    }

    // Opens both catalogues as the start-up does.
    void ouvrir(bool cache)
    {
        ContexteLibrairie& c = ctx();
        // Must be set before the two openings, which decide from it whether to load the texts into
        // memory or keep the file open.
        c.CatalogueEnMemoire = cache;
        // The opening also sets the file number it is given: -1 when the texts are held in memory,
        // a positive number when the file stays open.
        c.NbTextesApplication = xLIB_OuvrirEntete(FichierCatalogueApplication(), baseApp, c.LangueUsager, c.PrefixeProduit);
        c.NbTextesLibrairie = xLIB_OuvrirEntete(FichierCatalogueLibrairie(), baseLib, c.LangueUsager, s("VOR"));
    }
};

} // namespace

TEST_F(Catalogue, TextsByNumberWithAndWithoutCache)
{
    // A null message means that the text is found and no box may appear. Otherwise the texts tell
    // two failures apart: "Invalide" for a number outside 1 to 6, "= Vide" for one in range whose
    // text is missing or blank.
    struct Case { int32_t numero; const char* texte; const char* message; };
    const Case cases[] = {
        {1, "Oui", nullptr},
        {2, "Non", nullptr},   // trimmed
        {6, "Écran", nullptr},
        {0, "Err EntLib(0 )", "EntLib(0) Invalide"},
        {7, "Err EntLib(7 )", "EntLib(7) Invalide"},
        {-1, "Err EntLib(-1 )", "EntLib(-1) Invalide"},
        {3, "Err EntLib(3 )", "EntLib(3) = Vide"},
        {4, "Err EntLib(4 )", "EntLib(4) = Vide"},
    };
    for (const bool cache : {true, false}) {
        // Without this the second pass could still be answered from the memory filled by the
        // first.
        xLIB_ViderCatalogues();
        ouvrir(cache);
        EXPECT_EQ(ctx().NbTextesLibrairie, 6);
        EXPECT_EQ(FichierCatalogueLibrairie() == -1, cache);
        // From files, two stay open: the application's catalogue and the library's.
        EXPECT_EQ(xLIB_NbFichiersCatalogueOuverts(), cache ? 0 : 2);
        for (const Case& c : cases) {
            boites.clear();
            EXPECT_EQ(EntLib(c.numero), s(c.texte)) << c.numero << " cache " << cache;
            if (!c.message) {
                EXPECT_TRUE(boites.calls().isEmpty()) << c.numero;
                continue;
            }
            ASSERT_EQ(boites.calls().size(), 1) << c.numero;
            EXPECT_EQ(boites.calls()[0].prompt, s(c.message));
            EXPECT_EQ(boites.calls()[0].title, s("Erreur / xLIB_GestionEntete"));
            EXPECT_EQ(boites.calls()[0].buttons, 0);
        }
        EXPECT_EQ(Entete(2), s("Gestion des lots"));
        EXPECT_EQ(Entete(3), s("Err Entete(3 )"));
    }
}

TEST_F(Catalogue, ExplicitLanguage)
{
    for (const bool cache : {true, false}) {
        xLIB_ViderCatalogues();
        // The English library catalogue is cut to 2 texts while the French one keeps 6, so number
        // 5 is valid in one language and out of range in the other.
        ecrire(s("VORLIB50.ENG"), test::catalogueBinaire({{1, s("Yes")}, {2, s("No")}}, 2));
        ouvrir(cache);
        EXPECT_EQ(EntLib(1, s("ENG")), s("Yes"));
        EXPECT_EQ(Entete(1, s("ENG")), s("Batches"));
        EXPECT_EQ(EntLib(1), s("Oui"));   // the user's language is untouched
        // The count is the English catalogue's own.
        EXPECT_EQ(EntLib(5, s("ENG")), s("Err EntLib(ENG)(5 )"));
        EXPECT_EQ(boites.calls().last().prompt, s("EntLib(ENG)(5) Invalide"));
        // Files opened for one call are closed again.
        EXPECT_EQ(xLIB_NbFichiersCatalogueOuverts(), cache ? 0 : 2);
        // Two catalogues in two languages make 4 entries in memory; reading from files leaves
        // none.
        EXPECT_EQ(NbCataloguesEnMemoire(), cache ? 4 : 0);
    }
    // Cached: no file is opened again, so the file may even be gone.
    QFile::remove(baseLib + s(".ENG"));
    xLIB_ViderCatalogues();
    ecrire(s("VORLIB50.ENG"), test::catalogueBinaire({{1, s("Yes")}}, 1));
    ouvrir(true);
    // This first reading loads the English texts; the same call after the file is removed must
    // then be answered from memory.
    EXPECT_EQ(EntLib(1, s("ENG")), s("Yes"));
    QFile::remove(baseLib + s(".ENG"));
    boites.clear();
    EXPECT_EQ(EntLib(1, s("ENG")), s("Yes"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Catalogue, InvalidLanguageGivesEmptyText)
{
    ouvrir(true);
    // Small letters, an unknown code and a code of two letters. Text 1 exists, so the language
    // alone is refused, and the result is empty instead of the "Err EntLib" text given for a bad
    // number.
    for (const char* langue : {"fra", "ESP", "EN"}) {
        boites.clear();
        EXPECT_EQ(EntLib(1, s(langue)), QString()) << langue;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt,
                  s("EntLib( ) : Paramètre invalide / Invalid parameter : LangueEnt [") + s(langue) + s("]"));
        EXPECT_EQ(boites.calls()[0].title, s("Erreur / Error ( LIBUT110 )"));
    }
    boites.clear();
    EXPECT_EQ(Entete(1, s("fra")), QString());
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("Entete( ) : Paramètre invalide")));
}

TEST_F(Catalogue, MissingFileEndsTheProgram)
{
    ctx().CatalogueEnMemoire = true;
    int32_t fichier = 0;
    // The end of the program reaches the test as an exception, after the message box has been
    // recorded.
    EXPECT_THROW(xLIB_OuvrirEntete(fichier, windows.filePath(s("ABSENT")), s("FRA"), s("VOR")), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("xLIB_OuvrirEntete : Invalid file name / Nom de fichier invalide\r\n\r\n") +
                                            windows.filePath(s("ABSENT.FRA")));
    EXPECT_EQ(boites.calls()[0].title, s("Erreur / Error ( LIBUT110 )"));

    // An explicit language whose catalogue is missing ends it too.
    xLIB_ReinitialiserFin();
    // The opening itself succeeds, as it needs just the French files; the English one is first
    // looked for by the EntLib call below.
    ouvrir(true);
    QFile::remove(baseLib + s(".ENG"));
    EXPECT_THROW(EntLib(1, s("ENG")), rt::ProgramEnded);
}

TEST_F(Catalogue, FilesThatCannotBeTrusted)
{
    // The four bytes of an integer as the catalogue stores it, for overwriting a field in place.
    auto entier = [](int32_t v) { QByteArray b; test::ajouterEntier(b, v); return b; };
    // Layout the changes below rely on: a 4-byte count, then 8 bytes for each text, its position
    // and its length, then the texts themselves. Text 2 therefore has its position at byte 4 + 8 =
    // 12 and its length at byte 16.
    const QByteArray bon = test::catalogueBinaire({{1, s("Un")}, {2, s("Deux")}, {3, s("Trois")}}, 3);
    struct Case { const char* nom; QByteArray octets; bool ouvre; std::vector<const char*> textes; };
    QByteArray positionHors = bon;
    positionHors.replace(4 + 8, 4, entier(5000));             // text 2 far past the end
    QByteArray longueurHors = bon;
    // The largest 32-bit value: added to a positive position in 32 bits it would overflow, so a
    // plain test of position plus length against the file size could be fooled.
    longueurHors.replace(4 + 8 + 4, 4, entier(0x7FFFFFFF));   // text 2 longer than the file
    QByteArray positionNegative = bon;
    positionNegative.replace(4 + 8, 4, entier(-40));
    QByteArray blocCoupe = bon;
    // "Trois" is the last text of the file, so the two bytes removed come from it and the first
    // two texts stay whole.
    blocCoupe.chop(2);                                        // "Trois" cut short
    // Damage to the count or the index makes the opening end the program; damage to one text costs
    // that text alone. A count of 400, for instance, calls for 400 x 8 = 3200 bytes of index, far
    // more than the file holds.
    const Case cases[] = {
        {"sound", bon, true, {"Un", "Deux", "Trois"}},
        {"empty", QByteArray(), false, {}},
        {"short count", QByteArray("\x03\x00", 2), false, {}},
        {"count 0", entier(0), false, {}},
        {"negative count", entier(-3) + bon.mid(4), false, {}},
        {"index past the end", entier(400) + bon.mid(4), false, {}},
        {"huge count", entier(0x7FFFFFFF) + bon.mid(4), false, {}},
        {"position past the end", positionHors, true, {"Un", nullptr, "Trois"}},
        {"length past the end", longueurHors, true, {"Un", nullptr, "Trois"}},
        {"negative position", positionNegative, true, {"Un", nullptr, "Trois"}},
        {"block cut short", blocCoupe, true, {"Un", "Deux", nullptr}},
    };
    for (const Case& c : cases) {
        for (const bool cache : {true, false}) {
            xLIB_ViderCatalogues();
            // Several cases end the program, so the mark of an earlier end is cleared before each
            // opening.
            xLIB_ReinitialiserFin();
            boites.clear();
            ctx().CatalogueEnMemoire = cache;
            ecrire(s("FUZZ.FRA"), c.octets);
            int32_t fichier = 0;
            if (!c.ouvre) {
                EXPECT_THROW(xLIB_OuvrirEntete(fichier, windows.filePath(s("FUZZ")), s("FRA"), s("VOR")), rt::ProgramEnded)
                    << c.nom;
                continue;
            }
            const int32_t n = xLIB_OuvrirEntete(fichier, windows.filePath(s("FUZZ")), s("FRA"), s("VOR"));
            ASSERT_EQ(n, 3) << c.nom;
            for (int32_t k = 1; k <= 3; ++k) {
                const char* attendu = c.textes[k - 1];
                // fichier is passed on as the opening left it, so the same call reads from memory
                // in one pass and from the file in the other. A null expected text becomes "Err
                // EntLib(2 )" for text 2.
                const QString lu = xLIB_GestionEntete(fichier, k, n, s("EntLib"), s("FRA"));
                EXPECT_EQ(lu, attendu ? s(attendu) : s("Err EntLib(") + QString::number(k) + s(" )"))
                    << c.nom << " text " << k << " cache " << cache;
            }
        }
    }
}

TEST_F(Catalogue, Substitution)
{
    struct Case { const char* v1; const char* v2; const char* v3; const char* attendu; };
    const Case cases[] = {
        {"A", "B", "C", "A de B (C)"},
        {"A", "", "C", "A de @2 (@3)"},   // an empty second value stops the chain
        {"A", "B", "", "A de B (@3)"},
        {"@2", "x", "", "x de x (@3)"},    // no restart: a value is inserted once
    };
    // Values go in one after the other over the whole text. With "@2" as the first value the text
    // becomes "@2 de @2 (@3)", and the second value then replaces both marks: "x de x (@3)".
    for (const Case& c : cases)
        EXPECT_EQ(xLIB_SubstituerParametres(s("@1 de @2 (@3)"), s(c.v1), s(c.v2), s(c.v3)), s(c.attendu)) << c.v1 << c.v2 << c.v3;
    EXPECT_EQ(xLIB_SubstituerParametres(QString(), s("A"), s("B"), s("C")), QString());

    ouvrir(true);
    EXPECT_EQ(EntLib(5, QString(), s("3"), s("7"), s("fin")), s("3 de 7 (fin)"));
    EXPECT_EQ(EntLib(5, s("ENG"), s("3"), s("7")), s("3 of 7 (@3)"));
    EXPECT_EQ(EntLib(5, QString(), QString(), s("7")), s("@1 de @2 (@3)"));   // no first value: none is replaced
    EXPECT_TRUE(boites.calls().isEmpty());   // no warning outside development mode
}

TEST_F(Catalogue, CachedCataloguesUpTo21ThenReadFromTheFile)
{
    ctx().CatalogueEnMemoire = true;
    // The same file is opened under 21 prefixes, 101 to 121, and each takes its own entry: the
    // prefix is part of what identifies a catalogue in memory.
    for (int i = 1; i <= 21; ++i) {
        int32_t fichier = 0;
        EXPECT_EQ(xLIB_OuvrirEntete(fichier, baseLib, s("FRA"), QString::number(100 + i)), 6);
        EXPECT_EQ(fichier, -1);
    }
    EXPECT_EQ(NbCataloguesEnMemoire(), 21);
    int32_t fichier = 0;
    // The 22nd catalogue finds no room: it is still usable, but through an open file, which the
    // caller has to close with xLIB_FermerEntete.
    EXPECT_EQ(xLIB_OuvrirEntete(fichier, baseApp, s("FRA"), s("BAT")), 3);
    EXPECT_EQ(NbCataloguesEnMemoire(), 21);
    EXPECT_GT(fichier, 0);
    EXPECT_EQ(xLIB_GestionEntete(fichier, 1, 3, s("Entete")), s("Lots"));
    // The 21 cached pairs answer from memory, the files being gone.
    QFile::remove(baseLib + s(".FRA"));
    int32_t autre = 0;
    EXPECT_EQ(xLIB_OuvrirEntete(autre, baseLib, s("FRA"), s("121")), 6);
    // A catalogue already in memory leaves the file number as it was passed, here 0; only its
    // first loading sets it to -1.
    EXPECT_EQ(autre, 0);
    xLIB_FermerEntete(fichier);
    EXPECT_EQ(fichier, 0);
    EXPECT_EQ(xLIB_NbFichiersCatalogueOuverts(), 0);
}

TEST_F(Catalogue, DevelopmentRecordFiles)
{
    QTemporaryDir dev;
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nRepertoireCataloguesDeveloppement=" + dev.path().toUtf8() + "\r\n");
    // One record holds a text in both languages, so a single .ENT file replaces the .FRA and .ENG
    // pair. Number 3 is left out to give an empty record.
    QByteArray records = test::enregistrementsDev(
        {{1, {s("Oui"), s("Yes")}}, {2, {s("  Entrée  "), s("Entry")}}, {4, {s("@1 et @2"), s("@1 and @2")}}}, 4);
    // A record is 160 bytes, 80 for each language: 100 more bytes are 0.625 of a record, holding a
    // whole French field and 20 bytes of the English one.
    records += QByteArray(100, 'x');   // 4.625 records: the count rounds to 5
    ecrire(dev.filePath(s("VORLIB50.ENT")), records);
    ecrire(dev.filePath(s("BATAPP50.ENT")), test::enregistrementsDev({{1, {s("Lots"), s("Batches")}}}, 1));
    // Set before the opening, since it makes the library look for record files in the configured
    // folder instead of the catalogues in the base's own folder.
    ctx().ModeDeveloppement = true;
    ouvrir(true);
    // Just the last part of the path is kept, even after backslashes, and joined to the
    // development folder.
    EXPECT_EQ(xLIB_CheminEnregistrementsDev(s("c:\\Ailleurs\\VORLIB50")), dev.path() + s("/VORLIB50.ENT"));
    EXPECT_EQ(ctx().NbTextesLibrairie, 5);
    EXPECT_GT(FichierCatalogueLibrairie(), 0);   // the record file stays open
    EXPECT_EQ(EntLib(1), s("Oui"));
    EXPECT_EQ(EntLib(2), s("Entrée"));
    EXPECT_EQ(EntLib(2, s("ENG")), s("Entry"));
    EXPECT_EQ(Entete(1, s("ENG")), s("Batches"));
    EXPECT_EQ(EntLib(5), QString(80, u'x'));   // the partial record: its French field is whole
    EXPECT_EQ(EntLib(3), s("Err EntLib(3 )"));
    EXPECT_EQ(EntLib(6), s("Err EntLib(6 )"));
    EXPECT_EQ(xLIB_NbFichiersCatalogueOuverts(), 2);

    // A text left with markers warns the programmer and is returned all the same.
    boites.clear();
    // One value for two marks: @1 becomes A and @2 stays, which is what sets off the message
    // below.
    EXPECT_EQ(EntLib(4, QString(), s("A")), s("A et @2"));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("EntLib(4 ) non-substitué"));

    // A missing record file ends the program with its path.
    boites.clear();
    QFile::remove(dev.filePath(s("VORLIB50.ENT")));
    int32_t fichier = 0;
    EXPECT_THROW(xLIB_OuvrirEntete(fichier, baseLib, s("FRA"), s("VOR")), rt::ProgramEnded);
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(dev.path() + s("/VORLIB50.ENT")));
}

TEST_F(Catalogue, CaptionConversion)
{
    ouvrir(true);
    // garder keeps accents; when false, "Écran" becomes "Ecran" and "élan" becomes "Elan", even if
    // the caption holds no number.
    struct Case { const char* caption; bool garder; const char* attendu; };
    // "(n)" takes an application text and "(Ln)" a library text, and words on one side of the
    // parentheses are dropped. With words on both sides, a small l, number 0 or a number too large
    // for 32 bits, the caption is returned unchanged.
    const Case cases[] = {
        {"(L1)", true, "Oui"},
        {"(L6)", true, "Écran"},
        {"(L6)", false, "Ecran"},
        {"(1)", true, "Lots"},
        {"Titre (2)", true, "Gestion des lots"},
        {"(2) de trop", true, "Gestion des lots"},
        {"(ABC)", true, "(ABC)"},
        {"(0)", true, "(0)"},
        {"(L0)", true, "(L0)"},
        {"(l1)", true, "(l1)"},
        {"(L)", true, "(L)"},
        {"Sans parenthèses", true, "Sans parenthèses"},
        {"(ouvert", true, "(ouvert"},
        {"Mot (1) mot", true, "Mot (1) mot"},
        {")1(", true, ")1("},
        {"(99999999999)", true, "(99999999999)"},
        {"élan", false, "Elan"},
        {"élan", true, "élan"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xLIB_ConvCaption(s(c.caption), c.garder), s(c.attendu)) << c.caption;
    // Captions that hold no usable number must pass in silence, although EntLib(0) called directly
    // shows a message.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Catalogue, ReopeningAfterAChangeOfLanguage)
{
    for (const bool cache : {true, false}) {
        xLIB_ViderCatalogues();
        ctx().LangueUsager = s("FRA");
        ouvrir(cache);
        // Set to the French title first, so that the change to "Batches" can come from the
        // reopening alone.
        ctx().NomLogiciel = Entete(1);
        EXPECT_EQ(EntLib(1), s("Oui"));
        // The language changes before the call because LIB_RouvrirEntete takes no language and
        // reads it from the context.
        ctx().LangueUsager = s("ENG");
        LIB_RouvrirEntete();
        EXPECT_EQ(EntLib(1), s("Yes")) << cache;
        EXPECT_EQ(ctx().NomLogiciel, s("Batches"));
        EXPECT_EQ(ctx().TitreLong, s("Batch management"));
        EXPECT_EQ(NbCataloguesEnMemoire(), cache ? 4 : 0);   // entries already loaded stay
        // Still two without the cache: the French files must be closed when the English ones are
        // opened.
        EXPECT_EQ(xLIB_NbFichiersCatalogueOuverts(), cache ? 0 : 2);
    }
}

TEST_F(Catalogue, ReopeningFromAnotherSoftwaresBase)
{
    const QString autre = windows.filePath(s("PAYWIN50"));
    ecrire(s("PAYWIN50.FRA"), test::catalogueBinaire({{1, s("Paie")}}, 1));
    ouvrir(true);
    // Changed before reopening, since catalogues in memory are told apart by their prefix.
    ctx().PrefixeProduit = s("PAY");
    LIB_RouvrirEntete(autre);
    EXPECT_EQ(ctx().NbTextesApplication, 1);
    EXPECT_EQ(Entete(1), s("Paie"));
    // The base passed to the reopening serves that call alone and does not replace the one in the
    // context.
    EXPECT_EQ(ctx().BaseCatalogueApplication, baseApp);
    ctx().PrefixeProduit = s("BAT");
    LIB_RouvrirEntete(baseApp);
    EXPECT_EQ(Entete(2), s("Gestion des lots"));

    // Without the cache and without an open file nothing happens.
    xLIB_ViderCatalogues();
    ctx().CatalogueEnMemoire = false;
    // Set to 0 so that a reopening that did take place would show, as it would bring the count to
    // 1.
    ctx().NbTextesApplication = 0;
    LIB_RouvrirEntete(autre);
    EXPECT_EQ(ctx().NbTextesApplication, 0);
    EXPECT_EQ(xLIB_NbFichiersCatalogueOuverts(), 0);
}

TEST_F(Catalogue, CaptionTranslationPutsAccessLettersByDepth)
{
    ouvrir(true);
    // depth 0: on the form; 1: in a frame on the form; 2: in a frame inside that frame;
    // 3: directly in a tab control on the form; 4: in a frame on that tab control.
    struct Case { const char* caption; int profondeur; bool acces; const char* attendu; };
    // Summary of the rule: a letter is added at depths 0 and 1, or deeper when the caption already
    // held "&", and only if acces is true. A leading "-&" is removed and refuses the letter at any
    // depth tried. The first character must be a plain letter, so a digit, a dot or an accented
    // capital gets none.
    const Case cases[] = {
        {"(1)", 0, true, "&Lots"},
        {"(1)", 1, true, "&Lots"},
        {"(1)", 2, true, "Lots"},
        {"(1)", 3, true, "Lots"},
        {"(1)", 4, true, "Lots"},
        {"&(1)", 3, true, "&Lots"},           // a caption that held "&" gets one at any depth
        {"Quitter", 3, false, "Quitter"},
        {"(1)", 0, false, "Lots"},
        {"(L2)", 1, true, "&Non"},
        {"Quitter", 0, true, "&Quitter"},
        {"-&(1)", 0, true, "Lots"},
        {"-&Quitter", 1, true, "Quitter"},
        {"&Fermer", 2, true, "&Fermer"},      // its own "&" is kept, none added
        {"Fe&rmer", 0, true, "Fe&rmer"},
        {"(L6)", 0, true, "Écran"},            // no access letter before an accented letter
        {"1 fois", 0, true, "1 fois"},
        {"...", 0, true, "..."},
        {"", 0, true, ""},
    };
    rt::Form form(s("frmCaptions"));
    auto* cadre = form.add<rt::Frame>(s("fraA"));
    auto* interieur = form.add<rt::Frame>(s("fraB"), -1, cadre);
    auto* onglets = form.add<Onglets>(s("tabA"));
    auto* page = form.add<rt::Frame>(s("fraC"), -1, onglets);
    // Stops the test if the tab control refused the frame, since a null container would put the
    // depth 4 buttons on the form instead.
    ASSERT_NE(page, nullptr);
    // Indexed by profondeur, so the order must follow the depths listed above; null stands for the
    // form itself.
    rt::Control* conteneurs[] = {nullptr, cadre, interieur, onglets, page};
    int16_t index = 0;
    for (const Case& c : cases) {
        // The buttons share one name, so each needs its own index.
        auto* bouton = form.add<rt::CommandButton>(s("cmd"), index++, conteneurs[c.profondeur]);
        ASSERT_NE(bouton, nullptr);
        bouton->setCaption(s(c.caption));
        xLIB_TraduireCaption(*bouton, c.acces);
        EXPECT_EQ(bouton->caption(), s(c.attendu)) << c.caption << " depth " << c.profondeur;
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Catalogue, CaptionTranslationCoversEveryCaptionedKind)
{
    ouvrir(true);
    rt::Form form(s("frmKinds"));
    auto* cadre = form.add<rt::Frame>(s("fraA"));
    auto* etiquette = form.add<rt::Label>(s("lblA"));
    auto* case_ = form.add<rt::CheckBox>(s("chkA"), -1, cadre);
    auto* option = form.add<rt::OptionButton>(s("optA"));
    auto* menu = form.add<rt::Menu>(s("mnuA"));
    auto* texte = form.add<rt::TextBox>(s("txtA"));
    cadre->setCaption(s("(2)"));
    etiquette->setCaption(s("(L1)"));
    case_->setCaption(s("(1)"));
    option->setCaption(s("(L2)"));
    menu->setCaption(s("(1)"));
    texte->setText(s("(1)"));
    // Goes through every control of the form, the text box included, to show that a control
    // without a caption is left alone. With false, no access letter is added.
    for (rt::Control* c : form.controls())
        xLIB_TraduireCaption(*c, false);
    EXPECT_EQ(cadre->caption(), s("Gestion des lots"));
    EXPECT_EQ(etiquette->caption(), s("Oui"));
    EXPECT_EQ(case_->caption(), s("Lots"));
    EXPECT_EQ(option->caption(), s("Non"));
    EXPECT_EQ(menu->caption(), s("Lots"));
    EXPECT_EQ(texte->text(), s("(1)")) << "a text box has no caption";
    // A second translation of a caption already turned into text: "Lots" holds no number and
    // stays, and gains just the "&", as the check box lies in a frame directly on the form.
    xLIB_TraduireCaption(*case_, true);
    EXPECT_EQ(case_->caption(), s("&Lots"));
}
