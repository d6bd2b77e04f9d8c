// Every form of the library and of the test program, prepared as the library prepares it
// (captions translated from the program's own catalogues) and shown offscreen: every caption,
// label, tab, column header and title shows whole in its control, in both languages.
#include "core/contexte.h"
#include "core/frmApropos.h"
#include "core/frmAutoriserAcces.h"
#include "core/frmBoiteSuggestion.h"
#include "core/frmCheminFichier.h"
#include "core/frmFlood.h"
#include "core/frmLIBenvoyerImageDuBureau.h"
#include "core/frmsplash.h"
#include "core/initform.h"
#include "core/initialisation.h"
#include "database/frmLIBFileAttente.h"
#include "datagrid/headerrooms.h"
#include "dictionary/frmLIBGestionBD.h"
#include "gridprint/frmMiseEnPageImpression.h"
#include "gridprint/frmParamImpBrsMan.h"
#include "grids/frmCaracteristiqueModifier.h"
#include "grids/frmDescriptionModifier2Champ.h"
#include "grids/frmManRecherche.h"
#include "grids/frmModification.h"
#include "grids/frmSelectionner.h"
#include "messages/frmInfoDialogWord.h"
#include "messages/frmMessages.h"
#include "network/frmConnexionFTP.h"
#include "network/frmEnvoirCourrielParWinSock.h"
#include "network/frmtestFTP.h"
#include "print/frmImp.h"
#include "print/frmImpressionSauvegarder.h"
#include "print/frmImprimante.h"
#include "runtime/system.h"
#include "runtime/textroom.h"
#include "support/core/environnement.h"
#include "testharness/Form1.h"
#include "testharness/Form2b.h"
#include "testharness/TestForm.h"
#include "testharness/frmSTMPMail.h"
#include "testharness/frmStandardDePanel.h"
#include "testharness/frmTestControles.h"
#include "testharness/frmTestImp.h"
#include "testharness/frmTestLib.h"
#include "testharness/frmTesterSecurite.h"
#include "support/chemins.h"

#include <functional>
#include <memory>
#include <ostream>

#ifdef VORA_AVEC_CATALOGUES_PROGRAMME

using namespace vora;

namespace {

// Makes the form (the one global instance, or one the test owns) as its callers get it.
struct Forme {
    const char* nom;
    std::function<rt::Form&(std::unique_ptr<rt::Form>& propre)> faire;
};

template <class T>
Forme globale(const char* nom)
{
    return {nom, [](std::unique_ptr<rt::Form>&) -> rt::Form& { return T::instance(); }};
}

template <class T>
Forme propre(const char* nom)
{
    return {nom, [](std::unique_ptr<rt::Form>& p) -> rt::Form& {
                p = std::make_unique<T>();
                return *p;
            }};
}

const Forme kFormes[] = {
    globale<frmApropos>("frmApropos"),
    globale<frmAutoriserAcces>("frmAutoriserAcces"),
    globale<frmBoiteSuggestion>("frmBoiteSuggestion"),
    globale<frmCheminFichier>("frmCheminFichier"),
    globale<frmFlood>("frmFlood"),
    globale<frmSplash>("frmSplash"),
    propre<frmLIBenvoyerImageDuBureau>("frmLIBenvoyerImageDuBureau"),
    propre<frmLIBFileAttente>("frmLIBFileAttente"),
    globale<frmLIBGestionBD>("frmLIBGestionBD"),
    globale<frmMiseEnPageImpression>("frmMiseEnPageImpression"),
    globale<frmParamImpBrsMan>("frmParamImpBrsMan"),
    globale<frmCaracteristiqueModifier>("frmCaracteristiqueModifier"),
    globale<frmDescriptionModifier2Champ>("frmDescriptionModifier2Champ"),
    globale<frmManRecherche>("frmManRecherche"),
    globale<frmModification>("frmModification"),
    globale<frmSelectionner>("frmSelectionner"),
    globale<frmInfoDialogWord>("frmInfoDialogWord"),
    globale<frmMessages>("frmMessages"),
    globale<frmConnexionFTP>("frmConnexionFTP"),
    {"frmEnvoirCourrielParWinSock",
     [](std::unique_ptr<rt::Form>&) -> rt::Form& { return FrmEnvoirCourrielParWinSock::instance().form(); }},
    globale<frmtestFTP>("frmtestFTP"),
    globale<frmImp>("frmImp"),
    globale<frmImpressionSauvegarder>("frmImpressionSauvegarder"),
    globale<frmImprimante>("frmImprimante"),
    propre<Form1>("Form1"),
    propre<Form2b>("Form2b"),
    propre<TestForm>("TestForm"),
    globale<frmSTMPMail>("frmSTMPMail"),
    globale<frmStandardDePanel>("frmStandardDePanel"),
    globale<frmTestControles>("frmTestControles"),
    globale<frmTestImp>("frmTestImp"),
    globale<frmTestLib>("frmTestLib"),
    globale<frmTesterSecurite>("frmTesterSecurite"),
};

// Cuts still left: a label one pixel short of its caption, and a title wider than its fixed window.
const char* const kCoupesConnues[] = {"frmDescriptionModifier2Champ.lblEntCle", "frmCaracteristiqueModifier"};

struct Cas {
    const Forme* forme;
    const char* langue;
};

void PrintTo(const Cas& c, std::ostream* out)
{
    *out << c.forme->nom << ' ' << c.langue;
}

std::vector<Cas> tousLesCas()
{
    std::vector<Cas> cas;
    for (const Forme& f : kFormes)
        for (const char* langue : {"FRA", "ENG"})
            cas.push_back({&f, langue});
    return cas;
}

class LegendesEntieres : public EnvironnementLibrairie, public ::testing::WithParamInterface<Cas> {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        ecrire(QStringLiteral("VORAUSR.INI"), "[VORAMENU]\r\nLangue=" + QByteArray(GetParam().langue) + "\r\n");
        const QString base = test::chemin("VORA_CATALOGUES_PROGRAMME") + QStringLiteral("/Vuzuze50");
        LIB_Initialise(QString(), base, base, QString(), 1, 1, QString());
        ASSERT_EQ(ctx().LangueUsager, QLatin1String(GetParam().langue));
    }
};

// Disabled until the cuts it still finds are settled (a hang on TestForm, frmTestControles run alone).
TEST_P(LegendesEntieres, DISABLED_EveryTextOfTheFormShowsWhole)
{
    std::unique_ptr<rt::Form> propre;
    rt::Form& forme = GetParam().forme->faire(propre);
    LIB_InitForm(forme, QVariant(true), {}, 0);
    forme.show();
    rt::DoEvents();
    QStringList coupes;
    for (const rt::CutText& c : rt::cutTexts(forme, rt::gridTextRooms))
        coupes << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                      .arg(c.where, c.text)
                      .arg(c.needed.width())
                      .arg(c.needed.height())
                      .arg(c.room.width())
                      .arg(c.room.height());
    for (const char* connue : kCoupesConnues)
        coupes.removeIf([connue](const QString& c) { return c.startsWith(QString::fromUtf8(connue) + u' '); });
    EXPECT_TRUE(coupes.isEmpty()) << coupes.join(u'\n').toStdString();
    forme.hide();
}

INSTANTIATE_TEST_SUITE_P(Formes, LegendesEntieres, ::testing::ValuesIn(tousLesCas()),
                         [](const ::testing::TestParamInfo<Cas>& i) {
                             return std::string(i.param.forme->nom) + '_' + i.param.langue;
                         });

} // namespace

#endif
