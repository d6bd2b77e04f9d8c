// A clean data layer for one test: the program's state as it starts (rt::resetAll), message
// boxes recorded, the program's end trapped, and one current database whose engine kind the test chooses.
#pragma once

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fin.h"
#include "database/donnees.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "runtime/reset.h"
#include "support/catalogues.h"

#include <QFile>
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

// The lines of a file written with CR LF line ends (journal, trace, dump), without the last end.
inline QStringList lignes(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString t = QString::fromLatin1(f.readAll());
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    return t.split(QStringLiteral("\r\n"));
}

// Regional values for display forms: the separators given, dates day/month/year with "/",
// times with ":", and "Oui"/"Non" as the yes/no list.
inline void valeursRegionales(const QString& decimal, const QString& mille)
{
    vora::ContexteLibrairie& c = vora::ctx();
    c.SeparateurDecimal = decimal;
    c.SeparateurMille = mille;
    c.OrdreDate = QStringLiteral("1");
    c.SeparateurDate = QStringLiteral("/");
    c.SeparateurHeure = QStringLiteral(":");
    c.ListeOuiNon = QStringLiteral("Oui   Non   ");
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
        // Its driver follows: made again on first use.
        vora::xLIB_BD(0).Moteur.reset();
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

    static void toutRemettre() { rt::resetAll(); }
};
