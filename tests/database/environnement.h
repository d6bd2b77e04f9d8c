// A clean data layer for one test: fresh context and tables, message boxes recorded, the
// program's end trapped, and one current database whose engine kind the test chooses.
#pragma once

#include "catalogues.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "database/donnees.h"
#include "database/fin.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Texts show as texts in failure messages.
inline void PrintTo(const QString& texte, std::ostream* os)
{
    *os << '"' << texte.toStdString() << '"';
}

inline void PrintTo(const QByteArray& octets, std::ostream* os)
{
    *os << '"' << octets.toStdString() << '"';
}

class DonneesPropres : public ::testing::Test {
protected:
    rt::ScriptedMsgBox boites;
    rt::EndTrap fin;

    void SetUp() override
    {
        toutRemettre();
        // Message titles come from the library catalogue: "L<k>" for text k.
        test::chargerCatalogueLibrairieNumerote(catalogues_.path());
    }
    void TearDown() override { toutRemettre(); }

    // The current database (position 0) runs on the engine given.
    static void moteur(bool pervasive)
    {
        vora::donnees().NbBD = 1;
        vora::donnees().BDCourante = 0;
        vora::xLIB_BD(0).EstPervasive = pervasive;
    }

    // The texts of the boxes shown so far.
    QStringList textes() const
    {
        QStringList t;
        for (const rt::MsgBoxCall& c : boites.calls())
            t << c.prompt;
        return t;
    }

private:
    QTemporaryDir catalogues_;

    static void toutRemettre()
    {
        vora::xLIB_ViderCatalogues();
        vora::reinitialiserContexte();
        vora::reinitialiserDonnees();
        vora::xLIB_ReinitialiserFin();
    }
};
