// Qt in the program's language: Qt's own texts translated for a French program, and the
// regional separators of the language's locale when nothing else gives them; the platform's
// texts below Qt (the server engine's client messages, the printer's automatic bin) too.
#include "ado/connection.h"
#include "core/langueqt.h"
#include "printer/printers.h"
#include "support/core/environnement.h"
#include "winapi/machine.h"

#include <QCoreApplication>
#include <QLocale>

using namespace vora;

namespace {

class LangueQt : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // The regional values as the program finds them: no setting of the tests' own.
        for (const char* nom : {"VORA_LOCALE_SDECIMAL", "VORA_LOCALE_SMONTHOUSANDSEP"}) {
            fixer(nom, QByteArray());
            qunsetenv(nom);
        }
    }
};

QString oui()
{
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

} // namespace

TEST_F(LangueQt, AFrenchProgramGetsQtsFrenchTextsAndSeparators)
{
    const QLocale depart;
    xLIB_AppliquerLangueQt(QStringLiteral("FRA"));
    EXPECT_EQ(oui(), QStringLiteral("&Oui"));
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_EQ(winapi::localeInfo(winapi::LOCALE_SDECIMAL), QStringLiteral(","));

    xLIB_AppliquerLangueQt(QStringLiteral("ENG"));
    EXPECT_EQ(oui(), QStringLiteral("&Yes"));
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(winapi::localeInfo(winapi::LOCALE_SDECIMAL), QStringLiteral("."));

    // The program's start comes back with the reset.
    xLIB_AppliquerLangueQt(QStringLiteral("FRA"));
    rt::resetAll();
    EXPECT_EQ(QLocale(), depart);
    EXPECT_EQ(oui(), QStringLiteral("&Yes"));
}

TEST_F(LangueQt, ThePlatformsTextsFollowTheProgramsLanguage)
{
    struct Cas {
        const char* langue;
        const char* connexionRefusee;
        const char* bacAutomatique;
    };
    const Cas cas[] = {{"FRA", "a échoué", "Automatique"}, {"ENG", "failed", "Automatic"}, {"FRA", "a échoué", "Automatique"}};
    for (const Cas& c : cas) {
        xLIB_AppliquerLangueQt(QString::fromLatin1(c.langue));
        // Port 1 on the loopback: nobody listens there.
        ado::Connection connexion;
        EXPECT_NE(connexion.Open(QStringLiteral("Initial Catalog=x;user id=u;password=p;Data Source=127.0.0.1:1;Connect Timeout=2")),
                  0);
        const QString message = connexion.lastError().Description;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.connexionRefusee))) << c.langue << ": " << message.toStdString();
        // Read as a message box shows it: no line indented as libpq indents its hints.
        for (const QString& ligne : message.split(u'\n'))
            EXPECT_EQ(ligne, ligne.simplified()) << message.toStdString();
        const auto capacites = prn::deviceCapabilities(prn::kPdfPrinterName);
        ASSERT_TRUE(capacites.has_value());
        ASSERT_FALSE(capacites->bins.isEmpty());
        EXPECT_EQ(capacites->bins.first().name, QString::fromUtf8(c.bacAutomatique)) << c.langue;
    }
}
