// The embedded engine's driver, over the XQL stand-in (src/platform/xql): a session of the
// engine, a cursor per request (its handle in the request's NoCurseur), the describe calls.
#pragma once

#include "database/donnees.h"
#include "database/moteur.h"

#include <array>

namespace vora {

class MoteurXQL final : public MoteurBD {
public:
    explicit MoteurXQL(int16_t session = -1) : session_(session) {}

    // Logs in on the engine; `session` receives the new session, which becomes the engine's
    // current one. The engine's status.
    int16_t connecter(const QString& usager, const QString& motDePasse, const QString& dossier, int16_t& session);

    bool parEnregistrement() const override { return true; }
    DialecteSQL dialecte() const override { return {.JointuresMarquees = true}; }
    void convertirDialecte(Requete&) const override {}
    QString conditionDebutePar(const QString& colonne, const QString& parametre, QString&) const override
    {
        return colonne + QStringLiteral(" BEGINS WITH @") + parametre;
    }
    int16_t deconnecter() override;
    int16_t rendreCourante() override;
    int16_t allouerCurseur(int16_t& curseur) override;
    int16_t ouvrirCurseur(int16_t noRequete) override;
    int16_t decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes) override;
    int16_t liberer(int16_t noRequete) override;
    // The engine binds the values as typed parameters. Status 221 (compile lost) outside the
    // development workstation is repaired by one recompile.
    int16_t substituer(int16_t noRequete) override;
    int16_t lire(int16_t noRequete, int16_t operation, int16_t typeLock, QByteArray& enregistrement) override;
    int16_t deverrouiller(int16_t noRequete) override;
    int32_t rejets(int16_t noRequete) override;
    // Switches a database read-only by default to normal mode around the statement.
    int16_t executer(const QString& texteMoteur, const QString& texteSQL) override;
    int16_t executerLie(const Requete& req, const QStringList& noms, const QStringList& valeurs) override;
    bool reessaieEcritures() const override { return true; }
    int16_t nouvelleLigne(int16_t) override { return 0; }
    // START TRANSACTION (after SET ISOLATION = EX when exclusive); COMMIT WORK or ROLLBACK
    // WORK, then SET ISOLATION = CS.
    int16_t transaction(EtapeTransaction etape, bool exclusif, const ExecuteurSQL& executer) override;
    int16_t tenirTable(const QString& table, const ExecuteurSQL& executer) override;
    void relacherTable(const QString& table) override;
    int16_t marquerTable(const QString& table, MarqueTenue marque) override;
    void reglerTenues() override;
    int16_t inserer(int16_t noRequete, const QString& table) override;
    int16_t mettreAJour(int16_t noRequete, const QString& table) override;
    bool sansEnregistrement(int16_t noRequete) const override;
    // The record's bytes decoded; never an error. A field's text keeps its storage from one
    // row to the next when the caller let go of the last one.
    int32_t lireValeur(int16_t noRequete, int16_t noChamp, bool affichage, QString& texte) override;
    // The field's bytes in the request's Tampon replaced (LIB_InitChamp, champs.h, says
    // how each type is stored); a refused packing shows its message and ends the program.
    int32_t ecrireValeur(int16_t noRequete, int16_t noChamp, const QVariant& valeur) override;
    QString descriptionErreur(int32_t numero) const override;
    QString dateVide() const override { return QStringLiteral("00000000"); }
    int16_t statutNormalise(int32_t resultat) const override;
    QString instructionModeOuverture(bool normal) const override;
    int16_t partagerSession(int32_t& valeur) override;
    bool moteurLocal() const override;
    QString emplacementOuverture(const BaseDonnees& bd) const override { return bd.Emplacement; }
    bool rapportParStatut() const override { return true; }
    QString detailEchec() const override;
    bool typeHeure() const override { return true; }
    ColonneMoteur colonneDeclaree(const QString& type, int16_t longueur, int16_t decimales) const override;
    // "hh:mm:ss" (seconds "00" when the time has none).
    QString heureSQL(const QString& heure) const override;
    QString requeteVersion() const override { return {}; }
    // The version request of the session; its kind of server in the user's language, with
    // the third number. The product's menu warns of an engine older than 4.0.200 on a server.
    QString versionMoteur(const QString& reponse, QString& type) const override;
    // X$File and X$Field of the dictionary; their types are the library's.
    RequeteCatalogue catalogueTable() const override;
    RequeteCatalogue catalogueChamp(int32_t idTable) const override;
    QString catalogueIndex() const override { return {}; }
    bool tablesAvecFichier() const override { return true; }
    QString instructionRenommerTable(const QString&, const QString&) const override { return {}; }
    bool indexAvecTable() const override { return true; }
    QString requeteNomsTables(const QString& prefixe) const override;
    int16_t typeCatalogue(int16_t type, int16_t) const override { return type; }
    CatalogueDictionnaire catalogueDictionnaire() const override;
    QString requeteTablesDictionnaire(const QStringList& champs, bool ddf) const override;

private:
    int16_t executerSurCurseur(const QString& texteMoteur, bool ecriture, const QStringList& noms,
                               const QStringList& valeurs);
    // A call refused (84) by a hold whose rebuild died while it exchanged the table's files:
    // the layers above settle that rebuild there (xLIB_AppelerCrochetsReglement), between the
    // caller's statements, and the call is made once more (a read, from either end only).
    template <typename Appel>
    int16_t apresReglement(Appel&& appel);
    bool tenueAbandonneeReglee();
    bool reglement_ = false;   // a settlement runs: its own statements settle nothing
    int16_t session_;
    std::array<QString, kDernierChamp + 1> textesLus_;   // the last text read of each field number
};

// Reads one record of the cursor through the relational fetch into the buffer EnrXQL25000
// (tamponsxql.h); the engine's status, not normalised.
int16_t xqlLireVariable(int16_t curseur, int16_t option);

} // namespace vora
