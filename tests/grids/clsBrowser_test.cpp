// The query grid over the real data layer, on both engines, shown on the offscreen platform:
// paging in both directions with every key and the scroll bar, reading as many records as it
// moves; the empty query, the far end, the veto, statuses 9 and 43; columns from the field
// descriptions and code tables; the layout line in the settings file.
#include "core/contexte.h"
#include "core/profils.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/colors.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "runtime/scrollbar.h"
#include "runtime/system.h"
#include "support/database/moteurinjecte.h"
#include "support/database/serveur.h"
#include "support/grids/crochetsgrilles.h"

#include <QTest>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// CLE 1..n, NOM "nom <CLE>", CODE a code of the VOR code table list ETAT.
TableTest clients(int n)
{
    TableTest t{s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12), CODE CHARACTER(2)"), {s("CLE")}, {}};
    for (int i = 1; i <= n; ++i)
        t.lignes << s("(%1, 'nom %1', '%2')").arg(i).arg(i % 2 ? s("AC") : s("IN"));
    return t;
}

const char* const kDictionnaire[] = {
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'NOM', 'Nom client', 'Nom du client', '', '', '', '0')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'ETAT', 'AC', 'Actif', 'Client actif')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'ETAT', 'IN', 'Inactif', 'Client inactif')",
};

// An owner form that may veto records (even keys rejected when `filtrer`) and answers the probe.
class Proprietaire : public rt::Form, public AppelsBrowser {
public:
    Proprietaire() : rt::Form(s("frmClients")) {}
    bool filtrer = false;
    bool toutRefuser = false;
    int questions = 0;
    clsBrowser* brs = nullptr;
    bool PG_clsBrowserValiderEnr(int16_t& noRequete, bool& enrValide) override
    {
        ++questions;
        enrValide = !toutRefuser && (!filtrer || LIB_Champ(noRequete, s("CLE")).toInt() % 2 == 1);
        return true;
    }
    std::optional<QString> PG_RowLoaded(const QString&, int16_t, const QString&) override { return QString(); }
};

} // namespace

