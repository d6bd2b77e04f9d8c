// Reading and writing the library's settings files. The default file is PrefixeIni,
// CodeProjet and ".ini"; a name without a folder lies in RepertoireIni, or in the Windows
// folder when that is empty. A value is read up to 5999 characters.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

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
// editeurPropre. A failure shows the message kind 14 "Section = ..., Variable = ..., Err = ..."
// titled "Error / Erreur : LIB_EcrireProfile / <file>" and is returned: true on success.
bool LIB_EcrireProfile(const QString& section, const QString& cle, const QString& valeur,
                       const std::optional<QString>& fichier = std::nullopt, bool editeurPropre = false);

// The library's own writer: reads the whole file (creating it when absent), edits it with
// xLIB_EditerIni and writes it back, padded with blanks to its old length when it got
// shorter. Returns the run time's error number, 0 on success; on an error the file is left
// as it was.
int32_t xLIB_EcrireIni(const QString& section, const QString& cle, const QString& valeur, const QString& fichier);

// Edits the content of a settings file (CR LF line ends): replaces the entry's value or adds
// the entry at the end of its section, or adds the section at the end. Names compare in
// capitals without accents; a key matches only where it begins a line or follows a blank.
// The result holds no blank line and no trailing blanks.
void xLIB_EditerIni(QString& contenu, const QString& section, const QString& cle, const QString& valeur);

} // namespace vora
