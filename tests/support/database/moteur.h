// Real engine folders for the data layer's tests: a Windows folder of the test's own (for the
// installation settings and VORAINFO.LOG), an application folder with its journal folder,
// and databases built by the embedded engine in a temporary folder.
#pragma once

#include "database/bases.h"
#include "support/database/environnement.h"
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
        vora::ctx().PrefixeProduit = QStringLiteral("VOR");
        vora::ctx().LangueUsager = QStringLiteral("FRA");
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

    // The tables every opening reads for the library: field descriptions, code tables (VOR
    // and each software code given) and the task rows.
    static QStringList tablesLibrairie(const QStringList& codes = {})
    {
        QStringList t = {
            QStringLiteral("CREATE TABLE VORDES01 USING 'VORDES01.MKD' (LANGUE CHARACTER(3), CHAMP LOGICAL(1), "
                           "NOMCHAMPBD CHARACTER(30), ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40), "
                           "NOMTABLEBD CHARACTER(8), NOMTABLE CHARACTER(8), MASQUE CHARACTER(30), MASQUEVAR LOGICAL(1)) "
                           "WITH INDEX (LANGUE SEG, CHAMP SEG, NOMCHAMPBD UNIQUE)"),
            QStringLiteral("CREATE TABLE VORUSA04 USING 'VORUSA04.MKD' (NOSTATION INTEGER(2), TACHE INTEGER(2), "
                           "LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8)) WITH INDEX (NOSTATION UNIQUE SEG, TACHE UNIQUE)"),
        };
        for (const QString& code : QStringList{QStringLiteral("VOR")} + codes)
            t << QStringLiteral("CREATE TABLE %1TAB01 USING '%1TAB01.MKD' (LANGUE CHARACTER(3), NOMTABLE CHARACTER(8), "
                                "VALEUR CHARACTER(10), ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40)) "
                                "WITH INDEX (LANGUE SEG, NOMTABLE SEG, VALEUR UNIQUE)")
                     .arg(code);
        return t;
    }

    // A database folder (with its trailing "/") holding the statements' tables, then the
    // library's tables that the statements do not create themselves; built on a
    // session of its own that is closed after.
    QString creerBase(const QString& nom, const QStringList& instructions = {}, const QStringList& codes = {})
    {
        const QString dossier = racine.filePath(nom) + u'/';
        EXPECT_EQ(xql::CreateDatabase(dossier), 0);
        QStringList toutes = instructions;
        for (const QString& sql : tablesLibrairie(codes)) {
            const QString debut = sql.left(sql.indexOf(QStringLiteral(" USING")));
            if (!instructions.join(u'\n').contains(debut + QStringLiteral(" USING")))
                toutes << sql;
        }
        EXPECT_EQ(xql::XQLLogin(QString(), QString(), dossier, dossier, QString(), 0), 0);
        for (const QString& sql : toutes)
            EXPECT_EQ(executer(sql), 0) << sql.toStdString();
        EXPECT_EQ(xql::XQLLogout(), 0);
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
