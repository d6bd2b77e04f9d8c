// Busy writes tried again, and the journal line of many tries.
#include "database/essais.h"

#include "database/journal.h"
#include "runtime/clock.h"

namespace vora {
namespace {

constexpr int16_t kPremierStatutOccupe = 78;
constexpr int16_t kDernierStatutOccupe = 89;
constexpr int32_t kAttenteOccupeMs = 2000;
// The comparison below is strict: five tries leave no line, a sixth does.
constexpr int kEssaisJournalises = 5;

} // namespace

bool xLIB_StatutOccupe(int16_t statut)
{
    return statut >= kPremierStatutOccupe && statut <= kDernierStatutOccupe;
}

void xLIB_AttendreOccupe()
{
    // Event handlers may run during this wait, so state shared with them can change before the
    // next try.
    rt::WaitEvents(kAttenteOccupeMs);
}

void xLIB_JournaliserEssais(int16_t statut, int nombre, QStringView quoi, const QString& texte)
{
    // A write stopped by `reprendre` counts as all its tries: stopped on the first of 20, its
    // count is 20 and passes this test.
    if (nombre > kEssaisJournalises)
        xLIB_EcrireJournal(QStringLiteral("Statut = ") + QString::number(statut) + QStringLiteral(" : NbEssai = ")
                           + QString::number(nombre) + quoi.toString() + texte);
}

} // namespace vora
