// Reading and writing the library's settings files. The default file is PrefixeIni,
// CodeProjet and ".ini"; a name without a folder lies in RepertoireIni, or in the Windows
// folder when that is empty. A value is read up to 5999 characters.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// The default settings file: PrefixeIni & CodeProjet & ".ini".
QString xLIB_FichierIniDefaut();

// The path a settings-file name stands for: RepertoireIni in front of a name without a
// folder when RepertoireIni is set (with a separator between them).
QString xLIB_CheminIni(const QString& fichier);

// Reads an entry into `valeur`; the default when the file, section or key is missing.
void LIB_LireProfile(const QString& section, const QString& cle, const QString& defaut, QString& valeur,
                     const std::optional<QString>& fichier = std::nullopt);

// Writes an entry through the system's writer, or through the library's own editor with
// editeurPropre. A failure shows the message kind 14 "Section = <section>, Variable = <key>,
// Err = <error>, <reason>" and the file's path, titled "Error / Erreur : LIB_EcrireProfile /
// <file>", and is returned: true on success. The error is the system's error number (the own
// editor's run-time error number); the reason says it in the user's words
// (xLIB_RaisonRefusEcriture): the file in use by another program (its write kept waiting past
// the wait: every write of a settings file takes its turn, winapi/rewriteturn.h), no right to
// write it, read-only, no locks on its file system, a full disk. Deliberately the key, not the
// value written, is named: the value told nothing of what failed. The user is told once a
// moment: the next writes of the same file until the program's events run again outside the
// library's waits (a form saving its settings one by one, a loop of writes under the
// hourglass) try once, without waiting, and fail without a box.
bool LIB_EcrireProfile(const QString& section, const QString& cle, const QString& valeur,
                       const std::optional<QString>& fichier = std::nullopt, bool editeurPropre = false);

// The library's own writer: reads the whole file (creating it when absent), edits it with
// xLIB_EditerIni and writes it back, padded with blanks to its old length when it got
// shorter. Returns the run time's error number, 0 on success (70, permission denied, when
// another program's write kept the file past the wait); on an error the file is left as it was.
int32_t xLIB_EcrireIni(const QString& section, const QString& cle, const QString& valeur, const QString& fichier);

// A control's value (as LIB_LireCtrl reads it) saved in the default settings file, section
// "FORM_" & form name, key "CTRL_" & control name; and restored from there (nothing saved,
// or a combo box code no longer listed, leaves the control as it is).
void LIB_SauverCtrlIni(const rt::Form& form, const rt::Control* controle);
void LIB_RestaurerCtrlIni(const rt::Form& form, rt::Control* controle);

// A form's position in twips, "Top,Left" (",Height,Width" more for a sizable form), under
// section AFFICHAGE and key <form>.Format by default, with <form>.FenetreMax "0" beside it.
// A minimised or maximised form writes nothing.
void LIB_FrmEcrirePosi(const rt::Form& form, const QString& section = QStringLiteral("AFFICHAGE"),
                       const QString& cle = QString());
// Restores it: a Top off the screen (below 0 or past its height less 1000 twips) stops the
// restoring, as does a Left past the width less 1000; a Left below 0 is brought to 0 so
// that the window stays on the screen; a Height or Width of 0 or less is not applied.
void LIB_FrmLirePosi(rt::Form& form, const QString& section = QStringLiteral("AFFICHAGE"), const QString& cle = QString());

} // namespace vora