class QueryGrid : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ctx().CodeProjet = s("VORTST");
    }

    void TearDown() override
    {
        brs.reset();
        form.reset();
        DeuxMoteurs::TearDown();
    }

    // A database of `n` clients, the grid on a shown form, one sort by key.
    void ouvrir(int n, bool sauve = false)
    {
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {clients(n)})), 0) << textes().join(u'\n').toStdString();
        for (const char* sql : kDictionnaire)
            ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
        form = std::make_unique<Proprietaire>();
        grid = form->add<rt::DataGrid>(s("grdClients"));
        bar = form->add<rt::VScrollBar>(s("vsbClients"));
        grid->move(0, 0, 9000, 3000);
        bar->move(9000, 0, 255, 3000);
        brs = std::make_unique<clsBrowser>();
        form->brs = brs.get();
        brs->Initialise(*form, *grid, *bar, s("CLE"), sauve);
        relierEvenements(*brs, *grid, *bar);
        // The owner asks for the veto on every row.
        grid->onRowLoaded = [this](const QVariant& signet) { brs->RowLoaded(signet, true); };
        brs->AjouterTri(s("CLE"), s("SELECT NOM, CODE FROM CLIENT01 ORDER BY CLE"));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
        boites.clear();
    }

    int32_t info(const char* cle) const { return LIB_InfoReq(brs->NoRequete(), s(cle)).toInt(); }
    // Keys of the rows on screen (0 for an empty row).
    QList<int> cles() const
    {
        QList<int> r;
        for (int i = 0; i < grid->loadedRows(); ++i)
            r << grid->lineValue(i, 0).toInt();
        return r;
    }
    static QList<int> suite(int de, int n, int pas = 1)
    {
        QList<int> r;
        for (int i = 0; i < n; ++i)
            r << de + i * pas;
        return r;
    }
    void touche(int16_t code)
    {
        int16_t k = code;
        brs->KeyDown(k, 0);
        if (k != 0)
            grid->actOnKey(k, 0);
    }

    std::unique_ptr<Proprietaire> form;
    rt::DataGrid* grid = nullptr;
    rt::VScrollBar* bar = nullptr;
    std::unique_ptr<clsBrowser> brs;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, QueryGrid, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(QueryGrid, ThreeRecordsFillThreeRowsAndTheFourthFindsTheEnd)
{
    ouvrir(3);
    ASSERT_EQ(brs->Affiche(), 0);
    ASSERT_GT(grid->visibleRows(), 4);
    EXPECT_EQ(cles().mid(0, 4), (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(info("BRSPOSIENR"), 2);
    // Every row past the end records where it was asked.
    EXPECT_EQ(brs->NoFinAtteinte, grid->loadedRows() - 1);
    EXPECT_EQ(brs->DernierNoLu, 2);
    MoteurInjecte& moteur = MoteurInjecte::installer();
    int16_t k = 34;
    brs->KeyDown(k, 0);
    EXPECT_EQ(k, 0);
    EXPECT_TRUE(moteur.operations.isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(QueryGrid, AnEmptyQueryReadsOnceAndShowsNothing)
{
    ouvrir(0);
    MoteurInjecte& moteur = MoteurInjecte::installer();
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()), QList<int16_t>{SQL_PREMIER});
    EXPECT_TRUE(LIB_InfoReq(brs->NoRequete(), s("BRSVIDE")).toBool());
    EXPECT_EQ(cles(), QList<int>(grid->loadedRows(), 0));
    grid->setRow(0);
    EXPECT_FALSE(brs->EnrValide());
}

TEST_P(QueryGrid, PagingReadsExactlyAsManyRecordsAsItMoves)
{
    ouvrir(120);
    const int n = grid->visibleRows();
    MoteurInjecte& moteur = MoteurInjecte::installer();
    ASSERT_EQ(brs->Affiche(), 0);
    // The screen and the row after it.
    EXPECT_EQ(cles(), suite(1, n + 1));
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()).size(), n + 1);
    moteur.oublier();
    touche(34);
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()), QList<int16_t>(n, SQL_SUIVANT));
    EXPECT_EQ(cles(), suite(n + 1, n + 1));
    EXPECT_EQ(grid->row(), 0);
    // Down inside the screen reads nothing; at its foot one record.
    grid->setRow(n - 2);
    moteur.oublier();
    touche(40);
    EXPECT_TRUE(moteur.operationsDe(brs->NoRequete()).isEmpty());
    touche(40);
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()), QList<int16_t>{SQL_SUIVANT});
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 2 * n + 1);
    // Up at the top of the screen brings one row in.
    grid->setRow(0);
    touche(38);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), n + 1);
    EXPECT_EQ(cles().first(), n + 1);
    // Page Up goes back a page, reading backward; on the first row it re-reads from the start.
    touche(33);
    EXPECT_EQ(cles().first(), 1);
    touche(33);
    EXPECT_EQ(cles(), suite(1, n + 1));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGrid, EndReadsFromTheLastRecordAndHomeFromTheFirst)
{
    ouvrir(50);
    const int n = grid->visibleRows();
    ASSERT_EQ(brs->Affiche(), 0);
    MoteurInjecte& moteur = MoteurInjecte::installer();
    touche(35);
    EXPECT_TRUE(LIB_InfoReq(brs->NoRequete(), s("BRSDECROISSANT")).toBool());
    // The last screen in the sort's order, the last record at the foot and current.
    EXPECT_EQ(cles(), suite(50 - n + 1, n));
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 50);
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()).first(), SQL_DERNIER);
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()).size(), n);
    touche(36);
    EXPECT_FALSE(LIB_InfoReq(brs->NoRequete(), s("BRSDECROISSANT")).toBool());
    EXPECT_EQ(cles(), suite(1, n + 1));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGrid, AfterEndTheKeysMoveTheWayTheRowsRun)
{
    ouvrir(50);
    const int n = grid->visibleRows();
    ASSERT_GT(n, 3);
    ASSERT_EQ(brs->Affiche(), 0);
    touche(35);
    // Down on the last record stays there; Up goes to the record before it.
    touche(40);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 50);
    touche(38);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 49);
    touche(40);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 50);
    // Up at the top of the screen brings the record before it in, above.
    grid->setRow(0);
    const int haut = 50 - n + 1;
    touche(38);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), haut - 1);
    EXPECT_EQ(cles(), suite(haut - 1, n + 1));
    // Page Up shows the screen before, still in the sort's order; Page Down comes back to the end.
    touche(33);
    EXPECT_EQ(cles(), suite(haut - 1 - n, n + 1));
    touche(34);
    touche(34);
    EXPECT_EQ(cles().last(), 50);
    EXPECT_EQ(cles(), suite(50 - n + 1, n));
    touche(34);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 50);
    // Paging up past the first record shows the list from its start.
    for (int i = 0; i < 50 / n + 2; ++i)
        touche(33);
    EXPECT_EQ(cles(), suite(1, n + 1));
    EXPECT_FALSE(LIB_InfoReq(brs->NoRequete(), s("BRSDECROISSANT")).toBool());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGrid, EndOnAListShorterThanTheScreenShowsItFromTheTopWithTheLastCurrent)
{
    ouvrir(3);
    ASSERT_EQ(brs->Affiche(), 0);
    touche(35);
    EXPECT_EQ(cles().mid(0, 4), (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 3);
    EXPECT_FALSE(LIB_InfoReq(brs->NoRequete(), s("BRSDECROISSANT")).toBool());
    touche(40);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 3);
    touche(38);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 2);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGrid, EndOnAnEmptyListShowsNothing)
{
    ouvrir(0);
    ASSERT_EQ(brs->Affiche(), 0);
    touche(35);
    EXPECT_EQ(cles(), QList<int>(grid->loadedRows(), 0));
    EXPECT_FALSE(brs->EnrValide());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGrid, EndAndHomeOfADescendingSortFollowTheSortsOrder)
{
    ouvrir(30);
    const int n = grid->visibleRows();
    brs->AjouterTri(s("CLE"), s("SELECT NOM FROM CLIENT01 ORDER BY CLE"), false);
    brs->setNoTri(1);
    touche(35);
    EXPECT_EQ(cles(), suite(n, n, -1));
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 1);
    touche(36);
    EXPECT_EQ(cles(), suite(30, n + 1, -1));
}

