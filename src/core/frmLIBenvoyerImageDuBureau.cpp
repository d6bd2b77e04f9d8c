// The desktop capture: grab the screen, write a JPEG in a private folder, copy it out.
#include "core/frmLIBenvoyerImageDuBureau.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/fichiers.h"
#include "core/machine.h"
#include "core/reglages.h"
#include "core/systeme.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

namespace vora {

namespace {

bool codeSimple(const QString& code)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9]+$"));
    return simple.match(code).hasMatch();
}

} // namespace

frmLIBenvoyerImageDuBureau::frmLIBenvoyerImageDuBureau() : rt::Form(QStringLiteral("frmLIBenvoyerImageDuBureau"))
{
    setCaption(QStringLiteral("Envoyer image du Bureau à VORA"));
    move(0, 0, 5130, 3900);
    ImagXpress1 = add<rt::Image>(QStringLiteral("ImagXpress1"));
    ImagXpress1->setStretch(true);
    ImagXpress1->move(75, 75, 5000, 3750);
}

QString xNomImageBureau(const QString& codeOrganisme)
{
    // Blanks and the NUL characters of a code never set are padding, not part of the code.
    QString code = codeOrganisme;
    code.remove(QChar(u'\0'));
    code = code.trimmed();
    if (LIB_CLng(code) == 0)
        code = xLIB_Reglage(QStringLiteral("CodeOrganismeDefaut")).trimmed();
    if (!codeSimple(code))
        return {};
    return QStringLiteral("VORA_ImageDuBureau_") + code + QLatin1Char('_') + LIB_DateJour() + QLatin1Char('_') +
           LIB_HeureJour() + QStringLiteral(".JPG");
}

int32_t frmLIBenvoyerImageDuBureau::EnvoyerAvora()
{
    int32_t resultat = 0;
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran) {
        resultat = -1;
    } else {
        const QPixmap image = ecran->grabWindow(0);
        const QString nom = xNomImageBureau(ctx().CodeOrganisme);
        // A folder of our own: nobody else can read the picture or put a file in its place.
        const QTemporaryDir dossier(LIB_RepertoireSysteme(QStringLiteral("TEMP")) +
                                    QStringLiteral("VORA_ImageDuBureau-XXXXXX"));
        if (image.isNull()) {
            resultat = kErreurCapture;
        } else if (nom.isEmpty()) {
            resultat = kErreurNomFichier;
        } else if (!dossier.isValid() || !image.save(dossier.filePath(nom), "JPG")) {
            resultat = kErreurEcriture;
        } else {
            const QString fichier = dossier.filePath(nom);
            ImagXpress1->setPicture(image);
            show();
            refresh();
            resultat = LIB_CopierFichier(fichier, xLIB_Reglage(QStringLiteral("DestinationImageBureau")), true);
            LIB_Attendre(2);
            LIB_DetruireFichier(fichier, 1);
        }
    }
    if (resultat > 0)
        rt::MsgBox(QString::number(resultat));
    unload();
    return resultat;
}

} // namespace vora
