// Every form of the library and of the test program, prepared as the library prepares it
// (captions translated from the program's own catalogues) and shown offscreen: every caption,
// label, tab, column header and title shows whole in its control, in both languages, and every
// button shows a text or a picture. The forms that need a database are walked in
// legendes_bases_test.cpp.
#include "legendes.h"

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
#include "network/frmCompression.h"
#include "network/frmConnexionFTP.h"
#include "network/frmEnvoirCourrielParWinSock.h"
#include "network/frmtestFTP.h"
#include "print/frmImp.h"
#include "print/frmImpressionSauvegarder.h"
#include "print/frmImprimante.h"
#include "runtime/end.h"
#include "runtime/system.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"
#include "testharness/Form1.h"
#include "testharness/Form2b.h"
#include "testharness/TestForm.h"
#include "testharness/frmSTMPMail.h"
#include "testharness/frmStandardDePanel.h"
#include "testharness/frmTestImp.h"
#include "testharness/frmTestLib.h"
#include "testharness/frmTesterSecurite.h"

#include <QFile>
#include <functional>
#include <memory>
#include <ostream>

using namespace vora;

namespace {

// What is wrong with a shown form, one line a fault.
using Mesure = std::function<QStringList(const rt::Form&)>;

// Prepares the form as its callers get it, shows it and gives what `mesure` finds wrong with
// it; `windows` is the case's Windows folder.
struct Forme {
    const char* nom;
    std::function<QStringList(const QString& windows, const Mesure& mesure)> montrer;
};

QStringList preparerEtMesurer(rt::Form& forme, const Mesure& mesure)
{
    LIB_InitForm(forme, QVariant(true), {}, 0);
    forme.show();
    rt::DoEvents();
    QStringList c = mesure(forme);
    forme.hide();
    return c;
}

// The one global instance.
template <class T>
Forme globale(const char* nom)
{
    return {nom, [](const QString&, const Mesure& mesure) { return preparerEtMesurer(T::instance(), mesure); }};
}

// One the test owns.
template <class T>
Forme propre(const char* nom)
{
    return {nom, [](const QString&, const Mesure& mesure) {
                T forme;
                return preparerEtMesurer(forme, mesure);
            }};
}

// The older start-up window starts the library, shows itself modally from its Load and ends the
// program when it returns: measured from inside its loop.
QStringList montrerTestForm(const QString& windows, const Mesure& mesure)
{
    QFile ini(windows + QStringLiteral("/VORA.INI"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[REGLAGES]\r\nTestForm.BaseCatalogues=" + legendes::baseProgramme().toUtf8() + "\r\n");
    ini.close();
    QStringList c;
    const test::PendantAffichage pendant(
        [&](rt::Form& f) {
            c = mesure(f);
            f.hide();
        },
        QStringLiteral("TestForm"));
    EXPECT_THROW(TestForm::Lancer(), rt::ProgramEnded);
    return c;
}

// The zip dialog shows only while an archive is made: measured at the control's first report,
// its captions and the archive's name in place.
struct MesureZip : OptionsCompression {
    explicit MesureZip(const Mesure& m) : mesurer(m) {}
    const Mesure& mesurer;
    QStringList coupes;
    bool mesure = false;

    bool PG_ZIPOptions(zipctl::ZipControl& c) override
    {
        zipctl::StatusEvent original = c.MinorStatus;
        c.MinorStatus = [this, original](QString& t, int32_t& p, bool& annuler) {
            if (!mesure && frmCompression::instanceExistante()) {
                coupes = mesurer(*frmCompression::instanceExistante());
                mesure = true;
            }
            original(t, p, annuler);
        };
        return true;
    }
};

QStringList montrerCompression(const QString& windows, const Mesure& mesurer)
{
    const QString fichier = windows + QStringLiteral("/texte.txt");
    QFile f(fichier);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("une ligne\n").repeated(100));
    f.close();
    MesureZip mesure(mesurer);
    EXPECT_TRUE(frmCompression::ZIPFichiers(windows + QStringLiteral("/archive.zip"), fichier, false, false, false, 4,
                                            &mesure, QString(), true));
    EXPECT_TRUE(mesure.mesure) << "the dialog reported no progress";
    return mesure.coupes;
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
    {"frmCompression", montrerCompression},
    globale<frmConnexionFTP>("frmConnexionFTP"),
    {"frmEnvoirCourrielParWinSock",
     [](const QString&, const Mesure& mesure) {
         return preparerEtMesurer(FrmEnvoirCourrielParWinSock::instance().form(), mesure);
     }},
    globale<frmtestFTP>("frmtestFTP"),
    globale<frmImp>("frmImp"),
    globale<frmImpressionSauvegarder>("frmImpressionSauvegarder"),
    globale<frmImprimante>("frmImprimante"),
    propre<Form1>("Form1"),
    propre<Form2b>("Form2b"),
    {"TestForm", montrerTestForm},
    globale<frmSTMPMail>("frmSTMPMail"),
    globale<frmStandardDePanel>("frmStandardDePanel"),
    globale<frmTestImp>("frmTestImp"),
    globale<frmTestLib>("frmTestLib"),
    globale<frmTesterSecurite>("frmTesterSecurite"),
};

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
        const QString base = legendes::baseProgramme();
        LIB_Initialise(QString(), base, base, QString(), 1, 1, QString());
        ASSERT_EQ(ctx().LangueUsager, QLatin1String(GetParam().langue));
    }
};

TEST_P(LegendesEntieres, EveryTextOfTheFormShowsWhole)
{
    const QStringList coupes = GetParam().forme->montrer(windows.path(), legendes::coupes);
    EXPECT_TRUE(coupes.isEmpty()) << coupes.join(u'\n').toStdString();
}

// A button whose caption the preparation turns into an icon is drawn with it, whole.
TEST_P(LegendesEntieres, EveryButtonShowsATextOrAPicture)
{
    const QStringList vides = GetParam().forme->montrer(windows.path(), legendes::boutonsIncomplets);
    EXPECT_TRUE(vides.isEmpty()) << vides.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formes, LegendesEntieres, ::testing::ValuesIn(tousLesCas()),
                         [](const ::testing::TestParamInfo<Cas>& i) {
                             return std::string(i.param.forme->nom) + '_' + i.param.langue;
                         });

} // namespace
