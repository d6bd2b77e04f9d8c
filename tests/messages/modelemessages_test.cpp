// The message list's lists without the screen: views, groups, sorts and the log file.
#include "core/fin.h"
#include "grids/clsTri.h"
#include "messages/modeleMessages.h"
#include "datagrid/datagrid.h"
#include "runtime/clock.h"
#include "runtime/form.h"
#include "runtime/msgbox.h"
#include "support/core/environnement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

using namespace vora;

namespace {

// Separates the titles handed to LoadForm and ends each field in a group key. As a string of its
// own it asks for one untitled view, whereas an empty string asks for none.
const QChar kNul(0);

// Drives ModeleMessages with no form behind it. The calls go in a fixed order: LoadForm makes the
// views, AjouterCol and AjouterTri shape the current one, InitChamp fills the pending fields,
// AjouterLigne turns them into a grid row and a log line, and UnloadForm deletes the log. The
// tests then read the views, the grid's model, the recorded boxes and the log file.
class ListesMessages : public EnvironnementLibrairie {
protected:
    // Declared before the model, so it is destroyed after it: the folder still exists for as long
    // as the model may hold a log there.
    QTemporaryDir temp;
    // Freezes the time that goes into the log's name: 31 January 2024 at 14:23:05 gives
    // 20240131_142305, which nomLog relies on.
    rt::ClockScope<rt::FakeClock> horloge{QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5))};
    ModeleMessages m;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // The model is already constructed at this point, but the log's folder is chosen at
        // LoadForm, so setting TMPDIR here is early enough.
        fixer("TMPDIR", temp.path().toUtf8());
        chargerCatalogueLibrairie();
    }
    void TearDown() override
    {
        // Runs before the base class takes its environment down. Several tests have already
        // unloaded the model, or never loaded it, so a repeated UnloadForm has to stay harmless.
        m.UnloadForm();
        EnvironnementLibrairie::TearDown();
    }

    // The number is not padded: 1 gives "_1.LOG", not "_01.LOG".
    QString nomLog(int n) const
    {
        return temp.path() + QStringLiteral("/FRMMESSAGES_20240131_142305_") + QString::number(n) +
               QStringLiteral(".LOG");
    }
    // Two substitution fields (CIE, AN) and a text column; one sort on the groups.
    void listeDeGroupes()
    {
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // with an incomplete list.
        ASSERT_TRUE(m.LoadForm(10));
        m.AjouterCol(QStringLiteral("CIE"), 3, QStringLiteral("Cie"), 1, QString(), true);
        m.AjouterCol(QStringLiteral("AN"), 4, QStringLiteral("Année"), 1, QString(), true);
        m.AjouterCol(QStringLiteral("TEXTE"), 10, QStringLiteral("Texte"));
        m.AjouterTri();
        // The third line's " A " must fall into the first line's group once its blanks are
        // dropped, so these three lines make two groups, with "deux" alone in the second.
        const char* lignes[][3] = {{"A", "1", "un"}, {"B", "1", "deux"}, {" A ", "1", "trois"}};
        for (const auto& l : lignes) {
            m.InitChamp(QStringLiteral("CIE"), QString::fromUtf8(l[0]));
            m.InitChamp(QStringLiteral("AN"), QString::fromUtf8(l[1]));
            m.InitChamp(QStringLiteral("TEXTE"), QString::fromUtf8(l[2]));
            m.AjouterLigne();
        }
    }
};

