// Library start-up: LIB_Initialise fills the library context from the settings, the
// executable's name, the regional settings and the clock. No database is opened.
//
// It opens the two catalogues (application, then library) and loads LIBSSQL.ERR from the
// library catalogue's folder, gives the grids their search and print dialogs (a program
// that wants its own sets the grids' hooks after it), and removes the print files that dead
// programs left (fichierpdf.h). A catalogue that the named folder does not hold is read from
// the library's installation, and RepertoireInstallation, when the program left it empty,
// becomes the installation's folder (installation.h).
//
// It ends the program (through LIB_Fin) when the optional eighth argument is not a Boolean,
// when a catalogue file named by a base cannot be opened, and when the regional decimal
// separator equals the monetary thousands separator
// ("Ctrl Panel : SeparateurDecimal = SeparateurMille").
#pragma once

#include "winapi/vbvalues.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// Arguments: development path (not empty: development mode), library catalogue base,
// application catalogue base, an unread text, the catalogue numbers of the software name
// and of the long title, an extra text for the host, and an optional Boolean checked for
// its type only.
void LIB_Initialise(const QString& cheminDev, const QString& baseLibrairie, const QString& baseApplication,
                    const QString& nonLu, int32_t noTitre, int32_t noTitreLong,
                    const QString& texteComplementaire, const QVariant& optionnel = winapi::vbMissing());

// Reads the regional values into the context (separators, date order, currency position) and
// derives the date and time masks from them, as the start-up does; ends the program when the
// decimal separator equals the thousands separator.
void xLIB_LireRegionaux();

// Puts the program in another language after the start-up: Qt's texts, the regional values
// and masks, the yes/no list, the catalogues and the title, as a start in that language has them.
void xLIB_ChangerLangue(const QString& langue);

// Reads the user's language (VORAUSR.INI, VORAMENU, Langue): "FRA" or "ENG", else "FRA".
void xLIB_LireLangue();

// The executable's name in capitals without accents, "VORMEN" at its start read as "VORMNU".
QString xLIB_CodeApplication();

} // namespace vora
