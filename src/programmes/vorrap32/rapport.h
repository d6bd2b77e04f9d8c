// What VORRAP32.EXE is asked: its one argument, and the name of the text file it writes
// ("RAP<software>-<type>-<number>.TXT" in the print folder). The report itself is the library's
// (messages/rapportProduit.h), the one that the report library prints too.
#pragma once

#include "messages/rapportProduit.h"

#include <QString>

namespace vorrap {

using Demande = vora::DemandeRapport;

// Parses "<software>,<type>,<number><extra>"; false when it does not hold three items, the
// software code of 1 to 8 letters or digits (it names the file) and whole numbers for the
// type and the number.
bool lireDemande(const QString& argument, Demande& demande);

// The report's text file name.
QString nomRapport(const Demande& demande);

} // namespace vorrap