TEST_F(ListesMessages, ViewsFromTheTitles)
{
    struct Cas {
        std::optional<QString> titres;
        QStringList attendus;
    };
    const QString n(kNul);
    // The last title may or may not end with the separator: both forms of "Un" and "Deux" give two
    // views, and the blanks around " Deux " are dropped.
    const Cas cas[] = {
        {std::nullopt, {QString()}},
        {QStringLiteral("Un") + n + QStringLiteral("Deux") + n, {QStringLiteral("Un"), QStringLiteral("Deux")}},
        {QStringLiteral("Un") + n + QStringLiteral(" Deux "), {QStringLiteral("Un"), QStringLiteral("Deux")}},
        {QString(), {}},
    };
    for (const Cas& c : cas) {
        ModeleMessages mm;
        // With no titles at all LoadForm uses its own default, which gives one untitled view. That
        // differs from passing an empty string, which gives no view.
        c.titres ? mm.LoadForm(80, *c.titres) : mm.LoadForm();
        // Must stop the test on a mismatch, because the loop below indexes the expected titles by
        // view number.
        ASSERT_EQ(mm.NbVues(), c.attendus.size());
        for (int16_t k = 0; k < mm.NbVues(); ++k)
            EXPECT_EQ(mm.vue(k).Titre, c.attendus.at(k));
        if (mm.NbVues() > 0) {
            // Loading leaves the last view current, so with two views it is number 1. A test that
            // wants to fill the first one has to select it.
            EXPECT_EQ(mm.VueCourante(), mm.NbVues() - 1);
        } else {
            // Nothing to work on: the current view's members do nothing.
            mm.AjouterCol(QStringLiteral("A"), 1);
            mm.AjouterTri();
            mm.InitChamp(QStringLiteral("A"), QStringLiteral("x"));
            mm.AjouterLigne();
            EXPECT_EQ(mm.DescriptionChamp(QStringLiteral("A"), QStringLiteral("x")), "x");
        }
        mm.UnloadForm();
    }
}

TEST_F(ListesMessages, BuiltInColumns)
{
    ASSERT_TRUE(m.LoadForm(80));
    ASSERT_EQ(m.vue().Colonnes.size(), 2u);
    EXPECT_EQ(m.vue().Colonnes[0].NomChamp, "MESSAGE");
    EXPECT_EQ(m.vue().Colonnes[0].NomEntete, "L1783");
    EXPECT_EQ(m.vue().Colonnes[0].LongChamp, 80);
    EXPECT_EQ(m.vue().Colonnes[1].NomEntete, "no.subst");
    EXPECT_FALSE(m.vue().Colonnes[1].Visible);
    m.AjouterTri();
    // A sort asked for without fields is the one on the group number, and it takes that column's
    // heading even though the column is hidden.
    EXPECT_EQ(m.vue().Tris.at(0).Titre, "no.subst");

    // Without MESSAGE, NO_SUBST is column 0, handed last and never displayed first.
    ModeleMessages sans;
    // A message width of 0 leaves out the MESSAGE column, so NO_SUBST moves from index 1 to index
    // 0. Other tests here use this to get the smallest list.
    ASSERT_TRUE(sans.LoadForm(0));
    sans.AjouterCol(QStringLiteral("A"), 5);
    sans.AjouterTri(QStringLiteral("A"));
    const auto& modele = sans.vue().Browser->Modele();
    EXPECT_EQ(modele.Tri(0)->NomCol(0), "A");
    EXPECT_EQ(modele.Colonne(static_cast<int16_t>(modele.NbColonne() - 1))->NomChamp, "NO_SUBST");
    sans.UnloadForm();
}

TEST_F(ListesMessages, GroupKeysOfTheLines)
{
    listeDeGroupes();
    const auto& v = m.vue();
    ASSERT_EQ(v.Groupes.size(), 2u);
    // The key is each substitution field's trimmed value followed by a NUL. The NUL keeps
    // neighbouring fields apart: without it, "A" then "11" and "A1" then "1" would give the same
    // key.
    EXPECT_EQ(v.Groupes[0].Cle, QStringLiteral("A") + kNul + QStringLiteral("1") + kNul);
    EXPECT_EQ(v.Groupes[1].Cle, QStringLiteral("B") + kNul + QStringLiteral("1") + kNul);
    EXPECT_EQ(v.Groupes[0].Lignes.size(), 2);
    // Measured on the trimmed values: " A " counts for 1 and not 3.
    EXPECT_EQ(v.ChampsSubst[0].LongueurMax, 1);
    const auto& brs = *v.Browser;
    ASSERT_EQ(brs.NbRow(), 3);
    // Sorted on the group number: the lines of group 0 before the line of group 1.
    QStringList groupes;
    for (int32_t r = 0; r < 3; ++r)
        groupes << brs.GetChamp(r, QStringLiteral("NO_SUBST"));
    EXPECT_EQ(groupes, (QStringList{"0", "0", "1"}));
    // Rows are read in sorted order. "deux" was added second but belongs to group 1, so it comes
    // after both lines of group 0.
    EXPECT_EQ(brs.GetChamp(2, QStringLiteral("TEXTE")), "deux");
}

