// Software versions recorded in a database, the list of recorded software codes, and the
// engine's version and kind.
//
// On the embedded engine a software's version is the data-file location of the dictionary
// entry "yLOG" + code: "V", the code, one digit each of major and minor, two of revision
// (VVOR5102 for VOR 5.1.2). On SQL Server it is the row of VORSYS02 for the code, each part
// written with leading zeros to 4 digits. The code "LOG" stands for PrefixeProduit, when a
// version is read as when it is written (the old system read it so but wrote an entry "LOG"
// that no reading found).
//
// A software code reaches the statements only after it was checked as three letters or
// digits, or as a bound parameter.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

// Where the version of a software is recorded, in the words of a message: the table and its
// row ("VORSYS02, LOGICIEL = 'KZD'") or the dictionary's entry ("FILE.DDF, yLOGKZD"). "LOG"
// names the product's own software.
QString xLIB_LieuVersionBD(const QString& code);

// The recorded version of a software into the three texts (empty when none is recorded or the
// record does not belong to the code); with `formater`, each written to 4 digits with leading
// zeros ("0005"). Always 0. On the embedded engine a failed dictionary query shows its error;
// on SQL Server nothing is shown.
int16_t xLIB_LireVersionLogiciel(QString code, QString& majeure, QString& mineure, QString& revision, bool formater);
void xLIB_LireVersionBD(const QString& code, QString& majeure, QString& mineure, QString& revision,
                        bool formater = false);

// Records a version ("LOG": PrefixeProduit's). -1 after a message (kind -1) naming the argument
// for a code that is not three letters or digits (nor "LOG" under such a product), a major or minor part outside 0 to 9, or (embedded engine) a
// revision outside 0 to 99. Else the engine's status; one above 0 other than 59 is shown
// (kind 6, library text 1014 and the status).
int16_t xLIB_EcrireVersionBD(const QString& code, int16_t majeure, int16_t mineure, int16_t revision);
int16_t LIB_EcrireVersionBD(const QString& code, int16_t majeure, int16_t mineure, int16_t revision);

// Puts the recorded software codes into `logiciels` from position 0, at most as many as it
// holds (it is never resized); the number put there, 0 when the query does not open.
int16_t LIB_LireListeLogiciels(QStringList& logiciels);

// The name is where the current database records the versions (a dictionary entry "yLOG..."
// on the embedded engine, the table VORSYS02 on SQL Server): the library's own, no table of
// the user's. Any case, blanks around.
bool xLIB_EntreeVersions(const QString& table);

// The engine's version ("7.0") and, in `type`, its kind ("Serveur NT", "Local" ...); both empty
// without an open database or when the engine does not answer. In the menu program an
// out-of-date server engine is shown (kind 12).
QString xLIB_VersionMoteur(QString& type);

} // namespace vora
