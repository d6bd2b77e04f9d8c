// The word processor's back ends: the recorder keeps the commands in order with their
// arguments and fails the ones named; the desktop back end refuses what it cannot do.
#include "word/enregistreur.h"
#include "word/word.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Enregistreur, RecordsCommandsInOrderAndFailsTheNamedOnes)
{
    word::PorteeEnregistreur portee;
    portee->echecs << QStringLiteral("OutilsMacro");
    std::unique_ptr<word::WordBasic> w = word::creer();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->FenAppReduction());
    EXPECT_TRUE(w->FichierOuvrir(QStringLiteral("/l/A.DOC"), 0, 0, 1, 1, QStringLiteral("m"), QStringLiteral("m"), 0,
                                 QString(), QString()));
    EXPECT_FALSE(w->OutilsMacro(QStringLiteral("OuvrirMenu"), 1));
    QString nom;
    EXPECT_TRUE(w->NomFichier(nom));
    EXPECT_EQ(nom, QStringLiteral("/l/A.DOC"));
    EXPECT_EQ(portee->commandes,
              (QStringList{QStringLiteral("FenAppReduction()"),
                           QStringLiteral("FichierOuvrir(\"/l/A.DOC\", 0, 0, 1, 1, \"m\", \"m\", 0, \"\", \"\")"),
                           QStringLiteral("OutilsMacro(\"OuvrirMenu\", 1)"), QStringLiteral("NomFichier()")}));
}

TEST(Enregistreur, WithoutBackEndNothingIsCreatedAndTheFactoryComesBack)
{
    {
        word::PorteeEnregistreur aucun(true);
        EXPECT_FALSE(word::creer());
    }
    EXPECT_TRUE(dynamic_cast<word::BureauWord*>(word::creer().get()));
}

TEST(BureauWord, RefusesWhatTheDesktopCannotDo)
{
    word::BureauWord w;
    EXPECT_FALSE(w.FichierOuvrir(QStringLiteral("/nulle/part/A.DOC"), 0, 0, 1, 1, {}, {}, 0, {}, {}));
    EXPECT_FALSE(w.FichierModeles(0, QStringLiteral("/i/LET101.DOT"), 0));
    EXPECT_FALSE(w.OutilsMacro(QStringLiteral("OuvrirMenu"), 1));
    EXPECT_FALSE(w.FusionTypeDocPrincipal(0));
    EXPECT_FALSE(w.FusionModifDocPrincipal());
    EXPECT_FALSE(w.FichierEnregistrer());
    QString nom;
    EXPECT_FALSE(w.NomFichier(nom)) << "no document opened";
}

} // namespace
