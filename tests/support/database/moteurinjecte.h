// A seam in the data layer for tests: wraps the current database's engine driver, counts its
// reads and answers the statuses a test queues (9, 43 ...) instead of reading.
#pragma once

#include "database/donnees.h"
#include "database/moteur.h"

#include <QList>
#include <memory>
#include <optional>

// Stands in for the current database's driver and decides on its reads, while the other calls go
// straight to the real driver. installer() swaps the wrapper in, the test sets statuts or toujours
// through the reference it gets back, and lire() logs each read before answering it. The log is
// two parallel lists, filtered by operationsDe() and emptied by oublier(). A virtual with a
// default body added to vora::MoteurBD has to be forwarded here too, or the wrapper would answer
// with that default.
class MoteurInjecte : public vora::MoteurBD {
public:
    // Shares ownership of the driver, which therefore lives on after the wrapper has taken its
    // place in bd.Moteur. The pointer may be null as long as the test makes injected reads alone;
    // a forwarded call needs a real driver.
    explicit MoteurInjecte(std::shared_ptr<vora::MoteurBD> reel) : reel_(std::move(reel)) {}

    // Put over the current database's driver; the driver stays the test's until the layer's reset.
    static MoteurInjecte& installer()
    {
        vora::BaseDonnees& bd = vora::xLIB_BD();
        // The old pointer is copied into the wrapper before bd.Moteur is overwritten; in the
        // reverse order the wrapper would hold itself and forward without end. Installed twice,
        // the outer wrapper sees a read first and the inner one logs just the reads that the outer
        // lets through.
        auto injecte = std::make_shared<MoteurInjecte>(bd.Moteur ? bd.Moteur : std::shared_ptr<vora::MoteurBD>());
        bd.Moteur = injecte;
        return *injecte;
    }

    // Statuses answered by the next reads, in order; a read with none left reads for real.
    QList<int16_t> statuts;
    // Statuses answered by every read while set.
    std::optional<int16_t> toujours;
    // Operations of the reads made, in order, and the request of each.
    QList<int16_t> operations;
    QList<int16_t> requetes;

    // The operations of one request's reads.
    QList<int16_t> operationsDe(int16_t noRequete) const
    {
        // With operations {5, 6, 6} and requetes {1, 2, 1}, request 1 gives {5, 6}, in the order
        // read; a request that was not read gives an empty list.
        QList<int16_t> r;
        for (qsizetype i = 0; i < operations.size(); ++i)
            if (requetes[i] == noRequete)
                r.append(operations[i]);
        return r;
    }
    void oublier()
    {
        // Both lists go together, since entry i of one belongs to entry i of the other. statuts
        // and toujours are kept, so injected answers still pending remain due.
        operations.clear();
        requetes.clear();
    }

