// The help menu's suggestion items follow the right of the user's group to function 21 of
// the menu program, read from a real engine database (ZUREDE01, then VORUSA03).
#include "support/database/moteur.h"

#include "core/aide.h"
#include "core/controles.h"
#include "runtime/form.h"
#include "runtime/menu.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class DroitsMenuAide : public MoteurReel {
protected:
    void SetUp() override
    {
        MoteurReel::SetUp();
        const QString dossier = creerBase(
            s("BASE"),
            {s("CREATE TABLE ZUREDE01 USING 'ZUREDE01.MKD' (USAGER CHARACTER(8), GROUPEUSAGER CHARACTER(10), "
               "PRENOM CHARACTER(20), NOM CHARACTER(20)) WITH INDEX (USAGER UNIQUE)"),
             s("CREATE TABLE VORUSA03 USING 'VORUSA03.MKD' (GROUPEUSAGER CHARACTER(10), LOGICIEL CHARACTER(3), "
               "PROJETDEV CHARACTER(8), PRJFONCTION INTEGER(2), ACCESFONCTION INTEGER(2)) "
               "WITH INDEX (GROUPEUSAGER SEG, LOGICIEL SEG, PROJETDEV SEG, PRJFONCTION UNIQUE)"),
             s("INSERT INTO ZUREDE01 VALUES ('JOREL', 'COMPTA', 'Jorel', 'Vasquin'), "
               "('LINA', 'VISITE', 'Lina', 'Orsat'), ('MAEL', 'LECTURE', 'Mael', 'Dorn'), "
               "('O''NEIL', 'L''EQUIPE', 'Ana', 'O''Neil'), ('SANSDROIT', 'ORPHELIN', 'Tom', 'Sel'), "
               "('AUTRE', 'AILLEURS', 'Eva', 'Lune')"),
             s("INSERT INTO VORUSA03 VALUES ('COMPTA', 'VOR', 'VORMNU', 21, 0), ('COMPTA', 'VOR', 'VORMNU', 22, 2), "
               "('VISITE', 'VOR', 'VORMNU', 21, 2), ('LECTURE', 'VOR', 'VORMNU', 21, 1), "
               "('L''EQUIPE', 'VOR', 'VORMNU', 21, 0), "
               // The right of another program or software does not count.
               "('AILLEURS', 'VOR', 'VORPAIE', 21, 0), ('AILLEURS', 'KTL', 'VORMNU', 21, 0)")});
        ASSERT_EQ(ouvrir(s("BASE"), dossier), 0);
        ctx().CibleAide = s("http://aide.example/");
    }

    // The indexes of the visible items of a help menu built for the user.
    static QList<int16_t> visiblesPour(const QString& usager)
    {
        ctx().CodeUsager = usager;
        rt::Form f(s("frmCas"));
        auto* principal = f.add<rt::Menu>(s("mnuAidePrincipal"));
        rt::Menu* menu = f.add<rt::Menu>(s("mnuAide"), 0, principal);
        f.load();
        xLIB_ConstruireMenuAide(*menu);
        QList<int16_t> v;
        for (rt::Control* c : f.controlArray(s("mnuAide")))
            if (LIB_CtrlVisible(c))
                v << c->index();
        return v;
    }
};

} // namespace

TEST_F(DroitsMenuAide, SuggestionItemsOnlyForFullAccessToFunction21)
{
    const QList<int16_t> tous{0, 1, 2, 3, 4, 5, 6}, sansSuggestion{0, 1, 4, 5, 6};
    struct Cas { const char* usager; const QList<int16_t>& attendu; };
    const Cas cas[] = {
        {"JOREL", tous},              // 0: full access
        {"LINA", sansSuggestion},     // 2: no access
        {"MAEL", sansSuggestion},     // 1: read only is not enough
        {"O'NEIL", tous},             // apostrophes in the user and the group are only data
        {"SANSDROIT", sansSuggestion}, // a group without the right
        {"AUTRE", sansSuggestion},    // rights of another program or software
        {"INCONNU", sansSuggestion},  // no such user
        {"X' OR '1'='1", sansSuggestion},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(visiblesPour(s(c.usager)), c.attendu) << c.usager;
    EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().first().prompt.toStdString();
}

TEST_F(DroitsMenuAide, NoOpenDatabaseOrNoUserHidesTheSuggestionItems)
{
    EXPECT_EQ(visiblesPour(QString()), (QList<int16_t>{0, 1, 4, 5, 6}));
    QString nom = s("BASE");
    LIB_FermerBD(nom);
    ASSERT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
    EXPECT_EQ(visiblesPour(s("JOREL")), (QList<int16_t>{0, 1, 4, 5, 6}));
}
