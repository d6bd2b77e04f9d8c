#include "core/fichierpdf.h"

#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/message.h"

#include "printer/printer.h"
#include "printer/printers.h"

#include <QDir>
#include <QFileInfo>

namespace vora {

QString xRepertoireImpression()
{
    const QString choisi = ctx().RepertoireImpression;
    if (!choisi.trimmed().isEmpty())
        return LIB_AjouterBarre(choisi);
    const QString dossier = prn::defaultPdfFolder();
    QDir().mkpath(dossier);
    return LIB_AjouterBarre(dossier);
}

void xLIB_DossierPdfImpression()
{
    prn::Printer& p = prn::printer();
    if (p.device().pdf && p.outputFileName().isEmpty())
        p.setOutputFolder(xRepertoireImpression());
}

void xLIB_AnnoncerFichierPdf()
{
    const QString fichier = prn::printer().takeWrittenFile();
    if (!fichier.isEmpty())
        xLIB_AnnoncerFichierPdf(fichier);
}

void xLIB_AnnoncerFichierPdf(const QString& fichier)
{
    if (QFileInfo(fichier).isFile())
        LIB_Message(QStringLiteral("Fichier PDF / PDF file : ") + QDir::toNativeSeparators(fichier), 6);
    else
        LIB_Message(QStringLiteral("Fichier PDF non écrit / PDF file not written : ")
                        + QDir::toNativeSeparators(fichier),
                    -2);
}

} // namespace vora
