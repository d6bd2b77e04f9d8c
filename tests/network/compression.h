// The zip dialog's tests: a clean library (numbered catalogue, recorded boxes), a folder of
// files to zip, and an options object that lets a test act from inside the controls' events.
#pragma once

#include "support/core/environnement.h"
#include "support/zip/archives.h"

#include "core/controles.h"
#include "network/frmCompression.h"
#include "runtime/controls.h"
#include "winapi/profile.h"

#include <QTemporaryDir>
#include <functional>

namespace ziptest {

// Calls the test's own code on the control the dialog hands over, and can wrap the control's
// events to act on the dialog while the action runs.
struct Options : vora::OptionsCompression {
    std::function<void(zipctl::ZipControl&)> zip;
    std::function<void(zipctl::UnzipControl&)> unzip;
    int appels = 0;

    bool PG_ZIPOptions(zipctl::ZipControl& c) override
    {
        ++appels;
        if (zip)
            zip(c);
        return true;
    }
    bool PG_UNZIPOptions(zipctl::UnzipControl& c) override
    {
        ++appels;
        if (unzip)
            unzip(c);
        return true;
    }
};

// Wraps an event: `avant` runs with the dialog first, then the dialog's own handler.
inline void envelopper(zipctl::StatusEvent& evenement, std::function<void(vora::frmCompression&)> avant)
{
    zipctl::StatusEvent original = evenement;
    evenement = [original, avant](QString& t, int32_t& p, bool& annuler) {
        avant(*vora::frmCompression::instanceExistante());
        original(t, p, annuler);
    };
}

class Compression : public EnvironnementLibrairie {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        ASSERT_TRUE(writeFile(chemin("src/un.txt"), QByteArray("premier fichier\n").repeated(200)));
        ASSERT_TRUE(writeFile(chemin("src/deux.dat"), "22"));
        ASSERT_TRUE(writeFile(chemin("src/sous/trois.txt"), "333"));
    }

    void TearDown() override
    {
        EXPECT_EQ(vora::frmCompression::instanceExistante(), nullptr);
        EnvironnementLibrairie::TearDown();
    }

    QString chemin(const QString& relatif) const { return dir.filePath(relatif); }
    QString chemin(const char* relatif) const { return dir.filePath(QString::fromUtf8(relatif)); }

    void reglage(const QString& cle, const QString& valeur) const
    {
        ASSERT_TRUE(winapi::writePrivateProfileString(QStringLiteral("REGLAGES"), cle, valeur, QStringLiteral("VORA.INI")));
    }

    QString textes() const
    {
        QString t;
        for (const rt::MsgBoxCall& c : boites.calls())
            t += c.title + QStringLiteral(" | ") + c.prompt + u'\n';
        return t;
    }
};

} // namespace ziptest
