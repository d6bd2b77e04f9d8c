// Real engine folders for the data layer's tests: a Windows folder of the test's own (for the
// installation settings and VORAINFO.LOG), an application folder with its journal folder,
// and databases built by the embedded engine in a temporary folder.
#pragma once

#include "database/bases.h"
#include "environnement.h"
#include "xql/xql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class MoteurReel : public DonneesPropres {
protected:
    QTemporaryDir racine;

    void SetUp() override
    {
        DonneesPropres::SetUp();
        ASSERT_TRUE(racine.isValid());
        avaitWindows_ = qEnvironmentVariableIsSet("VORA_WINDOWS_DIR");
        ancienWindows_ = qgetenv("VORA_WINDOWS_DIR");
        QDir(racine.path()).mkpath(QStringLiteral("windows"));
        QDir(racine.path()).mkpath(QStringLiteral("app/JRN"));
        qputenv("VORA_WINDOWS_DIR", windows().toUtf8());
        vora::ctx().RepertoireApplication = racine.filePath(QStringLiteral("app")) + u'/';
    }

    void TearDown() override
    {
        xql::XQLStop();
        if (avaitWindows_)
            qputenv("VORA_WINDOWS_DIR", ancienWindows_);
        else
            qunsetenv("VORA_WINDOWS_DIR");
        DonneesPropres::TearDown();
    }

    QString windows() const { return racine.filePath(QStringLiteral("windows")); }
    QString journalDuJour() const
    {
        const QDir jrn(racine.filePath(QStringLiteral("app/JRN")));
        const QStringList f = jrn.entryList(QDir::Files);
        return f.isEmpty() ? QString() : jrn.filePath(f.first());
    }

    // Runs one statement on the engine's current session.
    static int16_t executer(const QString& sql)
    {
        int16_t curseur = -1;
        int16_t statut = xql::XQLCursor(curseur);
        if (statut != 0)
            return statut;
        int32_t longueur = static_cast<int32_t>(sql.size()) + 1;
        statut = xql::XQLCompile(curseur, longueur, sql);
        xql::XQLFree(curseur);
        return statut;
    }

    // A database folder (with its trailing "/") holding the statements' tables; built on a
    // session of its own that is closed after.
    QString creerBase(const QString& nom, const QStringList& instructions = {})
    {
        const QString dossier = racine.filePath(nom) + u'/';
        EXPECT_EQ(xql::CreateDatabase(dossier), 0);
        if (!instructions.isEmpty()) {
            EXPECT_EQ(xql::XQLLogin(QString(), QString(), dossier, dossier, QString(), 0), 0);
            for (const QString& sql : instructions)
                EXPECT_EQ(executer(sql), 0) << sql.toStdString();
            EXPECT_EQ(xql::XQLLogout(), 0);
        }
        return dossier;
    }

    // A database with one table T<nom> of its own, so that a compile tells whose session is current.
    QString creerBaseAvecTable(const QString& nom)
    {
        return creerBase(nom, {QStringLiteral("CREATE TABLE T%1 USING 'T%1.MKD' (CLE INTEGER(2), NOM CHARACTER(10)) "
                                              "WITH INDEX (CLE UNIQUE)").arg(nom),
                               QStringLiteral("INSERT INTO T%1 VALUES (1, '%1 un'), (2, '%1 deux')").arg(nom)});
    }

    static int16_t ouvrir(const QString& nomBD, const QString& dossier, bool dos = false, const QString& usager = {},
                          const QString& motDePasse = {}, bool lectureSeule = false)
    {
        QString nom = nomBD, u = usager, m = motDePasse, e = dossier, c = dossier, code, chemin;
        return vora::LIB_OuvrirBD(nom, u, m, e, c, dos, false, true, lectureSeule, code, chemin);
    }

    // The installation setting written to VORA.INI of the Windows folder.
    void reglage(const QString& cle, const QString& valeur) const
    {
        QFile f(windows() + QStringLiteral("/VORA.INI"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        if (f.size() == 0)
            f.write("[REGLAGES]\r\n");
        f.write((cle + u'=' + valeur + QStringLiteral("\r\n")).toUtf8());
    }

private:
    QByteArray ancienWindows_;
    bool avaitWindows_ = false;
};
