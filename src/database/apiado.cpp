// The SQL Server side of the engine layer over the ADO stand-in.
#include "database/apiado.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "database/moteurado.h"
#include "database/statuts.h"

namespace vora {
namespace {

constexpr int16_t kStatutConnexionRefusee = 12;

MoteurADO* moteurServeur()
{
    // Null when the current database runs on the other engine; the callers then answer with a
    // normalised kErreurObjetAbsent instead of calling through the pointer.
    return dynamic_cast<MoteurADO*>(&xLIB_Moteur());
}

} // namespace

int16_t xLIB_ApiADO_Login(const QString& texteConnexion)
{
    DonneesBD& d = donnees();
    // The login works on position NbBD, the one after the last open database: xLIB_InitialiserBD
    // raises the count only once the login has succeeded.
    BaseDonnees& bd = xLIB_BD(d.NbBD);
    auto moteur = std::make_shared<MoteurADO>();
    // The description is asked from the driver that failed, before it goes out of scope. Whatever
    // the ADO number, the caller gets 12, and the number survives only in DerniereErreurADO.
    if (const int32_t erreur = moteur->connecter(texteConnexion); erreur != 0) {
        d.DerniereErreurADO =
            moteur->descriptionErreur(erreur) + QStringLiteral(" (") + QString::number(erreur) + QLatin1Char(')');
        bd.Moteur.reset();
        return kStatutConnexionRefusee;
    }
    bd.Moteur = std::move(moteur);
    return 0;
}

ado::Connection* xLIB_ApiADO_Connexion(int16_t)
{
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    return moteur ? &moteur->connexion() : nullptr;
}

int16_t xLIB_ApiADO_TypeLock(int16_t modeOuverture)
{
    return static_cast<int16_t>(MoteurADO::typeLock(modeOuverture));
}

ado::Recordset* xLIB_RecordsetAdo(int16_t noRequete)
{
    // Reads the position's own pointer rather than xLIB_Moteur(), so a position holding no driver
    // gives null here.
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    return moteur ? moteur->objets(noRequete).RecordsetAdo.get() : nullptr;
}

int16_t xLIB_ApiADO_OuvrirCurseur(int16_t noRequete)
{
    return xLIB_Moteur().ouvrirCurseur(noRequete);
}

int16_t xLIB_ApiADO_Deplacer(int16_t noRequete, int16_t operation)
{
    MoteurBD& moteur = xLIB_Moteur();
    // Leaving a record has its own driver call. The other operations go through lire, whose byte
    // array is dropped here: the values are read afterwards from the recordset by
    // xLIB_ApiADO_LireValeurs.
    if (operation == kOperationDeverrouiller)
        return moteur.deverrouiller(noRequete);
    QByteArray aucun;
    return moteur.lire(noRequete, operation, 0, aucun);
}

int32_t xLIB_ApiADO_FermerRecordset(ado::Recordset& recordset)
{
    return MoteurADO::fermerRecordset(recordset);
}

int16_t xLIB_ApiADO_AjouterModifier(int16_t noRequete, bool copie, QVariantList& valeurs)
{
    const Requete& req = xLIB_Req(noRequete);
    // A positive StatutCompilation is a failed compile. The driver is not touched, and -1 comes
    // back without going through the normalisation.
    if (!req.Compilee || req.StatutCompilation > 0)
        return -1;
    MoteurADO* moteur = moteurServeur();
    return moteur ? moteur->ajouter(noRequete, copie, valeurs) : xLIB_StatutNormalise(kErreurObjetAbsent);
}

void xLIB_ApiADO_LireValeurs(int16_t noRequete, QVariantList& valeurs)
{
    // Cleared before the recordset is looked for, so a request without one gives an empty list and
    // not the values of an earlier call.
    valeurs.clear();
    const ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    if (!rs)
        return;
    for (int i = 0; i < rs->fields().Count(); ++i)
        valeurs.append(rs->fields().Item(i)->Value());
}

int16_t xLIB_ApiADO_Ecrire(int16_t noRequete)
{
    MoteurADO* moteur = moteurServeur();
    return moteur ? moteur->ecrire(noRequete) : xLIB_StatutNormalise(kErreurObjetAbsent);
}

int16_t xLIB_ApiADO_RecommencerAjout(int16_t noRequete)
{
    MoteurADO* moteur = moteurServeur();
    return moteur ? moteur->recommencerAjout(noRequete) : xLIB_StatutNormalise(kErreurObjetAbsent);
}

int16_t xLIB_ApiADO_Inserer(int16_t noRequete)
{
    return xLIB_Moteur().inserer(noRequete, QString());
}

int16_t xLIB_ApiADO_NouvelleLigne(int16_t noRequete)
{
    return xLIB_Moteur().nouvelleLigne(noRequete);
}

int16_t xLIB_ApiADO_Exec(const QString& texte)
{
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    // The second argument tells the driver whether to wrap the statement in a transaction of its
    // own: false here, true in xLIB_ApiADO_ExecTransaction. A database without a SQL Server driver
    // gives the unusable connection status.
    return moteur ? moteur->executerSurConnexion(texte, false) : xLIB_StatutNormalise(ado::err::ConnectionUnusable);
}

int16_t xLIB_ApiADO_ExecTransaction(const QString& texte)
{
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    return moteur ? moteur->executerSurConnexion(texte, true) : xLIB_StatutNormalise(ado::err::ConnectionUnusable);
}

int16_t xLIB_TypeADOToTypeMKE(int32_t typeAdo, uint8_t echelle)
{
    return MoteurADO::typeBibliotheque(typeAdo, echelle);
}

QString xLIB_DerniereErreurADO()
{
    return donnees().DerniereErreurADO;
}

} // namespace vora