TEST_F(ListesMessages, DisplayOrderAndSortTitles)
{
    ASSERT_TRUE(m.LoadForm(20));
    m.AjouterCol(QStringLiteral("CIE"), 3, QStringLiteral("Cie"), 1, QString(), true);
    m.AjouterCol(QStringLiteral("DATE"), 8, QStringLiteral("Date"), 5);
    m.AjouterCol(QStringLiteral("NO"), 5, QStringLiteral("Numéro"), 2);
    m.AjouterTri(QStringLiteral("CIE, NO"), QStringLiteral("NO"));
    m.AjouterTri(QStringLiteral("CIE"));   // only a substitution field: dropped silently
    m.AjouterTri(QStringLiteral("DATE"));
    const auto& v = m.vue();
    // Three sorts were asked for and two are kept, so the one on DATE is at index 1.
    ASSERT_EQ(v.Tris.size(), 2u);
    // The short title leaves out CIE because it is a substitution field; the complete title keeps
    // both headings.
    EXPECT_EQ(v.Tris[0].Titre, "Numéro");
    EXPECT_EQ(v.Tris[0].TitreComplet, "Cie, Numéro");
    EXPECT_EQ(v.Tris[1].Titre, "Date");
    const auto& modele = v.Browser->Modele();
    ASSERT_EQ(modele.NbTri(), 2);
    QStringList ordre;
    // Stops at the first empty name, which is what NomCol gives past the sort's last column.
    for (int16_t k = 0; !modele.Tri(0)->NomCol(k).isEmpty(); ++k)
        ordre << modele.Tri(0)->NomCol(k);
    // The grid puts the hidden and substitution columns after the order it was given.
    EXPECT_EQ(ordre.mid(0, 3), (QStringList{"NO", "DATE", "MESSAGE"}));
    // The grid's last column is MESSAGE.
    EXPECT_EQ(modele.Colonne(static_cast<int16_t>(modele.NbColonne() - 1))->NomChamp, "MESSAGE");
}

TEST_F(ListesMessages, NoSortAfterAFirstOneWithoutTitle)
{
    ASSERT_TRUE(m.LoadForm(0));
    // The heading is passed as an empty string, so a sort on this substitution field alone has no
    // title to show. Being the first sort it is still accepted, and it then blocks any further
    // one.
    m.AjouterCol(QStringLiteral("CIE"), 3, QString(), 1, QString(), true);
    m.AjouterCol(QStringLiteral("X"), 3);
    m.AjouterTri(QStringLiteral("CIE"));
    // Forgets earlier boxes, so that the count below covers the refused sort alone.
    boites.clear();
    m.AjouterTri(QStringLiteral("X"));
    EXPECT_EQ(m.vue().Tris.size(), 1u);
    EXPECT_EQ(m.vue().Browser->Modele().NbTri(), 1);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith("Puisqu'il n'y a pas de champs"));
}

TEST_F(ListesMessages, DescriptionsAndTheirLength)
{
    ASSERT_TRUE(m.LoadForm(0));
    m.AjouterCol(QStringLiteral("CODE"), 5);
    m.AjouterTri(QStringLiteral("CODE"));
    m.setDescriptionChamp(QStringLiteral("CODE"), QStringLiteral(" X "), QStringLiteral(" Neuf car. "));
    const auto& code = m.vue().Colonnes.at(1);   // after NO_SUBST
    ASSERT_EQ(code.Descriptions.size(), 1);
    EXPECT_EQ(code.Descriptions.at(0).size(), 11);
    // "X - Neuf car." has 13 characters, so the description has widened the column beyond the 5 it
    // was declared with.
    EXPECT_EQ(code.LongChamp, 13);
    // The code is compared without its surrounding blanks, both when the description is set and
    // when it is looked up. A value with no description, or a column that does not exist, gives
    // the value back unchanged.
    EXPECT_EQ(m.DescriptionChamp(QStringLiteral("CODE"), QStringLiteral("X  ")), "X - Neuf car.");
    EXPECT_EQ(m.DescriptionChamp(QStringLiteral("CODE"), QStringLiteral("Y")), "Y");
    EXPECT_EQ(m.DescriptionChamp(QStringLiteral("AUTRE"), QStringLiteral(" X")), " X");
    for (const char* valeur : {"  X  ", "  Y  "}) {
        m.InitChamp(QStringLiteral("CODE"), QString::fromLatin1(valeur));
        m.AjouterLigne();
    }
    // Sorted on CODE: the blanks come first.
    EXPECT_EQ(m.vue().Browser->GetChamp(0, QStringLiteral("CODE")), "  Y");
    EXPECT_EQ(m.vue().Browser->GetChamp(1, QStringLiteral("CODE")), "X - Neuf car.");
}

