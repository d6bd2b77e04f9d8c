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
    // Cut after a statement the server did not answer in time: its calls go on saying so at once
    // (a login to a server that does not answer would hold the program up to its own time-out).
    if (connexion_->lastError().Number == ado::err::Timeout)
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
    // A transaction open on the lost connection, whoever began it (as the server last told it),
    // went with it: nothing of it runs alone on a new one.
    if (transactionPerdue())
        return kStatutConnexionPerdue;
    auto nouvelle = std::make_unique<ado::Connection>();
    if (const int32_t erreur = ouvrir(*nouvelle, texteConnexion_); erreur != 0)
        return xLIB_StatutNormalise(erreur);
    perdues_.push_back(std::exchange(connexion_, std::move(nouvelle)));
    perdue_ = false;
    oublierPerdues();
    return 0;
}

bool MoteurADO::transactionPerdue() const
{
    return perdue_ && connexion_->inTransaction();
}

int16_t MoteurADO::rouvrirAjout(int16_t noRequete)
{
    // The new row as the user gave it, carried over to the request opened again.
    QVariantList valeurs;
    bool ajout = false;
    if (const ado::Recordset* rs = objets(noRequete).RecordsetAdo.get()) {
        ajout = rs->editMode() == ado::EditMode::Add;
        for (int i = 0; ajout && i < rs->fields().Count(); ++i)
            valeurs.append(rs->fields().Item(i)->Value());
    }
    if (const int16_t statut = reprendre(); statut != 0)
        return statut;
    const Requete& req = xLIB_Req(noRequete);
    const int16_t statut = req.NbVar > 0 && req.SubstAppliquee ? substituer(noRequete) : ouvrirCurseur(noRequete);
    if (statut != 0)
        return statut;
    return ajout ? ajouter(noRequete, true, valeurs) : nouvelleLigne(noRequete);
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
