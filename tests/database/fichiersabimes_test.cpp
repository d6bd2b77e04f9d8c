// The report of a damaged file of the embedded engine names the file to restore, under the
// folder or the statement: a dictionary of random bytes at the opening, and a damaged data
// file for any statement that names a column of it. (The server keeps no such files.)
#include "database/bases.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "support/database/moteur.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class FichiersAbimes : public MoteurReel {};

TEST_F(FichiersAbimes, ADictionaryOfRandomBytesIsNamedUnderTheFolder)
{
    const QString dossier = creerBase(s("hasard"));
    {
        QFile f(dossier + s("FILE.DDF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray octets(16384, '\0');
        QRandomGenerator(67).fillRange(reinterpret_cast<quint32*>(octets.data()), octets.size() / 4);
        ASSERT_EQ(f.write(octets), octets.size());
    }
    EXPECT_EQ(ouvrir(s("Hasard"), dossier), 67);
    ASSERT_EQ(textes().size(), 1);
    const QStringList message = textes()[0].split(s("\r\n"));
    EXPECT_TRUE(message.first().startsWith(s("Statut = 67"))) << textes()[0].toStdString();
    EXPECT_EQ(message.value(message.size() - 2), dossier);
    EXPECT_EQ(message.last(), QFileInfo(dossier + s("FILE.DDF")).absoluteFilePath());
    EXPECT_TRUE(lire(journalDuJour()).contains(QFileInfo(dossier + s("FILE.DDF")).absoluteFilePath().toUtf8()));
    EXPECT_EQ(donnees().NbBD, 0);
}

// Each statement that names a column of the damaged file is reported 30 with the file.
TEST_F(FichiersAbimes, AStatementNamingAColumnOfADamagedFileNamesTheFile)
{
    const QString dossier = creerBase(s("abime"), {s("CREATE TABLE ABIME USING 'ABIME.MKD' (CLE INTEGER(2), NOM CHARACTER(200)) "
                                                     "WITH INDEX (CLE UNIQUE)"),
                                                   s("INSERT INTO ABIME VALUES (1, 'un'), (2, 'deux')")});
    {
        QFile f(dossier + s("ABIME.MKD"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(1024));
    }
    ASSERT_EQ(ouvrir(s("Abime"), dossier), 0);
    const QString fichier = QFileInfo(dossier + s("ABIME.MKD")).absoluteFilePath();
    const auto rapporte = [&](const QString& sql) {
        ASSERT_EQ(textes().size(), 1);
        const QStringList message = textes()[0].split(s("\r\n"));
        EXPECT_TRUE(message.first().startsWith(s("Statut = 30"))) << textes()[0].toStdString();
        EXPECT_TRUE(message.value(message.size() - 2).contains(sql)) << textes()[0].toStdString();
        EXPECT_EQ(message.last(), fichier);
    };
    for (const char* sql : {"SELECT CLE FROM ABIME", "SELECT * FROM ABIME WHERE CLE = 1"}) {
        SCOPED_TRACE(sql);
        boites.clear();
        int16_t req = REQNULL;
        int16_t statut = LIB_OuvrirSQL(req, s(sql));
        if (statut == 0)
            statut = LIB_LireSQL(req, SQL_PREMIER);
        EXPECT_EQ(statut, 30);
        rapporte(s(sql));
        LIB_FermerSQL(req);
    }
    for (const char* sql : {"UPDATE ABIME SET NOM = 'z' WHERE CLE = 1", "DELETE FROM ABIME WHERE CLE = 1"}) {
        SCOPED_TRACE(sql);
        boites.clear();
        EXPECT_EQ(LIB_ExecSQL(s(sql), true, false, false), 30);
        rapporte(s(sql));
    }
}
