// The print folder follows the library's one documents-folder rule: the system's documents
// location when it is a folder, else the home folder; no documents folder is ever made.
#include "core/contexte.h"
#include "core/fichierpdf.h"

#include "printer/printers.h"
#include "winapi/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace vora;

namespace {

// An environment variable set for one case, put back after it.
class Variable {
public:
    Variable(const char* nom, const QString& valeur) : nom_(nom)
    {
        if (qEnvironmentVariableIsSet(nom))
            ancienne_ = qgetenv(nom);
        qputenv(nom, QFile::encodeName(valeur));
    }
    ~Variable()
    {
        if (ancienne_)
            qputenv(nom_, *ancienne_);
        else
            qunsetenv(nom_);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* nom_;
    std::optional<QByteArray> ancienne_;
};

TEST(DocumentsFolder, ThePrintFolderIsInTheDocumentsFolderOrTheHomeNoneIsMade)
{
    struct Cas {
        const char* nom;
        const char* dossiers;      // folders of the home before the start
        const char* userDirs;      // the user's folder settings ("" for none)
        const char* documents;     // the documents folder, in the home
    };
    const Cas cas[] = {
        {"a home without Documents", "", "", ""},
        {"a home with Documents", "Documents", "", "Documents"},
        {"documents named elsewhere", "Papiers", "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n", "Papiers"},
        {"documents named but missing", "", "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir maison;
        ASSERT_TRUE(maison.isValid());
        const QDir home(maison.path());
        if (*c.dossiers) {
            ASSERT_TRUE(home.mkpath(QString::fromLatin1(c.dossiers)));
        }
        ASSERT_TRUE(home.mkpath(QStringLiteral(".config")));
        if (*c.userDirs) {
            QFile f(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.userDirs);
        }
        const Variable h("HOME", maison.path());
        const Variable x("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")));
        const QString documents = QDir::cleanPath(home.filePath(QString::fromLatin1(c.documents)));

        EXPECT_EQ(winapi::documentsDirectory(), documents);
        EXPECT_EQ(prn::defaultPdfFolder(), documents + QStringLiteral("/VORA/Impressions"));
        reinitialiserContexte();
        EXPECT_EQ(xRepertoireImpression(), documents + QStringLiteral("/VORA/Impressions/"));
        EXPECT_TRUE(QFileInfo(documents + QStringLiteral("/VORA/Impressions")).isDir());
        // Nothing else is made in the home: no Documents where there was none.
        QStringList attendus{QStringLiteral(".config"), QStringLiteral("VORA")};
        if (*c.dossiers)
            attendus << QString::fromLatin1(c.dossiers);
        if (*c.documents)
            attendus.removeAll(QStringLiteral("VORA"));
        attendus.sort();
        QStringList trouves = home.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        trouves.sort();
        EXPECT_EQ(trouves, attendus);
    }
    reinitialiserContexte();
}

} // namespace