    bool parEnregistrement() const override { return reel_->parEnregistrement(); }
    int16_t deconnecter() override { return reel_->deconnecter(); }
    int16_t rendreCourante() override { return reel_->rendreCourante(); }
    int16_t allouerCurseur(int16_t& curseur) override { return reel_->allouerCurseur(curseur); }
    int16_t ouvrirCurseur(int16_t noRequete) override { return reel_->ouvrirCurseur(noRequete); }
    int16_t decrire(int16_t noRequete, std::vector<vora::ColonneMoteur>& colonnes) override
    {
        return reel_->decrire(noRequete, colonnes);
    }
    int16_t liberer(int16_t noRequete) override { return reel_->liberer(noRequete); }
    // The order of preference is toujours, then statuts, then the real driver. With statuts {9,
    // 43}, three reads answer 9, 43 and then whatever the real driver says; while toujours is set
    // the queue is not consumed. An injected answer, even a queued 0, leaves enregistrement as the
    // caller passed it and does not reach the real driver's cursor.
    int16_t lire(int16_t noRequete, int16_t operation, int16_t typeLock, QByteArray& enregistrement) override
    {
        // Logged before an answer is chosen, so injected reads count as much as real ones,
        // including the repeated attempts of a caller that retries.
        operations.append(operation);
        requetes.append(noRequete);
        // Tests whether a status is set, not its value: a toujours of 0 also answers at once.
        if (toujours)
            return *toujours;
        if (!statuts.isEmpty())
            return statuts.takeFirst();
        return reel_->lire(noRequete, operation, typeLock, enregistrement);
    }
    int16_t deverrouiller(int16_t noRequete) override { return reel_->deverrouiller(noRequete); }
    int32_t rejets(int16_t noRequete) override { return reel_->rejets(noRequete); }
    int16_t executer(const QString& texteMoteur, const QString& texteSQL) override
    {
        return reel_->executer(texteMoteur, texteSQL);
    }
    int16_t executerLie(const vora::Requete& req, const QStringList& noms, const QStringList& valeurs) override
    {
        return reel_->executerLie(req, noms, valeurs);
    }
    bool reessaieEcritures() const override { return reel_->reessaieEcritures(); }
    int16_t nouvelleLigne(int16_t noRequete) override { return reel_->nouvelleLigne(noRequete); }
    int16_t inserer(int16_t noRequete, const QString& table) override { return reel_->inserer(noRequete, table); }
    // The real driver runs this on its own object, so a read it makes on itself meanwhile does not
    // come back through lire() above and is not logged.
    int16_t mettreAJour(int16_t noRequete, const QString& table) override { return reel_->mettreAJour(noRequete, table); }
    vora::RequeteCatalogue catalogueTable() const override { return reel_->catalogueTable(); }
    vora::RequeteCatalogue catalogueChamp(int32_t idTable) const override { return reel_->catalogueChamp(idTable); }
    int16_t typeCatalogue(int16_t type, int16_t taille) const override { return reel_->typeCatalogue(type, taille); }
    vora::CatalogueDictionnaire catalogueDictionnaire() const override { return reel_->catalogueDictionnaire(); }
    QString requeteTablesDictionnaire(const QStringList& champs, bool ddf) const override
    {
        return reel_->requeteTablesDictionnaire(champs, ddf);
    }
    vora::DialecteSQL dialecte() const override { return reel_->dialecte(); }
    void convertirDialecte(vora::Requete& req) const override { reel_->convertirDialecte(req); }
    QString conditionDebutePar(const QString& colonne, const QString& parametre, QString& valeur) const override
    {
        return reel_->conditionDebutePar(colonne, parametre, valeur);
    }
    int16_t substituer(int16_t noRequete) override { return reel_->substituer(noRequete); }
    int16_t transaction(vora::EtapeTransaction etape, bool exclusif, const vora::ExecuteurSQL& executer) override
    {
        return reel_->transaction(etape, exclusif, executer);
    }
    int16_t tenirTable(const QString& table, const vora::ExecuteurSQL& executer) override
    {
        return reel_->tenirTable(table, executer);
    }
    void relacherTable(const QString& table) override { reel_->relacherTable(table); }
    bool sansEnregistrement(int16_t noRequete) const override { return reel_->sansEnregistrement(noRequete); }
    int32_t lireValeur(int16_t noRequete, int16_t noChamp, bool affichage, QString& texte) override
    {
        return reel_->lireValeur(noRequete, noChamp, affichage, texte);
    }
    int32_t ecrireValeur(int16_t noRequete, int16_t noChamp, const QVariant& valeur) override
    {
        return reel_->ecrireValeur(noRequete, noChamp, valeur);
    }
    QString descriptionErreur(int32_t numero) const override { return reel_->descriptionErreur(numero); }
    QString dateVide() const override { return reel_->dateVide(); }
    int16_t statutNormalise(int32_t resultat) const override { return reel_->statutNormalise(resultat); }
    QString instructionModeOuverture(bool normal) const override { return reel_->instructionModeOuverture(normal); }
    int16_t partagerSession(int32_t& valeur) override { return reel_->partagerSession(valeur); }
    bool moteurLocal() const override { return reel_->moteurLocal(); }
    bool typeHeure() const override { return reel_->typeHeure(); }
    vora::ColonneMoteur colonneDeclaree(const QString& type, int16_t longueur, int16_t decimales) const override
    {
        return reel_->colonneDeclaree(type, longueur, decimales);
    }
    QString heureSQL(const QString& heure) const override { return reel_->heureSQL(heure); }
    QString requeteVersion() const override { return reel_->requeteVersion(); }
    QString versionMoteur(const QString& reponse, QString& type) const override
    {
        return reel_->versionMoteur(reponse, type);
    }
    QString catalogueIndex() const override { return reel_->catalogueIndex(); }
    bool tablesAvecFichier() const override { return reel_->tablesAvecFichier(); }
    QString instructionRenommerTable(const QString& de, const QString& vers) const override
    {
        return reel_->instructionRenommerTable(de, vers);
    }
    bool indexAvecTable() const override { return reel_->indexAvecTable(); }
    QString requeteNomsTables(const QString& prefixe) const override { return reel_->requeteNomsTables(prefixe); }
    QString emplacementOuverture(const vora::BaseDonnees& bd) const override { return reel_->emplacementOuverture(bd); }
    bool rapportParStatut() const override { return reel_->rapportParStatut(); }
    QString detailEchec() const override { return reel_->detailEchec(); }

private:
    std::shared_ptr<vora::MoteurBD> reel_;
};
