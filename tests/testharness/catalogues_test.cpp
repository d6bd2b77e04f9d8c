// The program's catalogues as the build writes them: readable by the library's reader, and
// holding a text, in both languages, for every catalogue number the sources ask for.
#include "core/lecteurcatalogue.h"
#include "winapi/codepage.h"
#include "support/chemins.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Every text number the sources name: EntLib(n) and Entete(n) calls, "(Ln)" captions and
// captions that begin with an application text number, "(n)".
QSet<int32_t> numerosUtilises()
{
    QSet<int32_t> numeros;
    const QRegularExpression appel(QStringLiteral(R"((?:EntLib|Entete)\(\s*(\d+)|\(L(\d+)\)|"\((\d+)\))"));
    QDirIterator it(test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texte = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch& m : appel.globalMatch(texte)) {
            for (int g = 1; g <= 3; ++g) {
                if (!m.captured(g).isEmpty())
                    numeros.insert(m.captured(g).toInt());
            }
        }
    }
    return numeros;
}

class CataloguesProgramme : public testing::TestWithParam<const char*> {};

TEST_P(CataloguesProgramme, HoldEveryTextTheSourcesUse)
{
    QFile f(test::chemin("VORA_CATALOGUES_PROGRAMME") + QStringLiteral("/Vuzuze50.") + QLatin1String(GetParam()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const std::optional<vora::CatalogueMemoire> cat = vora::chargerCatalogue(f);
    ASSERT_TRUE(cat.has_value());
    const QSet<int32_t> numeros = numerosUtilises();
    ASSERT_TRUE(numeros.contains(2383)); // the scan finds the dialog's captions
    ASSERT_TRUE(numeros.contains(1392)); // and the application's
    for (const int32_t n : numeros)
        EXPECT_FALSE(cat->texte(n).trimmed().isEmpty()) << "text " << n << " missing";
    EXPECT_FALSE(cat->texte(1).isEmpty()); // the program's title
}

INSTANTIATE_TEST_SUITE_P(Langues, CataloguesProgramme, testing::Values("FRA", "ENG"));

// The opener's two reasons: 4853 when no program opens the document, 4854 when it is missing.
TEST(CataloguesProgramme, TheOpenersReasons)
{
    struct Cas {
        const char* langue;
        const char* aucunProgramme;
        const char* introuvable;
    };
    const Cas cas[] = {{"FRA", "Aucun programme associé à ce document.", "Document introuvable."},
                       {"ENG", "No program is associated with this document.", "Document not found."}};
    for (const Cas& c : cas) {
        QFile f(test::chemin("VORA_CATALOGUES_PROGRAMME") + QStringLiteral("/Vuzuze50.") + QLatin1String(c.langue));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const vora::LecteurCatalogue lecteur(f);
        EXPECT_EQ(lecteur.texte(4853), QString::fromUtf8(c.aucunProgramme)) << c.langue;
        EXPECT_EQ(lecteur.texte(4854), QString::fromUtf8(c.introuvable)) << c.langue;
    }
}

TEST(CataloguesProgramme, AreWrittenInWindows1252)
{
    QFile f(test::chemin("VORA_CATALOGUES_PROGRAMME") + QStringLiteral("/Vuzuze50.FRA"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    EXPECT_TRUE(octets.contains(winapi::toWindows1252(QStringLiteral("Répertoire"))));
    EXPECT_FALSE(octets.contains(QStringLiteral("Répertoire").toUtf8()));
    f.seek(0);
    const vora::LecteurCatalogue lecteur(f);
    EXPECT_EQ(lecteur.texte(290), QStringLiteral("Répertoire"));
}

} // namespace
