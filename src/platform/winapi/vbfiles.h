// The run time's file statements over Linux: Dir with its one process-wide search position,
// GetAttr, Kill, MkDir and Name. Paths may use "\" or "/"; names are matched without regard
// to case, since the library spells some files two ways. Statements return the run-time
// error number (0 on success) and record it in Err() instead of raising it.
//
// Attributes on Linux: a name starting with "." is hidden; a file the process may not write
// is read-only; folders are directories; every regular file carries the archive bit; no file
// is a system file or a volume label.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace winapi {

enum VbFileAttribute : int32_t {
    vbNormal = 0, vbReadOnly = 1, vbHidden = 2, vbSystem = 4, vbVolume = 8, vbDirectory = 16,
    vbArchive = 32,
};

// Dir(pattern, attributes): starts a new search (the previous one is lost) and returns the
// first matching name without its folder, or an empty text. Wildcards "*" and "?" apply to
// the last component; "*.*" also matches names without a dot; a pattern ending in "/"
// lists the folder. Folders are returned only with vbDirectory, "." and ".." first among
// them (but in the root); hidden names (a leading dot, the two dot entries excepted) only
// with vbHidden. An unreadable folder gives an empty text.
QString Dir(const QString& pattern, int32_t attributes = vbNormal);

// Dir(): the next name of the current search, or an empty text at its end. Without a
// search, Err() receives 5 and the result is empty.
QString Dir();

// GetAttr: the attribute bits of a path, or -1 when it does not exist (Err() receives 53).
// vbReadOnly when the path's mode grants no one a write right, whoever asks.
int32_t GetAttr(const QString& path);

// Kill: deletes the files matching a pattern (hidden ones stay, as on Windows); 53 when none matches, 75 when one cannot go.
int32_t Kill(const QString& pattern);

// MkDir: creates one folder; 75 when it exists or cannot be made, 76 when the parent is missing.
int32_t MkDir(const QString& path);

// Name old As new: renames or moves; 53 when the source is missing, 58 when the target
// exists, 75 otherwise.
int32_t Name(const QString& oldPath, const QString& newPath);

// True when `name` matches the wildcard pattern without regard to case.
bool matchesWildcard(const QString& name, const QString& pattern);

} // namespace winapi