// A sort whose query has no ORDER BY of its own is read by the sort's fields, whose values
// may tie (every record of the list has the same LANGUE, every code AC the same CODE): End
// still shows the last screen in the list's order and Home the first. More records than one
// block of the server's cursor, so that the end is read apart from the start.
TEST_P(QueryGrid, EndAndHomeOfAQueryWithoutItsOwnOrderShowTheListsEnds)
{
    ouvrir(2100);
    for (int i = 1; i <= 1100; ++i)
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORTAB01 VALUES ('FRA', 'LONGUE', '%1', 'abr', 'desc')").arg(i, 6, 10, QChar(u'0')),
                              true, false, false),
                  0);
    for (const char* autre : {"('ANG', 'LONGUE', '000005', 'a', 'd')", "('FRA', 'COURTE', '000007', 'a', 'd')"})
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORTAB01 VALUES ") + s(autre), true, false, false), 0);
    const int n = grid->visibleRows();
    const QChar nul(0);
    const struct {
        const char* cle;      // the browser's key field ("" none)
        int colonne;          // the grid column of the field the rows are told by
        const char* champ;    // that field
        const char* tri;
        const char* requete;
        int nbVar;
        QString variables, valeurs;
        int dernier, pas;     // the list: 1, 1 + pas, ... dernier
    } cas[] = {
        {"", 2, "VALEUR", "LANGUE", "SELECT * FROM VORTAB01 WHERE LANGUE = @LANGUE AND NOMTABLE = @NOMTABLE", 2,
         s("LANGUE") + nul + s("NOMTABLE") + nul, s("FRA") + nul + s("LONGUE") + nul, 1100, 1},
        {"CLE", 0, "CLE", "CODE", "SELECT NOM, CODE FROM CLIENT01 WHERE CODE = @CODE", 1, s("CODE") + nul, s("AC") + nul,
         2099, 2},
        {"CLE", 0, "CLE", "CLE", "SELECT NOM, CODE FROM CLIENT01", 0, QString(), QString(), 2100, 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.requete);
        brs = std::make_unique<clsBrowser>();
        brs->Initialise(*form, *grid, *bar, s(c.cle));
        relierEvenements(*brs, *grid, *bar);
        brs->AjouterTri(s(c.tri), s(c.requete));
        ASSERT_EQ(brs->Affiche(int16_t(c.nbVar), c.variables, c.valeurs), 0) << textes().join(u'\n').toStdString();
        const auto lignes = [&] {
            QList<int> r;
            for (int i = 0; i < grid->loadedRows(); ++i)
                r << grid->lineValue(i, c.colonne).toInt();
            return r;
        };
        EXPECT_EQ(lignes(), suite(1, n + 1, c.pas));
        touche(35);
        EXPECT_EQ(lignes(), suite(c.dernier - (n - 1) * c.pas, n, c.pas));
        EXPECT_EQ(brs->xChamp(s(c.champ)).toInt(), c.dernier);
        touche(38);
        EXPECT_EQ(brs->xChamp(s(c.champ)).toInt(), c.dernier - c.pas);
        touche(36);
        EXPECT_EQ(lignes(), suite(1, n + 1, c.pas));
        EXPECT_EQ(brs->xChamp(s(c.champ)).toInt(), 1);
        brs->Terminer();
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGrid, ASortReadFromItsEndShowsTheLastRecordFirst)
{
    ouvrir(20);
    brs->AjouterTri(s("CLE"), s("SELECT NOM FROM CLIENT01 ORDER BY CLE"), false);
    brs->setNoTri(1);
    EXPECT_EQ(brs->NoTri(), 1);
    EXPECT_EQ(cles().mid(0, 3), (QList<int>{20, 19, 18}));
}

