// LIB_Message: the library's message box. The kind chooses the title (from the library
// catalogue), the icon and the buttons; question kinds (1, 7, 14, 15, 16, 17) return the
// answer (1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No), every other kind 0. An unknown kind shows
// "Code de Message invalide" titled "Erreur". With ArretApresMessage set, the program ends
// through LIB_Fin once the box closes. Kind 10 adds the run time's current error
// (winapi::Err()). The arrow pointer shows while the box is open (LIB_Souris).
//
// Beside it, two services that report their failures through it: the type check of an
// object and the opening of a text file for writing.
#pragma once

#include <QString>
#include <cstdint>

class QFile;
class QObject;

namespace vora {

int16_t LIB_Message(const QString& texte, int32_t genre, const QString& titre = QString(), int16_t boutons = 0);

// The run time's type name of an object: its class name without namespace ("QLineEdit",
// and the run time's "TextBox", "ComboBox", "Form" ...); "Nothing" for no object.
QString xLIB_NomType(const QObject* objet);

// True when the object's type name is the expected one (compared in capitals). A mismatch
// with a context text shows kind -2 "<context>, <Name> : Type = <TYPE> <> <EXPECTED>" and,
// when fatal, ends the program; without a context text it is silent.
bool xLIB_TypeOf(const QObject* objet, const QString& typeAttendu, const QString& contexte = QString(),
                 bool fatal = false);

// Opens a text file for writing (created or emptied) in the caller's file object, which
// stands for the run time's file number. On failure returns false and, when asked, shows
// kind -2 "Erreur / Error, LIB_OuvrirFichier : <path>", then ends the program when fatal.
bool LIB_OuvrirFichier(const QString& chemin, QFile& fichier, bool afficherErreur, bool fatal);

} // namespace vora
