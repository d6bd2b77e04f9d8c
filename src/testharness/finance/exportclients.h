// "Export pour ...": the active clients, with the city and the phone number of their
// principal address, in a text file of the DOS code page for another product of the line.
#pragma once

#include <QString>

namespace vora::finance {

class BaseFinance;

struct ParamExportClients {
    QString fichier;   // the export file, "Client.txt" of the other product's files folder
};

// One line per client: number, three blanks and name, then city and phone as read, or 40
// blanks without a principal address; converted to code page 850. The closing message names
// the file; no file when the database did not open (reported). Answers the number of clients
// written.
int ExportClients(const ParamExportClients& p, const BaseFinance& base);

} // namespace vora::finance
