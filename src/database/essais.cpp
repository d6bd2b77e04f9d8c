// Busy writes tried again, and the journal line of many tries.
#include "database/essais.h"

#include "database/journal.h"
#include "runtime/clock.h"

namespace vora {
namespace {

constexpr int16_t kPremierStatutOccupe = 78;
constexpr int16_t kDernierStatutOccupe = 89;
constexpr int32_t kAttenteOccupeMs = 2000;
constexpr int kEssaisJournalises = 5;

} // namespace

bool xLIB_StatutOccupe(int16_t statut)
{
    return statut >= kPremierStatutOccupe && statut <= kDernierStatutOccupe;
}

EssaisEcriture xLIB_EssayerEcriture(int maximum, const std::function<int16_t()>& ecrire,
                                    const std::function<bool(int16_t)>& reprendre)
{
    EssaisEcriture e;
    while (e.nombre < maximum) {
        ++e.nombre;
        e.statut = ecrire();
        if (e.statut == 0)
            break;
        if (xLIB_StatutOccupe(e.statut)) {
            rt::WaitEvents(kAttenteOccupeMs);
            e.attendu = true;
        } else if (!reprendre(e.statut)) {
            e.nombre = maximum;
        }
    }
    return e;
}

void xLIB_JournaliserEssais(int16_t statut, int nombre, const QString& suite)
{
    if (nombre > kEssaisJournalises)
        xLIB_EcrireJournal(QStringLiteral("Statut = ") + QString::number(statut) + QStringLiteral(" : NbEssai = ")
                           + QString::number(nombre) + suite);
}

} // namespace vora
