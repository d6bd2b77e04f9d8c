// A message list column's code descriptions read from a query, on both engines.
#include "messages/modeleMessages.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

class DescriptionsMessages : public DeuxMoteurs {
protected:
    static QString s(const char* t) { return QString::fromUtf8(t); }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, DescriptionsMessages, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(DescriptionsMessages, CodesOfTheQueryAreShownWithTheirDescription)
{
    const QString emplacement =
        creer(s("BASE"), {{s("CODES01"), s("CODE CHARACTER(4), DESCRIPTION CHARACTER(30)"), {s("CODE")},
                           {s("('A', '  Actif ')"), s("('I', 'Inactif')")}}});
    ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0);
    ModeleMessages m;
    ASSERT_TRUE(m.LoadForm(0));
    m.AjouterCol(s("ETAT"), 2, std::nullopt, 1, QString(), false, std::nullopt,
                 s("SELECT CODE, DESCRIPTION FROM CODES01 ORDER BY CODE"));
    EXPECT_EQ(m.vue().Colonnes.at(1).Descriptions, (QStringList{s("A") + QChar(0) + s("Actif"),
                                                                 s("I") + QChar(0) + s("Inactif")}));
    EXPECT_EQ(m.vue().Colonnes.at(1).LongChamp, 2);   // the query leaves the length alone
    EXPECT_EQ(m.DescriptionChamp(s("ETAT"), s(" I ")), "I - Inactif");

    // A query that cannot be opened: its error shown, no descriptions.
    boites.clear();
    m.AjouterCol(s("AUTRE"), 2, std::nullopt, 1, QString(), false, std::nullopt, s("SELECT * FROM ABSENTE"));
    EXPECT_TRUE(m.vue().Colonnes.at(2).Descriptions.isEmpty());
    EXPECT_FALSE(boites.calls().isEmpty());
    m.UnloadForm();
}

} // namespace
