// A clean library for one test: the program's state as it starts (rt::resetAll), a Windows
// folder of its own, the regional values fixed, message boxes recorded and the program's end
// trapped.
#pragma once

#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fin.h"
#include "core/souris.h"
#include "core/systeme.h"
#include "runtime/app.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "runtime/reset.h"
#include "support/catalogues.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>

class EnvironnementLibrairie : public ::testing::Test {
protected:
    QTemporaryDir windows;
    rt::ScriptedMsgBox boites;
    rt::EndTrap fin;

    void SetUp() override
    {
        rt::resetAll();
        fixer("VORA_WINDOWS_DIR", windows.path().toUtf8());
        fixer("VORA_LOCALE_SDECIMAL", ",");
        fixer("VORA_LOCALE_SMONTHOUSANDSEP", " ");
        fixer("VORA_LOCALE_ICURRENCY", "3");
        fixer("VORA_LOCALE_IDATE", "2");
        fixer("VORA_LOCALE_SDATE", "-");
        fixer("VORA_LOCALE_STIME", ":");
        fixer("VORA_WINDOWS_VERSION", "0A280105");
    }

    void TearDown() override
    {
        for (const auto& [nom, valeur] : anciens_) {
            if (valeur)
                qputenv(nom.c_str(), *valeur);
            else
                qunsetenv(nom.c_str());
        }
        rt::resetAll();
    }

    // Opens a library catalogue whose text k is "L<k>" (French) or "E<k>" (English), for
    // k from 1 to 5000, as the start-up does.
    void chargerCatalogueLibrairie(const QString& langue = QStringLiteral("FRA"))
    {
        test::chargerCatalogueLibrairieNumerote(windows.path(), langue);
    }

    // Writes <nom>.FRA ("L<k>" texts) and <nom>.ENG ("E<k>") under the Windows folder;
    // returns the base.
    QString ecrireCatalogues(const QString& nom, int32_t nombre) const
    {
        ecrire(nom + QStringLiteral(".FRA"), test::catalogueNumerote(QStringLiteral("L"), nombre));
        ecrire(nom + QStringLiteral(".ENG"), test::catalogueNumerote(QStringLiteral("E"), nombre));
        return windows.filePath(nom);
    }

    // Sets an environment variable for this test only.
    void fixer(const char* nom, const QByteArray& valeur)
    {
        if (!anciens_.count(nom))
            anciens_[nom] = qEnvironmentVariableIsSet(nom) ? std::optional(qgetenv(nom)) : std::nullopt;
        qputenv(nom, valeur);
    }

    // Writes a file (bytes as given) under the Windows folder, or at an absolute path.
    QString ecrire(const QString& nom, const QByteArray& octets) const
    {
        const QString chemin = nom.startsWith(u'/') ? nom : windows.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
        f.write(octets);
        return chemin;
    }

    static QByteArray lire(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    std::map<std::string, std::optional<QByteArray>> anciens_;
};
