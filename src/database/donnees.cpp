// The data layer's tables and their bounds.
#include "database/donnees.h"

#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/fermeture.h"
#include "runtime/reset.h"
#include "winapi/vberror.h"

namespace vora {
namespace {

constexpr int kLongNomIndex = 12;

// Allocated on the heap: the request tables are too large for a stack temporary.
std::unique_ptr<DonneesBD>& etat()
{
    static std::unique_ptr<DonneesBD> d;
    return d;
}

// The program's end closes the data layer; core knows it only through this hook. Every part
// of the layer uses these tables, so this file is in any program that can open a database.
[[maybe_unused]] const bool finInscrite = (xLIB_InscrireFin(xLIB_FermerDonnees), true);

} // namespace

namespace interne {

constinit DonneesBD* etatDonnees = nullptr;

DonneesBD& creerDonnees()
{
    if (!etat())
        etat() = std::make_unique<DonneesBD>();
    etatDonnees = etat().get();
    return *etatDonnees;
}

void horsTable()
{
    throw winapi::RuntimeError(winapi::vbErrSubscript);
}

} // namespace interne

bool Requete::ajouterParametre(const QString& nom)
{
    if (NbParametres < 0 || NbParametres >= kNbParametresMax)
        return false;
    Parametres[static_cast<size_t>(NbParametres)] = nom;
    ++NbParametres;
    return true;
}

QString BaseDonnees::nomIndex(int16_t n) const
{
    if (n < 0 || n >= NbIndex)
        return {};
    return NomIndex.mid(n * kLongNomIndex, kLongNomIndex).trimmed();
}

QString BaseDonnees::champsIndex(int16_t n) const
{
    if (n < 0 || n >= NbIndex || static_cast<size_t>(n) >= ChampsIndex.size())
        return {};
    return ChampsIndex[static_cast<size_t>(n)];
}

bool BaseDonnees::ajouterIndex(const QString& nom, const QString& champs)
{
    if (NbIndex < 0 || NbIndex > kDernierIndex)
        return false;
    if (ChampsIndex.size() != kDernierIndex + 1)
        ChampsIndex.resize(kDernierIndex + 1);
    NomIndex.truncate(NbIndex * kLongNomIndex);
    NomIndex += nom.left(kLongNomIndex).leftJustified(kLongNomIndex, u' ');
    ChampsIndex[static_cast<size_t>(NbIndex)] = champs;
    ++NbIndex;
    return true;
}

int16_t BaseDonnees::chercherIndex(const QString& nom) const
{
    // Whole slots only: a name that is part of a longer one, or spans two slots, is no match.
    // Index names are case-blind, as the engines' are.
    if (nom.isEmpty() || nom.size() > kLongNomIndex)
        return -1;
    const QString cible = nom.leftJustified(kLongNomIndex, u' ');
    for (int16_t n = 0; n < NbIndex; ++n) {
        if (QStringView(NomIndex).mid(n * kLongNomIndex, kLongNomIndex).compare(cible, Qt::CaseInsensitive) == 0)
            return n;
    }
    return -1;
}

void reinitialiserDonnees()
{
    etat() = std::make_unique<DonneesBD>();
    interne::etatDonnees = etat().get();
}

int16_t xLIB_PositionBDLibre(const QString& routine, const QString& nomBD)
{
    const DonneesBD& d = donnees();
    if (d.NbBD >= 0 && d.NbBD < kNbPositionsBD)
        return d.NbBD;
    LIB_Message(routine + QStringLiteral(" ( ") + nomBD + QStringLiteral(" )") + LIB_SautLigne(2)
                    + QStringLiteral("Trop de bases de données ouvertes (3 au plus)"),
                -1);
    return -1;
}

bool xLIB_EstPervasive(int16_t position)
{
    return xLIB_BD(position).EstPervasive;
}

BDTemporaire::BDTemporaire(int16_t position) : ancienne_(donnees().BDCourante)
{
    if (position >= 0) {
        xLIB_BD(position);
        donnees().BDCourante = position;
    }
}

BDTemporaire::~BDTemporaire()
{
    donnees().BDCourante = ancienne_;
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { reinitialiserDonnees(); });
} // namespace

} // namespace vora
