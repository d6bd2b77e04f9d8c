// Qt in the program's language: Qt's own texts translated for a French program, and the
// regional separators of the language's locale when nothing else gives them.
#include "core/langueqt.h"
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