TEST_P(QueryGrid, TheScrollBarStepsAndPagesAndJumpsThenRestsAt500)
{
    ouvrir(100);
    const int n = grid->visibleRows();
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(bar->value(), 500);
    bar->setValue(501);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 2);
    EXPECT_EQ(bar->value(), 500);
    bar->setValue(502);
    EXPECT_EQ(cles().first(), n + 1);
    EXPECT_EQ(bar->value(), 500);
    EXPECT_TRUE(bar->enabled());
    bar->setValue(1000);
    EXPECT_EQ(cles().last(), 100);
    bar->setValue(1);
    EXPECT_EQ(cles().first(), 1);
    bar->setValue(499);
    EXPECT_EQ(bar->value(), 500);
    EXPECT_EQ(brs->xChamp(s("CLE")).toInt(), 1);
}

TEST_P(QueryGrid, RejectedRecordsTakeNoRowNumberForTheReportProgram)
{
    ctx().CodeProjet = s("VORRAP");
    ouvrir(30);
    form->filtrer = true;
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(cles().mid(0, 5), (QList<int>{1, 3, 5, 7, 9}));
    // Elsewhere the form is never asked.
    ctx().CodeProjet = s("VORTST");
    form->questions = 0;
    brs->Affiche(0, QString(), QString(), true);
    EXPECT_EQ(cles().mid(0, 3), (QList<int>{1, 2, 3}));
    EXPECT_EQ(form->questions, 0);
}

TEST_P(QueryGrid, AVetoRejectingEveryRecordEndsTheMove)
{
    ctx().CodeProjet = s("KTLABC");
    ouvrir(10);
    form->toutRefuser = true;
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(cles(), QList<int>(grid->loadedRows(), 0));
    EXPECT_TRUE(LIB_InfoReq(brs->NoRequete(), s("BRSVIDE")).toBool());
    EXPECT_EQ(form->questions, 10);
}

