// A query grid window while a statement waits on a server that stops answering for a while
// (a relay in front of the fixture's server stops forwarding): what the window's events ask
// of the waiting connection (a resize's rows, a timer's read, a LostFocus handler's lookup)
// never shows a box nor ends the program, and is done once the answer has come.
#include "ado/connection.h"
#include "database/apiado.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"
#include "runtime/system.h"
#include "runtime/textbox.h"
#include "support/database/serveur.h"
#include "support/postgres/relay.h"

#include <QTest>
#include <QTimer>
#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

constexpr int kLignes = 400;
// Far more than the freeze lasts: the statement gets its answer, it never times out.
constexpr int kDelai = 60;

// A read as a LostFocus handler's lookup makes it, errors shown: its status.
int16_t chercher()
{
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, s("SELECT NOM FROM CLIENT01 WHERE CLE = 7"), true);
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true);
    if (req != REQNULL)
        LIB_FermerSQL(req);
    return statut;
}

} // namespace

class GrilleEnAttente : public SurServeur {
protected:
    void SetUp() override
    {
        SurServeur::SetUp();
        if (IsSkipped())
            return;
        ctx().CodeProjet = s("VORTST");
        ASSERT_TRUE(relais.ok());
        ASSERT_EQ(ouvrirBase(s("BASE"), relais.through(creer(s("BASE"), {tableClients(kLignes)}))), 0)
            << textes().join(u'\n').toStdString();
        xLIB_ApiADO_Connexion(-1)->setCommandTimeout(kDelai);
        form = std::make_unique<rt::Form>(s("frmClients"));
        grid = form->add<rt::DataGrid>(s("grdClients"));
        bar = form->add<rt::VScrollBar>(s("vsbClients"));
        txtCode = form->add<rt::TextBox>(s("txtCode"));
        txtAutre = form->add<rt::TextBox>(s("txtAutre"));
        form->move(0, 0, 9600, 6000);
        grid->move(0, 0, 9000, 3000);
        bar->move(9000, 0, 255, 3000);
        txtCode->move(0, 3200, 1500, 300);
        txtAutre->move(2000, 3200, 1500, 300);
        txtCode->onLostFocus = [this] { recherches << chercher(); };
        brs = std::make_unique<clsBrowser>();
        brs->Initialise(*form, *grid, *bar, s("CLE"), false);
        relierEvenements(*brs, *grid, *bar);
        brs->AjouterTri(s("CLE"), s("SELECT CLE, NOM FROM CLIENT01 ORDER BY CLE"));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
        ASSERT_EQ(brs->Affiche(), 0);
        boites.clear();
    }

    void TearDown() override
    {
        relais.thaw();
        brs.reset();
        form.reset();
        SurServeur::TearDown();
    }

    // Keys of the rows on screen (0 for an empty row).
    QList<int> cles() const
    {
        QList<int> r;
        for (int i = 0; i < grid->loadedRows(); ++i)
            r << grid->lineValue(i, 0).toInt();
        return r;
    }

    // The server stops answering; `pendant` runs from the window's events while a statement
    // waits; the server answers again later. The statement's status.
    int16_t attendreUnServeurFige(const std::function<void()>& pendant)
    {
        QTimer::singleShot(150, form.get(), pendant);
        QTimer::singleShot(700, form.get(), [this] { relais.thaw(); });
        relais.freeze();
        const int16_t statut =
            LIB_ExecSQL(s("UPDATE CLIENT01 SET NOM = 'personne' WHERE CLE = 999999"), true, false, false);
        // The loop goes on once the caller has its answer.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return statut;
    }

    adotest::Relay relais{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    std::unique_ptr<rt::Form> form;
    rt::DataGrid* grid = nullptr;
    rt::VScrollBar* bar = nullptr;
    rt::TextBox* txtCode = nullptr;
    rt::TextBox* txtAutre = nullptr;
    std::unique_ptr<clsBrowser> brs;
    QList<int16_t> recherches;
};

TEST_F(GrilleEnAttente, WhatTheWindowsEventsNeedIsDoneAfterTheAnswerWithoutABox)
{
    const struct {
        const char* quoi;
        std::function<void()> pendant;
    } cas[] = {
        {"the grid grows", [this] { grid->move(0, 0, 9000, 4500); }},
        {"the window grows", [this] { form->window()->resize(700, 500); }},
        {"a timer reads the rows again", [this] { grid->refresh(); }},
        {"the focus moves", [this] { txtAutre->widget()->setFocus(); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        grid->move(0, 0, 9000, 3000);
        txtCode->setFocus();
        rt::DoEvents();
        // Scrolled well into the rows, from the first.
        for (int16_t touche : {36, 34, 34, 34, 34, 34, 34, 34, 34}) {
            int16_t k = touche;
            brs->KeyDown(k, 0);
        }
        const int premiere = cles().value(0);
        ASSERT_GT(premiere, 10);
        recherches.clear();
        boites.clear();

        EXPECT_EQ(attendreUnServeurFige(c.pendant), 0);
        EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
        // The rows on screen follow on from the same first row, none left empty.
        const QList<int> apres = cles();
        EXPECT_EQ(apres.size(), grid->visibleRows() + 1);
        for (int i = 0; i < apres.size(); ++i)
            EXPECT_EQ(apres[i], premiere + i) << "line " << i;
        // A LostFocus handler's lookup ran once, after the answer.
        EXPECT_EQ(recherches, txtAutre->widget()->hasFocus() ? QList<int16_t>{0} : QList<int16_t>{});
    }
}
