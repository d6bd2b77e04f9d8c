// The version index text of the table VORLOG09: for every active software version of
// VORLOG03, the index rows of VORLOG07 packed into pieces of text of a little more than 12000
// characters, one VORLOG09 row a piece (NOSEQ from "1"). Works on the current database.
#pragma once

#include <QString>
#include <functional>

namespace vora::testlib {

// Shows the index row being packed ("<software> <revision> <index>").
using AfficheurIndex = std::function<void(const QString&)>;

// Refuses (message "Erreur : GenererVORLOG09", nothing written) a VORLOG09 missing from the
// data dictionary or not empty. The versions stop after the one whose last insert failed.
// A version whose text would need more than 101 pieces keeps its first 101 (the table's
// NOSEQ never goes beyond).
void GenererVORLOG09(const AfficheurIndex& afficher);

} // namespace vora::testlib
