// The SQL Server driver, over the ADO stand-in (src/platform/ado): the database's connection,
// seen by the status normalisation through its error list, a recordset per request (with a
// command when the request has parameters) and the describe from its fields.
//
// Its statuses come normalised (statuts.h), as the layer reads every SQL Server status.
#pragma once

#include "ado/connection.h"
#include "database/donnees.h"
#include "database/moteur.h"

#include <QVariantList>

namespace vora {

class MoteurADO final : public MoteurBD, public ErreursConnexion {
public:
    // Opens the connection of the text with the session's settings (date order mdy, lock
    // time-out 0, no implicit transactions, cursors kept across commits, statements may run
    // 300 seconds, read committed). The ADO error number, 0 when connected.
    int32_t connecter(const QString& texteConnexion);
    ado::Connection& connexion() { return connexion_; }

    bool estPervasive() const override { return false; }
    bool parEnregistrement() const override { return false; }
    int16_t deconnecter() override;
    int16_t rendreCourante() override { return 0; }
    int16_t allouerCurseur(int16_t& curseur) override;
    int16_t ouvrirCurseur(int16_t noRequete) override;
    int16_t decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes) override;
    int16_t liberer(int16_t noRequete) override;
    // The lock value plays no part: the lock type comes from the open mode.
    int16_t lire(int16_t noRequete, int16_t operation, int16_t typeLock, QString& enregistrement) override;
    int16_t deverrouiller(int16_t noRequete) override;
    int32_t rejets(int16_t) override { return 0; }
    int16_t executer(const QString& texteMoteur, const QString& texteSQL) override;
    bool reessaieEcritures() const override { return false; }
    int16_t nouvelleLigne(int16_t noRequete) override;
    int16_t inserer(int16_t noRequete, const QString& table) override;
    int16_t mettreAJour(int16_t noRequete, const QString& table) override;
    // SYSOBJECTS and SYSCOLUMNS; a table has no file of its own there.
    RequeteCatalogue catalogueTable() const override;
    RequeteCatalogue catalogueChamp(int32_t idTable) const override;
    int16_t typeCatalogue(int16_t type, int16_t taille) const override;
    CatalogueDictionnaire catalogueDictionnaire() const override;
    QString requeteTablesDictionnaire(const QStringList& champs, bool ddf) const override;

    // A new row of the request's recordset; with `copie` it takes valeurs[i] into field i.
    int16_t ajouter(int16_t noRequete, bool copie, const QVariantList& valeurs);
    // Writes the request's pending row (added or changed); a change that fails is dropped.
    int16_t ecrire(int16_t noRequete);
    // After an insert: a new row carrying the values just written.
    int16_t recommencerAjout(int16_t noRequete);
    // Runs a statement on the connection; in a transaction of its own with `seul`: committed
    // when it succeeds, rolled back when it fails.
    int16_t executerSurConnexion(const QString& texte, bool seul);

    std::optional<int32_t> erreurNative(int index) const override;
    QString descriptionErreur(int32_t numero) const override;

private:
    ado::Connection connexion_;
};

} // namespace vora
