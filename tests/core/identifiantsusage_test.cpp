// Usage-code credentials from the installation settings.
#include "core/identifiantsusage.h"
#include "support/core/environnement.h"

using namespace vora;

namespace {

class IdentifiantsUsage : public EnvironnementLibrairie {};

} // namespace

TEST_F(IdentifiantsUsage, PasswordsPerUsageCodeAndUserNamesOnlyForLogins)
{
    ecrire(QStringLiteral("VORA.INI"), "[REGLAGES]\r\n"
                                       "IdentifiantsUsage.MAJLOG.Usager=majlog0001\r\n"
                                       "IdentifiantsUsage.MAJLOG.MotDePasse=mpmajlg\r\n"
                                       "IdentifiantsUsage.ZIPMAJLOG.Usager=jamais\r\n"
                                       "IdentifiantsUsage.ZIPMAJLOG.MotDePasse=zipmajlg\r\n"
                                       "IdentifiantsUsage.AUTRE.MotDePasse=secret\r\n");
    struct Cas { const char* code; const char* motPasse; const char* usager; };
    const Cas cas[] = {
        {"MAJLOG", "mpmajlg", "majlog0001"},
        {"TRANSINT", "", ""},             // a login with nothing configured empties the user name
        {"ZIPMAJLOG", "zipmajlg", "avant"}, // archive passwords leave the user name alone
        {"ZIPTRSFTP", "", "avant"},
        {"AUTRE", "", "avant"},           // not a usage code, even when the setting exists
        {"majlog", "", "avant"},
        {"", "", "avant"},
    };
    for (const Cas& c : cas) {
        QString usager = QStringLiteral("avant");
        EXPECT_EQ(xLIB_MotPasse(QString::fromUtf8(c.code), usager), QString::fromUtf8(c.motPasse)) << c.code;
        EXPECT_EQ(usager, QString::fromUtf8(c.usager)) << c.code;
    }
}