TEST_F(ListesMessages, TheLogByteForByte)
{
    ASSERT_TRUE(m.LoadForm(10, QStringLiteral("Un") + kNul + QStringLiteral("Deux") + kNul));
    const QString chemin = m.Journal().Chemin();
    // Nothing here fixes the number in the name, so the two ends are checked separately.
    EXPECT_TRUE(chemin.startsWith(temp.path() + QStringLiteral("/FRMMESSAGES_20240131_142305_")));
    EXPECT_TRUE(chemin.endsWith(QStringLiteral(".LOG")));
    // LoadForm left view 1 current. The log's header comes from the first view written to, so the
    // order of the two views matters for the bytes expected below.
    m.setVueCourante(0);
    m.AjouterCol(QStringLiteral("CIE"), 3, QStringLiteral("Cié"), 1, QString(), true);
    m.AjouterTri();
    m.InitChamp(QStringLiteral("MESSAGE"), QStringLiteral("Première  "));
    m.InitChamp(QStringLiteral("CIE"), QStringLiteral("A"));
    m.AjouterLigne();
    m.AjouterLigne();   // the fields repeat
    m.setVueCourante(1);
    m.AjouterTri();
    m.InitChamp(QStringLiteral("MESSAGE"), QStringLiteral("Autre vue"));
    m.AjouterLigne();

    // Read while the list is still loaded, so each line must already have reached the file when
    // AjouterLigne returns.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header appears once, with the first view's headings; the second view's line follows
    // without one. Accented letters take one byte each (é is E9), trailing blanks are dropped,
    // each value is followed by "~" and each line ends with CR LF. When editing these literals,
    // note that a hex escape also swallows any hex digit that follows it.
    EXPECT_EQ(f.readAll(), QByteArray("L1783~no.subst~Ci\xe9~\r\n"
                                      "Premi\xe8re~0~A~\r\n"
                                      "Premi\xe8re~0~A~\r\n"
                                      "Autre vue~0~\r\n"));
    f.close();
    m.UnloadForm();
    EXPECT_FALSE(QFile::exists(chemin));
}

