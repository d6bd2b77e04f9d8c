// The tries of a write that another station keeps busy, and the journal line of a read or a
// write that needed many tries. Only the embedded engine answers the busy statuses; the
// server's writes are tried once.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// Statuses 78 to 89: a record, a page or a file busy with another station.
bool xLIB_StatutOccupe(int16_t statut);

// How the tries of a write ended.
struct EssaisEcriture {
    int16_t statut = 0;    // the last try's
    int nombre = 0;        // tries made, or all of them when `reprendre` stopped them
    bool attendu = false;  // a busy status was waited for
};

// The wait after a busy status: 2 seconds on the program's clock, letting events run.
void xLIB_AttendreOccupe();

// Tries `ecrire` (which answers a status) at most `maximum` times; status 0 ends the tries.
// A busy status waits 2 seconds, also after the last try (on the program's clock, letting
// events run), then the write is tried again. After another status `reprendre` says whether
// to try again; when it says no, the tries end as though all were spent. A template: every
// insert comes here, and a std::function of its calls cost two allocations a row.
template <typename Ecrire, typename Reprendre>
EssaisEcriture xLIB_EssayerEcriture(int maximum, Ecrire&& ecrire, Reprendre&& reprendre)
{
    EssaisEcriture e;
    while (e.nombre < maximum) {
        ++e.nombre;
        e.statut = ecrire();
        if (e.statut == 0)
            break;
        if (xLIB_StatutOccupe(e.statut)) {
            xLIB_AttendreOccupe();
            e.attendu = true;
        } else if (!reprendre(e.statut)) {
            e.nombre = maximum;
        }
    }
    return e;
}

// After more than five tries, the journal line "Statut = <status> : NbEssai = <tries>"
// followed by `quoi` and `texte`; nothing otherwise. Given apart, so that a read that took one
// try makes no text.
void xLIB_JournaliserEssais(int16_t statut, int nombre, QStringView quoi, const QString& texte);

} // namespace vora
