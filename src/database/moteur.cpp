// Each open database's driver.
#include "database/moteur.h"

#include "database/donnees.h"
#include "database/moteurado.h"
#include "database/moteurxql.h"

#include "core/textes.h"

namespace vora {

QStringList xLIB_ElementsListe(const QString& liste)
{
    // Room for every item the text can hold.
    const QChar nul(u'\0');
    QStringList t(liste.count(nul) + 1);
    t.resize(LIB_ExtraireValeur(liste, t, QString(nul), false, true, true));
    return t;
}

MoteurBD& xLIB_CreerMoteur(BaseDonnees& bd)
{
    // A position given its engine without a login (the layer's own tests) gets a driver on
    // first use: the embedded engine's current session, or a server without a connection.
    if (!bd.Moteur)
        bd.Moteur = bd.EstPervasive ? std::shared_ptr<MoteurBD>(std::make_shared<MoteurXQL>(bd.IdSession))
                                    : std::shared_ptr<MoteurBD>(std::make_shared<MoteurADO>());
    return *bd.Moteur;
}

} // namespace vora
