// The call trace: a text file of the data layer's successful calls, switched on and off by
// the program (LIB_InfoDebug). Calls on the library's own requests (numbered below NbReqLib)
// and calls made while TraceAppels is off are left out.
//
// The file is CheminTrace of the installation settings; without it, "INFODEBU.TXT" in the
// Windows folder, a folder of the user's own. The viewer is VisionneurTrace; without it the
// trace is not shown.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace vora {

// Switches the trace. On: with `ouvrirFichier` not 0 the trace file is created anew with an
// empty line, today's date and the opening banner; with 0 nothing is written. Off: an open
// file gets the closing banner, is closed and shown in the viewer.
void LIB_InfoDebug(bool actif, int16_t& ouvrirFichier);

// The trace file's path.
QString xLIB_CheminTrace();

// Writes "0<-<routine>[<request>,<table>] <detail>" when the call ended with status 0, the
// request is -1 or not the library's own, TraceAppels is on and a trace file is open.
void xLIB_Trace(const QString& nomRoutine, int16_t noRequete, int16_t statut, const QString& texte);

// "<name> = '<value>' " for the request's first fields (at most 10), each name taken after
// its first "." and each value trimmed and cut to 30 characters.
QString xLIB_TexteChampsReq(int16_t noRequete);

// "<name> = <value>" for each field of the index, followed by a line break (sautLigne) or a
// blank.
QString xLIB_TexteCle(int16_t noRequete, const QString& nomIndex, bool sautLigne = false);

// How the trace reads the value of a field of a request's current record as text: LIB_Champ
// unless another reader is installed (tests). Returns the previous.
using LecteurChamp = std::function<QString(int16_t noRequete, int16_t noChamp)>;
LecteurChamp xLIB_InstallerLecteurChamp(LecteurChamp lecteur);

} // namespace vora
