// The program's own server connection opened again after its loss, and its requests after it.
#include "database/moteurado.h"

#include "ado/command.h"
#include "ado/recordset.h"
#include "database/donnees.h"

#include <algorithm>

namespace vora {

void MoteurADO::noterPerte()
{
    if (perdue_ || !connexion_->isOpen() || connexion_->waiting() || !connexion_->lost())
        return;
    perdue_ = true;
    for (ObjetsAdo& o : objets_)
        if (surSession(o, *connexion_))
            o.ARouvrir = true;
}

int16_t MoteurADO::reprendre()
{
    if (!perdue_)
        return 0;
    if (donnees().TransactionEnCours)
        return kStatutConnexionPerdue;
    auto nouvelle = std::make_unique<ado::Connection>();
    if (const int32_t erreur = ouvrir(*nouvelle, texteConnexion_); erreur != 0)
        return xLIB_StatutNormalise(erreur);
    perdues_.push_back(std::exchange(connexion_, std::move(nouvelle)));
    perdue_ = false;
    // Their values are given again before their next read: the substitution opens them again.
    for (size_t i = 0; i < objets_.size(); ++i)
        if (objets_[i].ARouvrir) {
            Requete& req = xLIB_Req(static_cast<int16_t>(i));
            if (req.NbVar > 0)
                req.SubstAppliquee = false;
        }
    oublierPerdues();
    return 0;
}

void MoteurADO::oublierPerdues()
{
    std::erase_if(perdues_, [this](const std::unique_ptr<ado::Connection>& perdue) {
        if (std::any_of(objets_.begin(), objets_.end(), [&](const ObjetsAdo& o) { return surSession(o, *perdue); }))
            return false;
        perdue->Close();
        return true;
    });
}

} // namespace vora
