// Task rows: VORUSA04 holds one row per running program of the product line (station,
// task, software and application codes, creation date and time). A program locks its own row
// from the opening of its database to its closing (xLIB_PrendreTache), so a row that another
// program can lock belongs to a program that has ended.
#pragma once

#include <QString>

namespace vora {

// Creates the next task of a station: the station's highest TACHE plus 1 (1 for a station
// without rows), raised again while another program takes the same number first. The new
// task number, trimmed; "" when the row cannot be written (the insert showed its error).
QString LIB_NouvelleTache(QString& noStation, const QString& logiciel, const QString& projet);

// Deletes the task row of a station and task. Nothing for a task not above 0, when the
// program does not know its station and task, or in development mode. Silent.
void xLIB_SupprimerTache(const QString& noStation, const QString& noTache);

} // namespace vora