TEST_P(QueryGrid, Status43IsRetriedAndGivenUpAfterTheBound)
{
    ouvrir(5);
    MoteurInjecte& moteur = MoteurInjecte::installer();
    moteur.statuts = {43, 43};
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(cles().mid(0, 3), (QList<int>{1, 2, 3}));
    moteur.oublier();
    moteur.toujours = 43;
    brs->AffichePage();
    EXPECT_LE(moteur.operations.size(), clsBrowser::kEssais43 * grid->loadedRows());
    moteur.toujours.reset();
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(QueryGrid, Status9MovingForwardPutsTheCursorBackOnTheLastRecord)
{
    ouvrir(40);
    ASSERT_EQ(brs->Affiche(), 0);
    const int n = grid->visibleRows();
    MoteurInjecte& moteur = MoteurInjecte::installer();
    moteur.statuts = {9};
    grid->setRow(n - 1);
    touche(40);
    EXPECT_EQ(brs->NoFinAtteinte, n + 1);
    EXPECT_EQ(moteur.operationsDe(brs->NoRequete()), (QList<int16_t>{SQL_SUIVANT, SQL_DERNIER}));
    EXPECT_EQ(info("BRSPOSIENR"), n);
    // Moving backward past the first record asks for a re-bind.
    MoteurInjecte& encore = MoteurInjecte::installer();
    encore.toujours = 9;
    EXPECT_FALSE(brs->RowLoaded(1));
    encore.toujours.reset();
    EXPECT_TRUE(brs->RelectureDemandee);
    EXPECT_FALSE(brs->RowLoaded(2));
}

TEST_P(QueryGrid, ColumnsComeFromTheDescriptionsAndTheCodeTable)
{
    ouvrir(4);
    brs->AjouterTri(s("NOM"), s("SELECT NOM, 'VORTAB01,CODE,CD,ETAT', CODE FROM CLIENT01 ORDER BY NOM"));
    brs->EnteteCol(s("code"), s("État"));
    brs->setNoTri(1);
    rt::Columns& c = grid->columns();
    ASSERT_EQ(c.count(), 4);
    EXPECT_FALSE(c[0]->visible);
    EXPECT_EQ(c[0]->width(), 0);
    EXPECT_EQ(c[1]->caption, s("Nom client"));
    EXPECT_EQ(c[1]->width(), 12 * 110);
    EXPECT_EQ(c[3]->caption, s("État"));
    grid->setRow(0);
    EXPECT_EQ(brs->xChamp(1).trimmed(), s("nom 1"));
    EXPECT_EQ(c[2]->value().toString(), s("AC Client actif"));
    EXPECT_EQ(brs->Champ(s("CLE")), s("1"));
    brs->InitChamp(s("NOM"), s("autre"));
    EXPECT_EQ(brs->xChamp(s("NOM")), s("autre"));
}

TEST_P(QueryGrid, AColumnsDisplayFormatIsHowItsCellsShow)
{
    ouvrir(12);
    brs->EnteteCol(s("cle"), QString(), 0, -1, s("#,##0.00"));
    brs->AjouterTri(s("CLE"), s("SELECT NOM, CLE FROM CLIENT01 ORDER BY CLE"));
    brs->setNoTri(1);
    ASSERT_EQ(grid->cols(), 3);
    EXPECT_EQ(brs->InfoColonne(2, 4).toString(), s("#,##0.00"));
    EXPECT_EQ(grid->lineText(0, 2), s("1.00"));
    EXPECT_EQ(grid->lineText(11, 2), s("12.00"));
    // The value stays the field's: the search, the print and Champ read it.
    EXPECT_EQ(grid->lineValue(11, 2).toString(), s("12"));
    EXPECT_EQ(grid->lineText(0, 1), grid->lineValue(0, 1).toString()) << "no format: the text as read";
}

TEST_P(QueryGrid, TheLayoutLineIsWrittenAndReadBack)
{
    ouvrir(5, true);
    brs->AjouterTri(s("NOM"), s("SELECT NOM, CODE FROM CLIENT01 ORDER BY NOM"));
    ASSERT_EQ(brs->Affiche(), 0);
    grid->columns()[1]->setWidth(2400);
    // Widths go by field name: the other sort shows NOM as the user left it.
    brs->setNoTri(1);
    EXPECT_EQ(grid->columns()[1]->width(), 2400);
    brs->Terminer();
    QString ligne;
    LIB_LireProfile(s("AFFICHAGE"), brs->CleIni(), QString(), ligne, brs->FichierIni());
    EXPECT_EQ(ligne, s("1,False,,NOM=2400,CODE=600"));
    // A line as another station left it.
    LIB_EcrireProfile(s("AFFICHAGE"), brs->CleIni(), s("0,False,,CODE=900,NOM=2400.6"), brs->FichierIni());
    brs = std::make_unique<clsBrowser>();
    brs->Initialise(*form, *grid, *bar, s("CLE"), true);
    relierEvenements(*brs, *grid, *bar);
    brs->AjouterTri(s("CLE"), s("SELECT NOM, CODE FROM CLIENT01 ORDER BY CLE"));
    brs->AjouterTri(s("NOM"), s("SELECT NOM, CODE FROM CLIENT01 ORDER BY NOM"));
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(brs->NoTri(), 0);
    EXPECT_EQ(grid->columns()[1]->width(), 2401);
    EXPECT_EQ(grid->columns()[2]->width(), 900);
    brs->LargeurColDefaut();
    EXPECT_EQ(grid->columns()[1]->width(), 12 * 110);
}

TEST_P(QueryGrid, TwoDisplaysOfTheSameSortOpenTheRequestOnce)
{
    ouvrir(10);
    ASSERT_EQ(brs->Affiche(), 0);
    const int16_t req = brs->NoRequete();
    grid->columns()[1]->setWidth(3333);
    touche(34);
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(brs->NoRequete(), req);
    EXPECT_EQ(grid->columns()[1]->width(), 3333);
    EXPECT_EQ(cles().first(), 1);
}

// --- set-up without a database ---------------------------------------------------------------

class QueryGridSetUp : public DonneesPropres {
protected:
    rt::Form form{s("frmClients")};
};

TEST_F(QueryGridSetUp, IdentificationKeyAndFileFollowTheGridAndTheProgram)
{
    ctx().CodeProjet = s("GES");
    ctx().PrefixeIni = s("VOR");
    auto* g0 = form.add<rt::DataGrid>(s("grdListe"), 0);
    auto* g2 = form.add<rt::DataGrid>(s("grdListe"), 2);
    auto* bar = form.add<rt::VScrollBar>(s("vsb"));
    clsBrowser b;
    b.Initialise(form, *g2, *bar, s("NOCLIENT"), false, nullptr, s("CODE1, CODE2"));
    EXPECT_EQ(b.Identification(), s("grdListe(2)"));
    EXPECT_EQ(b.CleIni(), s("frmClients.grdListe(2)"));
    EXPECT_EQ(b.FichierIni(), s("VORGES.INI"));
    b.AjouterTri(s("NOM"), s("SELECT NOM FROM CLIENT ORDER BY NOM"));
    EXPECT_EQ(b.Tri(0).Requete, s("SELECT NOCLIENT, CODE1, CODE2, NOM FROM CLIENT ORDER BY NOM"));
    EXPECT_EQ(bar->min(), 1);
    EXPECT_EQ(bar->max(), 1000);
    EXPECT_EQ(bar->value(), 500);
    EXPECT_EQ(g2->rowHeight(), 225);
    // A query waiting for "@" values opens nothing.
    b.AjouterTri(s("NOM"), s("SELECT NOM FROM CLIENT WHERE NO = @NO ORDER BY NOM"));
    b.setNoTri(1);
    EXPECT_EQ(b.NoRequete(), clsBrowser::REQNULL);
    EXPECT_TRUE(b.PremierAffichage);
    // A second Initialise leaves the style sets' colours as they are.
    g2->styleSets().item(s("BROWSER"))->setBackColor(rt::vbCyan);
    clsBrowser autre;
    autre.Initialise(form, *g2, *bar, QString(), false, nullptr, QString(), s("LISTE.INI"), s("ident"));
    EXPECT_EQ(*g2->styleSets().item(s("BROWSER"))->backColor(), rt::vbCyan);
    EXPECT_EQ(autre.CleIni(), s("frmClients.ident"));
    EXPECT_EQ(autre.FichierIni(), s("VORLISTE.INI"));
    Q_UNUSED(g0);
}

TEST_F(QueryGridSetUp, TheRowLoadedProbeSwitchesOffOnAFormWithoutIt)
{
    auto* g = form.add<rt::DataGrid>(s("grdListe"));
    auto* bar = form.add<rt::VScrollBar>(s("vsb"));
    clsBrowser b;
    b.Initialise(form, *g, *bar, QString(), false, nullptr, QString(), std::nullopt, QString(), false, QString(),
                 std::nullopt, false, true, true, s("PRINT"));
    EXPECT_TRUE(b.UtiliserPG_RowLoaded().isEmpty());
}

TEST_F(QueryGridSetUp, RowNumbersAreHandedWithoutReading)
{
    auto* g = form.add<rt::DataGrid>(s("grdListe"));
    auto* bar = form.add<rt::VScrollBar>(s("vsb"));
    clsBrowser b;
    b.Initialise(form, *g, *bar, QString());
    rt::RowBuffer arriere(3, 1);
    b.UnboundReadData(arriere, QVariant(), true);
    EXPECT_EQ(arriere.rowCount(), 3);
    EXPECT_EQ(arriere.bookmark(0).toInt(), 999999);
    EXPECT_EQ(arriere.bookmark(2).toInt(), 999997);
    rt::RowBuffer debut(4, 1);
    b.UnboundReadData(debut, 1, true);
    EXPECT_EQ(debut.rowCount(), 1);
    EXPECT_EQ(debut.bookmark(0).toInt(), 0);
    rt::RowBuffer avant(2, 1);
    b.UnboundReadData(avant, 7, false);
    EXPECT_EQ(avant.bookmark(0).toInt(), 8);
}

TEST_F(QueryGridSetUp, ASearchGoesToTheDialogWithItsKey)
{
    auto* g = form.add<rt::DataGrid>(s("grdListe"));
    auto* bar = form.add<rt::VScrollBar>(s("vsb"));
    clsBrowser b;
    b.Initialise(form, *g, *bar, QString());
    b.AjouterTri(s("NOM"), s("SELECT NOM FROM CLIENT ORDER BY NOM"));
    QList<int> touches;
    const test::CrochetsGrilles crochets;
    clsBrowser::DialogueRecherche() = [&](clsBrowser::ArgumentsRecherche& a) {
        touches << a.KeyAscii;
        a.MessageDansGrid = s("Nom >= X");
        return a.KeyAscii != 65;
    };
    b.Recherche(13);
    b.Recherche(65);
    EXPECT_EQ(b.EnteteGrid(), QString());
    b.Recherche();
    EXPECT_EQ(b.EnteteGrid(), s("Nom >= X"));
    b.Recherche(std::nullopt, QStringList{s("X")}, QList<int16_t>{1});
    EXPECT_EQ(touches, (QList<int>{65, 6, 0}));
}

TEST_F(QueryGridSetUp, OnlyTheOutermostRedrawSwitchesDrawing)
{
    auto* g = form.add<rt::DataGrid>(s("grdListe"));
    auto* bar = form.add<rt::VScrollBar>(s("vsb"));
    clsBrowser b;
    b.Initialise(form, *g, *bar, QString());
    b.Redraw(false);
    b.Redraw(false);
    b.Redraw(true);
    EXPECT_FALSE(g->redraw());
    b.Redraw(true);
    EXPECT_TRUE(g->redraw());
    b.Redraw(true);
    b.Redraw(false);
    EXPECT_FALSE(g->redraw());
}
