// frmLIBenvoyerImageDuBureau: the desktop capture. EnvoyerAvora takes a picture of the whole
// screen, stores it as a JPEG file, shows it, copies it to the configured place and deletes
// its own copy.
//
// Settings (core/reglages.h): "DestinationImageBureau", the full path the picture is copied
// to; "CodeOrganismeDefaut", the organisation code that names the file when CodeOrganisme
// is not a number.
//
// Unlike the old capture, which wrote into the shared temporary folder and left the default
// code in CodeOrganisme for the rest of the run: the picture is written in a private folder
// of its own (mode 0700, removed afterwards), CodeOrganisme is never changed, and a code that
// is not plain letters and digits is refused before it can become part of a file name.
//
// Results: 0 done; -1 no screen to capture; kErreurCapture when the screen gives no picture;
// kErreurNomFichier for a refused organisation code; kErreurEcriture when the picture cannot
// be written; the copy's error number when the copy failed. A result above 0 is shown as a
// number in a plain message box.
#pragma once

#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class Image;
} // namespace rt

namespace vora {

class frmLIBenvoyerImageDuBureau : public rt::Form {
    Q_OBJECT

public:
    static constexpr int32_t kErreurNomFichier = 52;  // the run time's "bad file name"
    static constexpr int32_t kErreurEcriture = 75;    // "path/file access error"
    static constexpr int32_t kErreurCapture = 481;    // "invalid picture"

    frmLIBenvoyerImageDuBureau();

    // Captures, stores, shows and copies the desktop picture, then unloads the window.
    int32_t EnvoyerAvora();

    rt::Image* ImagXpress1 = nullptr;
};

// The picture's file name for an organisation code at the library clock's time:
// "VORA_ImageDuBureau_<code>_<yyyymmdd>_<hhmmss>.JPG". The code is CodeOrganisme (trimmed)
// when it reads as a number other than 0, else the CodeOrganismeDefaut setting; empty when
// that code is not made of letters and digits only.
QString xNomImageBureau(const QString& codeOrganisme);

} // namespace vora
