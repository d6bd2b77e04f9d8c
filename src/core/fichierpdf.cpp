/*
 * Settles which folder print files and PDF documents go to, clears leftovers out of the print and
 * temporary folders, and tells the user where a PDF was written. The folder comes from
 * RepertoireImpression in the context, or from prn::defaultPdfFolder when that is blank. The
 * cleaning shares the context's list DossiersImpressionNettoyes, through which a folder is handled
 * once. Around a print, the printer is first given its output folder, and the file it wrote is
 * taken from it and announced afterwards.
 */
#include "core/fichierpdf.h"

#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/message.h"

#include "printer/printer.h"
#include "printer/printers.h"
#include "winapi/paths.h"
#include "winapi/ownfiles.h"
#include "winapi/workfolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vora {

namespace {

// The print folder the program named, else the print engine's own; "" for the engine's own.
QString dossierChoisi()
{
    const QString choisi = ctx().RepertoireImpression;
    // Trimming serves the blank test alone; a named folder is returned with its spaces.
    return choisi.trimmed().isEmpty() ? QString() : choisi;
}

} // namespace

QString xRepertoireImpression()
{
    // A folder the program named is returned without being created; mkpath runs for the default
    // folder alone.
    if (const QString choisi = dossierChoisi(); !choisi.isEmpty())
        return LIB_AjouterBarre(choisi);
    const QString dossier = prn::defaultPdfFolder();
    QDir().mkpath(dossier);
    return LIB_AjouterBarre(dossier);
}

bool xLIB_EstNomImpression(QStringView nom)
{
    // The shortest name accepted is "VoraP.IMP", 5 + 4 = 9 characters; letter case counts, so
    // "vorap.imp" is refused.
    return nom.size() >= kPrefixeFichierImpression.size() + kExtensionFichierImpression.size()
           && nom.startsWith(kPrefixeFichierImpression) && nom.endsWith(kExtensionFichierImpression);
}

bool xLIB_EstDebutImpression(QByteArrayView debut)
{
    constexpr QByteArrayView kEntete("00\x01");
    constexpr char kFinEnregistrement = '\x02';
    if (debut.startsWith('U'))
        debut = debut.sliced(1);
    if (!debut.startsWith(kEntete))
        return false;
    // A record cut short gives -1, and the test on fin then stops before first(fin) is evaluated.
    const qsizetype fin = debut.indexOf(kFinEnregistrement);
    return fin > 0 && !debut.first(fin).contains('\0');
}

void xLIB_NettoyerDossierImpression(const QString& dossier)
{
    // One key per folder: "/tmp/a/../b" and "/tmp/b" both become "/tmp/b".
    const QString cle = QDir::cleanPath(QFileInfo(winapi::toUnixSeparators(dossier)).absoluteFilePath());
    std::vector<QString>& faits = ctx().DossiersImpressionNettoyes;
    if (cle.isEmpty() || std::find(faits.cbegin(), faits.cend(), cle) != faits.cend())
        return;
    // Noted before the removals, so the folder is not gone through again even if files remain.
    faits.push_back(cle);
    winapi::removeDeadOwnFiles(cle);
    prn::removeDeadPdfWorkFiles(cle);
}

QString xPrefixeSauvegardeImpression()
{
    return QStringLiteral("vora-sauvegarde-");
}

void xLIB_SupprimerImpressionsAbandonnees()
{
    const QString choisi = dossierChoisi();
    for (const QString& dossier : {choisi.isEmpty() ? prn::defaultPdfFolder() : choisi, winapi::tempDirectory()})
        xLIB_NettoyerDossierImpression(dossier);
    winapi::removeDeadWorkFolders(winapi::tempDirectory(), xPrefixeSauvegardeImpression());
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