TEST_F(ListesMessages, TheLogIsDeletedWithoutListingItsFolder)
{
    // The temporary folder may hold thousands of files: closing the log must not read it.
    ASSERT_TRUE(m.LoadForm());
    const QString chemin = m.Journal().Chemin();
    // Created after LoadForm, so the opening of the log itself is not counted. Non-blocking mode
    // makes read fail once the queue is empty, which ends the loop below.
    const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(veille, 0);
    ASSERT_GE(inotify_add_watch(veille, QFile::encodeName(temp.path()).constData(), IN_OPEN | IN_DELETE), 0);
    m.UnloadForm();
    bool dossierLu = false, supprime = false;
    // Aligned for the event structure, because the buffer is read through a cast pointer.
    alignas(inotify_event) char tampon[4096];
    for (ssize_t n; (n = read(veille, tampon, sizeof tampon)) > 0;) {
        for (char* p = tampon; p < tampon + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // Opening a file in the folder also raises IN_OPEN; IN_ISDIR singles out the opening
            // of a directory, which listing it requires.
            dossierLu |= (e->mask & IN_OPEN) && (e->mask & IN_ISDIR);
            supprime |= (e->mask & IN_DELETE) != 0;
            // Events vary in size: the name that follows each one takes e->len bytes, padding
            // included.
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(veille);
    EXPECT_TRUE(supprime);
    EXPECT_FALSE(dossierLu);
    EXPECT_FALSE(QFile::exists(chemin));
}

TEST_F(ListesMessages, TheLogNeverTakesAnotherFile)
{
    // Every name but number 42 is taken, by files and by links to a file outside.
    const QString cible = temp.path() + QStringLiteral("/cible.txt");
    {
        QFile c(cible);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("garder");
    }
    for (int n = 0; n < 100; ++n) {
        if (n == 42)
            continue;
        // Even numbers are links and odd ones plain files. A log opened through a link would
        // overwrite the target, and one opened on a plain file would change its size; both are
        // checked after the unload.
        if (n % 2 == 0) {
            ASSERT_TRUE(QFile::link(cible, nomLog(n)));
        } else {
            QFile p(nomLog(n));
            ASSERT_TRUE(p.open(QIODevice::WriteOnly));
            p.write("planté");
        }
    }
    ASSERT_TRUE(m.LoadForm());
    EXPECT_EQ(m.Journal().Chemin(), nomLog(42));
    m.AjouterTri();
    // Writes a line, so that a log opened on the wrong file would leave a mark there.
    m.AjouterLigne();
    m.UnloadForm();
    QFile c(cible);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "garder");
    // Compared in bytes: "planté" has 6 letters but takes 7 bytes in UTF-8.
    EXPECT_EQ(QFileInfo(nomLog(1)).size(), QByteArray("planté").size());
    EXPECT_FALSE(QFile::exists(nomLog(42)));

    // No free name: LoadForm answers False, the views exist and lines go on without a log.
    QFile(nomLog(42)).open(QIODevice::WriteOnly);
    ModeleMessages plein;
    EXPECT_FALSE(plein.LoadForm());
    EXPECT_EQ(plein.NbVues(), 1);
    plein.AjouterTri();
    plein.AjouterLigne();
    EXPECT_EQ(plein.vue().Browser->NbRow(), 1);
    plein.UnloadForm();
    // The file was created empty just before this second model was loaded, so a size of 0 shows
    // that the line added without a log did not end up in it.
    EXPECT_EQ(QFileInfo(nomLog(42)).size(), 0);
}

TEST_F(ListesMessages, TheLogHeaderOncePerInstance)
{
    // Mode 0: unloading releases the instance, the next list writes its header again; a
    // caller's own instance (mode 1) keeps it written, as a LoadForm again does.
    struct Cas {
        int16_t mode;
        bool decharger;
        QByteArray attendu;
    };
    const Cas cas[] = {
        {0, true, "no.subst~\r\n0~\r\n"},
        {1, true, "0~\r\n"},
        {0, false, "0~\r\n"},
    };
    // Each case loads the list twice and reads the log of the second load. With mode 0 and an
    // unload in between, the header comes back before "0~"; in the other two cases the second log
    // starts straight at the line.
    for (const Cas& c : cas) {
        ModeleMessages mm;
        for (int fois = 0; fois < 2; ++fois) {
            if (fois == 1 && c.decharger)
                mm.UnloadForm();
            ASSERT_TRUE(mm.LoadForm(0, QString(kNul), QString(), c.mode));
            mm.AjouterTri();
            mm.AjouterLigne();
        }
        QFile f(mm.Journal().Chemin());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.attendu) << c.mode << c.decharger;
        mm.UnloadForm();
    }
}

TEST_F(ListesMessages, DeveloperToldOfTheMissingCompanyName)
{
    ctx().PrefixeProduit = QStringLiteral("QWA");
    ctx().ModeDeveloppement = true;
    ctx().NomOrganisme = QStringLiteral("Organisme");
    ASSERT_TRUE(m.LoadForm());
    // The one box is the notice to the developer: no company name was passed, so the
    // organisation's name from the context is used instead.
    EXPECT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(m.DescOrganismeImpression(), "Organisme");
    boites.clear();
    // Loads again with a name, which goes to the view's grid and raises no box.
    ASSERT_TRUE(m.LoadForm(80, QString(kNul), QStringLiteral("Cie")));
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(m.vue().Browser->DescOrganisme, "Cie");
}

TEST_F(ListesMessages, EachViewDrivesItsMemberOfTheGridArray)
{
    rt::Form form(QStringLiteral("frmMessages"));
    form.setCaption(QStringLiteral("Messages du calcul"));
    // The form starts with member 0 alone. LoadForm has to add member 1 for the second view and
    // UnloadForm has to remove it, which is why the array goes from 2 back to 1 on each pass.
    rt::DataGrid* grille0 = form.add<rt::DataGrid>(QStringLiteral("grdMessage"), 0);
    m.setEcran(&form, grille0);
    for (int fois = 0; fois < 2; ++fois) {   // a second list loads the same members again
        ASSERT_TRUE(m.LoadForm(80, QStringLiteral("Un") + kNul + QStringLiteral("Deux")));
        ASSERT_EQ(form.controlArray(QStringLiteral("grdMessage")).size(), 2);
        EXPECT_EQ(m.vue(0).Grille, grille0);
        EXPECT_TRUE(m.vue(0).Grille->visible());
        EXPECT_FALSE(m.vue(1).Grille->visible());
        EXPECT_TRUE(m.vue(1).Browser->Initialisee());
        EXPECT_EQ(m.vue(1).Browser->CleIni(), "frmMessages.grdMessage(1)");
        EXPECT_EQ(m.vue(1).Browser->DescImpression, "Messages du calcul");
        m.UnloadForm();
        EXPECT_EQ(form.controlArray(QStringLiteral("grdMessage")).size(), 1);
    }
}

