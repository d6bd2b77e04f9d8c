// A clean library for the FTP tests against the fixture's server: its own Windows folder
// whose installation settings point at the server, a numbered library catalogue (text k is
// "L<k>"), French regional separators, message boxes recorded and the program's end trapped.
#pragma once

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fin.h"
#include "core/souris.h"
#include "core/systeme.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"
#include "support/ftp/ftp_site.h"
#include "winapi/profile.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ftptest {

class EnvironnementFTP : public inettest::ServerTest {
protected:
    QTemporaryDir windows;
    rt::ScriptedMsgBox boites;
    rt::EndTrap fin;
    QByteArray ancienWindows_;

    void SetUp() override
    {
        inettest::ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ancienWindows_ = qgetenv("VORA_WINDOWS_DIR");
        qputenv("VORA_WINDOWS_DIR", windows.path().toUtf8());
        vora::reinitialiserContexte();
        vora::xLIB_ReinitialiserFin();
        vora::xLIB_ViderCatalogues();
        vora::xLIB_ViderPileSouris();
        test::chargerCatalogueLibrairieNumerote(windows.path());
        vora::ctx().SeparateurDecimal = QStringLiteral(",");
        vora::ctx().SeparateurMille = QStringLiteral(" ");
        vora::ctx().RepertoireApplication = windows.path() + u'/';
        reglage(QStringLiteral("PortServeurFTP"), QString::number(site_.port));
    }

    void TearDown() override
    {
        qputenv("VORA_WINDOWS_DIR", ancienWindows_);
        vora::reinitialiserContexte();
        vora::xLIB_ReinitialiserFin();
        vora::xLIB_ViderCatalogues();
        vora::xLIB_ViderPileSouris();
        inettest::ServerTest::TearDown();
    }

    void reglage(const QString& cle, const QString& valeur) const
    {
        ASSERT_TRUE(winapi::writePrivateProfileString(QStringLiteral("REGLAGES"), cle, valeur,
                                                      QStringLiteral("VORA.INI")));
    }

    // A port of 127.0.0.1 on which nothing listens.
    static uint16_t portLibre()
    {
        QTcpServer serveur;
        serveur.listen(QHostAddress::LocalHost, 0);
        return serveur.serverPort();
    }

    // Every prompt shown so far, one a line.
    QString textesDesBoites() const
    {
        QString t;
        for (const rt::MsgBoxCall& c : boites.calls())
            t += c.title + QStringLiteral(" | ") + c.prompt + u'\n';
        return t;
    }
};

} // namespace ftptest
