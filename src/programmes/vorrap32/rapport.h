// The report VORRAP32.EXE writes: the report's description and rights from VORRAP01, the
// menus that list it (VORRAP15), the task and the caller's extra text, as a Windows-1252
// text file "RAP<software>-<type>-<number>.TXT" in the print folder. Read from the current
// database of the data layer; the software code travels as a bound value.
#pragma once

#include <QString>
#include <cstdint>

namespace vorrap {

struct Demande {
    QString Logiciel;
    int16_t TypeRapport = 0;
    int32_t NoSeqRapp = 0;
    QString Parametres;   // the caller's extra text, as it followed the number
};

// Parses "<software>,<type>,<number><extra>"; false when it does not hold three items, the
// software code of 1 to 8 letters or digits (it names the file) and whole numbers for the
// type and the number.
bool lireDemande(const QString& argument, Demande& demande);

// The report's text; empty when VORRAP01 has no such report.
QString texteRapport(const Demande& demande, const QString& tache);

// The report's file name in `dossier` (which ends with "/").
QString nomRapport(const Demande& demande);

} // namespace vorrap