// Each message of the lists shows its kind's box: the fatal one with the error icon, the
// notices with the information icon and the notice title.
TEST_F(ListesMessages, EachMessageShowsTheBoxOfItsKind)
{
    struct Cas {
        const char* nom;
        // Sets off the message on a freshly loaded list that has one view and no MESSAGE column.
        // View 1 is thus just out of the range 0 to 0.
        std::function<void(ModeleMessages&)> provoquer;
        QString texte;
        QString titre;
        int32_t boutons;
        // True when the message also ends the program, which the test sees as a ProgramEnded
        // exception. The box is recorded before the throw, so the checks on it are the same for
        // both kinds.
        bool fin;
    };
    const Cas cas[] = {
        {"view out of range", [](ModeleMessages& mm) { mm.setVueCourante(1); },
         QStringLiteral("La vue doit être entre 0 et 0 -> LIB_Fin"), QStringLiteral("frmMessages.VueCourante"),
         rt::vbCritical, true},
        {"mask and description",
         [](ModeleMessages& mm) {
             // The mask "999" is what the description conflicts with: a column cannot have both.
             mm.AjouterCol(QStringLiteral("CODE"), 5, std::nullopt, 1, QStringLiteral("999"));
             mm.setDescriptionChamp(QStringLiteral("CODE"), QStringLiteral("1"), QStringLiteral("Un"));
         },
         QStringLiteral("masque VS description"), QStringLiteral("L58"), rt::vbInformation, false},
        {"second sort after an untitled one",
         [](ModeleMessages& mm) {
             mm.AjouterCol(QStringLiteral("CIE"), 3, QString(), 1, QString(), true);
             mm.AjouterTri(QStringLiteral("CIE"));
             mm.AjouterTri(QStringLiteral("NO_SUBST"));
         },
         QStringLiteral("Puisqu'il n'y a pas de champs dans le premier tri, il ne peut y avoir d'autres tris"),
         QStringLiteral("L58"), rt::vbInformation, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ModeleMessages mm;
        ASSERT_TRUE(mm.LoadForm(0));
        // Drops anything shown while loading, so that exactly one box can be expected.
        boites.clear();
        if (c.fin)
            EXPECT_THROW(c.provoquer(mm), rt::ProgramEnded);
        else
            c.provoquer(mm);
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, c.texte);
        EXPECT_EQ(boites.calls()[0].title, c.titre);
        EXPECT_EQ(boites.calls()[0].buttons, c.boutons);
        mm.UnloadForm();
    }
}

// The header names the first 31 columns; every line keeps all its values.
TEST_F(ListesMessages, TheLogHeaderNamesAtMost31Columns)
{
    // Without MESSAGE the list has 41 columns: NO_SUBST and the 40 added below.
    ASSERT_TRUE(m.LoadForm(0));
    for (int k = 1; k <= 40; ++k)
        m.AjouterCol(QStringLiteral("C%1").arg(k), 3, QStringLiteral("E%1").arg(k));
    m.AjouterTri();
    for (int k = 1; k <= 40; ++k)
        m.InitChamp(QStringLiteral("C%1").arg(k), QStringLiteral("v%1").arg(k));
    m.AjouterLigne();
    QFile f(m.Journal().Chemin());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    ASSERT_GE(lignes.size(), 2);
    // Splitting on LF leaves the CR at the end of the line; trimming removes it, so the last part
    // is empty and not a stray CR.
    const QList<QByteArray> entete = lignes[0].trimmed().split('~');
    const QList<QByteArray> valeurs = lignes[1].trimmed().split('~');
    ASSERT_EQ(entete.size(), 32) << "31 names, each followed by ~";
    EXPECT_EQ(entete[0], "no.subst");
    // NO_SUBST takes index 0, so the 31st and last name is E30 and not E31.
    EXPECT_EQ(entete[30], "E30");
    EXPECT_EQ(valeurs.size(), 42) << "NO_SUBST and the 40 values, each followed by ~";
    EXPECT_EQ(valeurs[40], "v40");
}

} // namespace
