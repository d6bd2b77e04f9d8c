// Where the lines of a grid export go: the export file (single-byte Windows-1252 text, each
// line ended by CR LF, an existing file replaced) or the text collected for the clipboard;
// and the dialogs' file steps around the run: opening the file (xOuvrirFichierExport) and
// the run on a file that reports its write errors.
#pragma once

#include "gridprint/exportgrille.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>
#include <memory>

namespace vora {

class EcrivainExport {
public:
    virtual ~EcrivainExport() = default;
    // One line, followed by CR LF. False when it could not be written.
    virtual bool EcrireLigne(QStringView ligne) = 0;
    // Everything written reaches its destination. False when it could not.
    virtual bool Terminer() { return true; }
    // Whether a text is written as it is (the file writes "?" for what its code page lacks).
    virtual bool Ecrivable(QStringView /*texte*/) const { return true; }

    // Values written with some character replaced, as the export counts them.
    void NoterValeursRemplacees(int64_t nombre) { remplacees_ += nombre; }
    int64_t ValeursRemplacees() const { return remplacees_; }

private:
    int64_t remplacees_ = 0;
};

// The export file. Characters that Windows-1252 lacks are written as "?". Lines are kept in
// a buffer and written in blocks; the first failure is kept and every later call fails.
class FichierExport : public EcrivainExport {
public:
    // Opens the path for writing, emptying an existing file; see Ouvert().
    explicit FichierExport(const QString& chemin);
    ~FichierExport() override;
    FichierExport(const FichierExport&) = delete;
    FichierExport& operator=(const FichierExport&) = delete;

    bool Ouvert() const { return fichier_.isOpen(); }
    bool EcrireLigne(QStringView ligne) override;
    bool Terminer() override;
    bool Ecrivable(QStringView texte) const override;
    // Writes what is left and closes; False when the last block could not be written.
    bool Fermer();
    bool EnErreur() const { return erreur_; }
    QString Chemin() const { return fichier_.fileName(); }

private:
    bool xVider();

    QFile fichier_;
    QByteArray tampon_;
    bool erreur_ = false;
};

// The clipboard text: each line and CR LF appended to the dialog's TamponPressePapiers.
class PressePapiersExport : public EcrivainExport {
public:
    explicit PressePapiersExport(QString& tampon) : tampon_(tampon) {}
    bool EcrireLigne(QStringView ligne) override;

private:
    QString& tampon_;
};

// xOuvrirFichierExport: when the trimmed path names a file or a folder, asks library text 716
// (yes/no, kind 7) and gives nullptr unless the answer is Yes; then opens the path as typed,
// emptying it. A failed open shows library text 2701 (kind 6) and gives nullptr.
std::unique_ptr<FichierExport> xOuvrirFichierExport(const QString& nomFichier);

// xExporterGrille on an open file: the export, then the file written out. A write error
// closes the file, shows library text 2078 and the path (kind 6) and answers False; the
// lines written before it stay in the file. When values were written with "?" for
// characters the file's code page lacks, library text kTexteValeursRemplacees and their
// number tell it once (kind 6).
inline constexpr int32_t kTexteValeursRemplacees = 4900;
bool ExporterVersFichier(SourceExport& source, const OptionsExport& options, FichierExport& fichier,
                         bool& FinTraitement);

} // namespace vora
