// The version check of an opening: the database's recorded version of "VOR" against the
// library's expected one, then the recorded version of the program's software against the
// running program's. A difference shows both (kind 14, titled library text 1149) and ends
// the program through LIB_Fin.
//
// The recorded versions come from the version records; the opening passes their reader
// once they exist.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vora {

// Major, minor and revision recorded for a software code ("VOR", or "LOG" for the program's
// own software).
using LecteurVersion = std::function<QStringList(const QString& logiciel)>;

// Where a software's version is recorded (a table, or the dictionary's entry), named under
// the difference when none is recorded, so that the user knows what the database lacks.
using LieuVersion = std::function<QString(const QString& logiciel)>;

void xLIB_VerifierVersion(const LecteurVersion& lireVersion, const LieuVersion& lieu = {});

} // namespace vora
