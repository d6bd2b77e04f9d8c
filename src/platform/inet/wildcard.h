// DOS wildcards matched on our side: FTP servers do not expand them in a plain LIST.
#pragma once

#include <QString>

namespace inet {

// True when `name` fits `pattern`: "*" stands for any run of characters, "?" for exactly one;
// letter case is ignored, as on the platform's file systems. "*.*" and "*" (and an empty
// pattern) take every name, a dot among them or not; a pattern ending in "." takes the names
// that hold no dot ("*." gives the names without extension).
bool matchesDosPattern(const QString& pattern, const QString& name);

} // namespace inet
