// Whether Writer can show a letter to its user: a screen to show it on, and a Writer built
// with windows. Debian's no-display variant of LibreOffice (the libreoffice-*-nogui packages)
// has no window toolkit at all: it runs headless on any screen, so a letter made in it is
// never seen; its user needs the ordinary variant.
#pragma once

#include <QString>

namespace word {

// A screen for Writer's windows: a display (X11 or Wayland) that the program itself shows on,
// not the offscreen or minimal platform of tests and services.
bool ecranDisponible();

// LibreOffice's program folder, as the bridge finds soffice: the one on the search path, else
// Debian's (/usr/lib/libreoffice/program).
QString dossierWriter();

// True when the LibreOffice of `dossier` holds a window toolkit (one of its libvclplug_*
// libraries: X11, GTK, KDE or Qt).
bool writerAvecFenetres(const QString& dossier = dossierWriter());

// The package that gives Writer its windows.
inline constexpr const char* kPaquetWriterAvecFenetres = "libreoffice-writer";

} // namespace word
