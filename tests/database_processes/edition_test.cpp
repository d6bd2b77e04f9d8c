// The record-edit dialogs between two programs, on both engines: the record they edit is
// locked while they show it, another program reading it with the one-record lock gets the
// busy status, and the lock goes when the dialog is done.
#include "grids/frmDescriptionModifier2Champ.h"
#include "grids/frmModification.h"
#include "runtime/controls.h"
#include "support/core/dialogues.h"
#include "support/processes/deuxprocessus.h"

#include <functional>

using namespace vora;

// Checks that a record-edit dialog holds its record's lock for as long as it is shown. The fixture
// inserts one VORTAB01 row and starts a second program. Each case opens a dialog on that row and,
// from a callback run during the display, has the second program try a locked read before clicking
// OK. The test then compares the status seen during the display, the status afterwards and the row
// as written.
class EditionDeuxProcessus : public DeuxProcessusDeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxProcessusDeuxMoteurs::SetUp();
        ouvrirBase();
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'CA', 'Can', 'Canada')")), 0);
        demarrerEnfant();
    }

    // Each case unloads its own dialog; this catches one still loaded, and does so before the base
    // class tears down.
    void TearDown() override
    {
        if (frmModification* f = frmModification::instanceExistante())
            f->UnloadForm();
        if (frmDescriptionModifier2Champ* f = frmDescriptionModifier2Champ::instanceExistante())
            f->UnloadForm();
        DeuxProcessusDeuxMoteurs::TearDown();
    }

    // The other program's read of the record with the lock.
    QString lireAilleurs()
    {
        // The command closes its request after reading, so a successful probe leaves no lock
        // behind to block the dialog of the next case. It answers the read's status as text, or -1
        // if the statement could not be opened.
        return enfant->commande(
            QStringLiteral("lire SELECT * FROM VORTAB01 WHERE NOMTABLE = 'PAYS' AND VALEUR = 'CA' ORDER BY VORTAB01_P"));
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, EditionDeuxProcessus, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(EditionDeuxProcessus, TheRecordShownIsLockedUntilItIsWritten)
{
    struct Cas {
        const char* nom;
        std::function<bool(QString& vuAilleurs)> montrer;
        // ABREVIATION then DESCRIPTION, joined by a bar as lignes() gives them.
        const char* attendu;
    };
    const Cas cas[] = {
        {"description",
         [this](QString& vuAilleurs) {
             frmModification& f = frmModification::instance();
             f.LoadForm();
             test::PendantAffichage pendant([&](rt::Form&) {
                 // Must come before the click on OK: that click ends the edit and the lock with
                 // it.
                 vuAilleurs = lireAilleurs();
                 f.txtDescription->setText(QStringLiteral("Kanata"));
                 test::cliquer(f.cmdOk);
             });
             const bool r = f.ShowForm(
                 QStringLiteral("SELECT * FROM VORTAB01 WHERE NOMTABLE = 'PAYS' AND VALEUR = 'CA' ORDER BY VORTAB01_P"),
                 QStringLiteral("VORTAB01"), QStringLiteral("Pays"));
             f.UnloadForm();
             return r;
         },
         "Can|Kanata"},
        {"description and abbreviation",
         [this](QString& vuAilleurs) {
             frmDescriptionModifier2Champ& f = frmDescriptionModifier2Champ::instance();
             f.LoadForm();
             test::PendantAffichage pendant([&](rt::Form&) {
                 vuAilleurs = lireAilleurs();
                 f.txtDescriptionComplete->setText(QStringLiteral("Canada anglais"));
                 // With the abbreviation left empty, the full description is expected in both
                 // columns.
                 f.txtDescriptionSommaire->setText(QString());
                 test::cliquer(f.cmdOk);
             });
             const bool r = f.ShowForm(QStringLiteral("VORTAB01"),
                                       QStringLiteral("NOMTABLE = 'PAYS' AND VALEUR = 'CA' ORDER BY VORTAB01_P"));
             f.UnloadForm();
             return r;
         },
         "Canada anglais|Canada anglais"},
    };
    // The cases share one row and run in order: Can|Canada becomes Can|Kanata, then Canada
    // anglais|Canada anglais.
    for (const Cas& c : cas) {
        QString vuAilleurs;
        EXPECT_TRUE(c.montrer(vuAilleurs)) << c.nom << textes().join(u'\n').toStdString();
        EXPECT_EQ(vuAilleurs, QStringLiteral("84")) << c.nom;
        EXPECT_EQ(lireAilleurs(), QStringLiteral("0")) << c.nom << ": released once written";
        EXPECT_EQ(lignes(QStringLiteral("SELECT ABREVIATION, DESCRIPTION FROM VORTAB01 WHERE VALEUR = 'CA' "
                                        "ORDER BY VORTAB01_P")),
                  QStringList{QString::fromUtf8(c.attendu)})
            << c.nom;
    }
}
