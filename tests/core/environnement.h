// A clean library for one test: a fresh context, a Windows folder of its own, the regional
// values fixed, message boxes recorded and the program's end trapped.
#pragma once

#include "core/application.h"
#include "core/contexte.h"
#include "core/horloge.h"
#include "database/fin.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"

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
    vora::ProprietesApplication appAvant = vora::app();

    void SetUp() override
    {
        vora::reinitialiserContexte();
        vora::xLIB_ReinitialiserFin();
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
        vora::installerHorloge({});
        vora::app() = appAvant;
        vora::reinitialiserContexte();
        vora::xLIB_ReinitialiserFin();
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
