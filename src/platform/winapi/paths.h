// Folders of the Windows calls GetWindowsDirectory, GetSystemDirectory and GetTempPath, and
// the path rules that let Windows-style names work on Linux: "\" read as "/", and a name
// looked up without regard to case when the exact spelling does not exist.
#pragma once

#include <QString>

namespace winapi {

// The Windows folder: $VORA_WINDOWS_DIR, else $XDG_CONFIG_HOME/vora, else ~/.config/vora.
// No trailing separator, as the system gives it.
QString windowsDirectory();

// The system folder: $VORA_SYSTEM_DIR, else "system32" inside the Windows folder.
// No trailing separator.
QString systemDirectory();

// The user's documents folder: the system's documents location when it is a folder, else the
// home folder (a machine with no desktop has none). Never made: what the library writes there
// goes into folders of its own.
QString documentsDirectory();

// The temporary folder (QDir::tempPath()), with a trailing "/" as GetTempPath gives it.
QString tempDirectory();

// A folder that only the user may enter, for what lives as long as a program (the instance
// lock): one place for every program of the user on this machine,
// however each was started, so it follows no variable of the environment. "/tmp/vora-<uid>",
// made private when missing; when that name is not such a folder of the user's (another user
// made it first, a link) or /tmp lets others remove names, "~/.cache/vora/run-<host>" of the
// home the system gives the user. Empty when neither can be had: a folder another user
// controls is never used.
QString userRuntimeDirectory();

// A folder that only the user may enter, for what must outlive a boot (the register of the
// files its programs made): "~/.local/state/vora/etat-<host>" of the home the system gives the
// user, made private when missing (one for each machine, as several may share a home); when the
// home cannot hold it (none, or others may write there), "/var/tmp/vora-<uid>". Like
// userRuntimeDirectory it follows no variable of the environment, and it is empty when neither
// can be had.
QString userStateDirectory();

// "\" separators become "/".
QString toUnixSeparators(const QString& path);

// True when the path names a folder (holds "/" or "\"), false for a bare file name.
bool hasFolder(const QString& path);

// The path as it exists on disk: the exact spelling when it exists, else each component
// matched without regard to case. A component that matches nothing is kept as given, so
// the result can also name a file that is about to be created.
QString resolveCase(const QString& path);

} // namespace winapi
