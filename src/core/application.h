// The run time's application object as the start-up reads and writes it: title, help file,
// folder, executable name and the previous-instance flag. Filled from the running program on
// first use; tests may set any member.
#pragma once

#include <QString>

namespace vora {

struct ProprietesApplication {
    QString Title;      // the application title ("VORA - " and the long title after start-up)
    QString HelpFile;   // the help file that F1 opens
    QString Path;       // the executable's folder, without a trailing separator
    QString EXEName;    // the executable's name without extension
    bool PrevInstance = false;   // another instance of the same executable runs
};

// The process-wide application object.
ProprietesApplication& app();

} // namespace vora
