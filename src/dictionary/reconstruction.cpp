// The rebuild of a table through RECTABLE (the external transfer is in transfertexterne.cpp).
#include "dictionary/reconstruction.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fichiers.h"
#include "database/donnees.h"
#include "database/essais.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/transactions.h"
#include "database/typeschamp.h"
#include "database/valeurs.h"
#include "dictionary/textesgestionbd.h"
#include "dictionary/validation.h"

#include "database/suspension.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <optional>

namespace vora {

namespace {

constexpr int16_t kTypeLVar = 13;

// True when the definition names the field as a whole word followed by a blank.
bool definitionNomme(const QString& definition, const QString& champ)
{
    const QRegularExpression mot(QStringLiteral("(^|[^A-Za-z0-9_$])") + QRegularExpression::escape(champ) + u' ',
                                 QRegularExpression::CaseInsensitiveOption);
    return mot.match(definition + u' ').hasMatch();
}

int16_t etapeTransaction(const char* type)
{
    QString t = QString::fromLatin1(type);
    return LIB_TransactionBD(t);
}

bool transaction(const char* type)
{
    return etapeTransaction(type) == 0;
}

// A field's value as the engine reads it, in one form for either table and either engine: a
// number by its value ("5", "5.00"), and a value never given (no text, a zero number, the empty
// date or time) empty, as a copy that leaves a field out reads it.
QString valeurComparee(int16_t req, int16_t champ)
{
    static const QSet<int16_t> nombres = {1, 2, 5, 6, 7, 8, 9, 14, 15, 17, 18};
    const QString valeur = LIB_Champ(req, champ).trimmed();
    const int16_t type = LIB_CInt(LIB_InfoReq(req, QStringLiteral("TYPE"), champ));
    bool nombre = false;
    const double v = valeur.toDouble(&nombre);
    if (nombres.contains(type) && nombre)
        return v == 0 ? QString() : QString::number(v, 'g', 17);
    if ((type == 3 || type == 4) && !valeur.isEmpty() && valeur.count(u'0') == valeur.size())
        return QString();
    return valeur;
}

} // namespace

Reconstruction::Reconstruction(DefinitionModele& definition, const OptionsModele& options,
                               const ContexteReconstruction& contexte)
    : d_(definition), o_(options), c_(contexte)
{
}

int16_t Reconstruction::executer(const QString& sql, bool afficher) const
{
    return c_.executer ? c_.executer(sql, afficher) : LIB_ExecSQL(sql, afficher, false, false);
}

int32_t Reconstruction::renommer(const QString& de, const QString& vers) const
{
    return c_.renommer ? c_.renommer(de, vers) : LIB_RenommerFic(de, vers, false);
}

void Reconstruction::info(const QString& texte) const
{
    // The refresh runs the program's events: its timers' statements go on its own session.
    const HorsSessionTravaux programme(xLIB_Moteur());
    if (c_.info)
        c_.info(texte);
}

int16_t Reconstruction::compterLignes(const QString& table, int32_t& lignes)
{
    lignes = 0;
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT COUNT(*) FROM ") + table, true, SQL_LECTURE);
    if (statut != 0) {
        LIB_FermerSQL(req);
        return statut;
    }
    // A count always has its row: the end of rows is a failure too.
    statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true);
    if (statut == 0)
        lignes = static_cast<int32_t>(LIB_Champ(req, 0).trimmed().toDouble());
    LIB_FermerSQL(req);
    return statut;
}

int16_t Reconstruction::xReconstruireTable(const QString& table, QString& resultat)
{
    table_ = table;
    etat_ = EtatReconstruction();
    int16_t statut = 0;
    if (!xNomTableValide(table))
        statut = kStatutNomInvalide;
    else if (!LIB_ExisteDansDDF(table))
        statut = kStatutTableInexistante;
    else if (LIB_ChampsIndex(table + QStringLiteral("_P")).isEmpty())
        statut = kStatutPasDIndexPrimaire;
    else
        statut = xLireDefinitionTable(table, d_, o_);
    if (statut == 0)
        statut = fichierDeLaTable();
    if (statut == 0)
        statut = xLIB_Moteur().tablesAvecFichier() ? reconstruireTenue() : reconstruireServeur();
    resultat = statut == 0 ? QStringLiteral("Succès :") + QString::number(etat_.NbEnrApres).rightJustified(9, u' ') + u' '
                                 + EntLib(2341)
                           : xDescriptionStatut(statut, d_.DetailStatut);
    return statut;
}

int16_t Reconstruction::fichierDeLaTable()
{
    if (!xLIB_Moteur().tablesAvecFichier())
        return 0;
    const QString fichier = xFichierDonnees(d_.DefinitionTable);
    if (fichier.isEmpty())
        return 0;
    InfoTableDDF info;
    const QString propre = LIB_InfoTable(table_, info) ? info.Chemin.trimmed() : QString();
    if (!propre.isEmpty() && fichier.compare(propre, Qt::CaseInsensitive) == 0) {
        // The reading folds the model's file name; the file keeps the spelling it was made with.
        if (fichier != propre) {
            xNommerFichierDonnees(d_.Modele, propre);
            d_.DefinitionTable = xInstructionTable(d_.Modele, d_.Modele.Table);
        }
        return 0;
    }
    // Another table's file, or any other file of that name: the rebuild would take its place.
    const QStringList presents = QDir(ctx().CheminBD).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (std::any_of(presents.begin(), presents.end(),
                    [&](const QString& f) { return f.compare(fichier, Qt::CaseInsensitive) == 0; })) {
        d_.DetailStatut = fichier;
        return kStatutTransfert;
    }
    return 0;
}

int16_t Reconstruction::reconstruireServeur()
{
    // On a session of its own: its hold, its lock wait and its transaction meet the program's
    // own statements (call-back, timers) as another program's, and none of them can end it.
    MoteurBD& moteur = xLIB_Moteur();
    const SessionTravaux session(moteur);
    if (session.statut() != 0)
        return session.statut();
    const ExecuteurSQL surSession = [this](const QString& sql) { return executer(sql, false); };
    const auto etape = [&](EtapeTransaction e) { return moteur.transaction(e, false, surSession); };
    // One transaction from the table's hold to its replacement: whatever ends the rebuild, the
    // table is whole, and no other station's write falls between the count and the end.
    if (const int16_t debut = etape(EtapeTransaction::Debut); debut != 0)
        return debut;
    // The hold and the drop wait a while for the programs that write or read the table.
    int16_t statut = moteur.attendreVerrous(kAttenteVerrousTravauxMs, surSession);
    if (statut == 0) {
        // Another rebuild of the database, whose RECTABLE this one would take, is waited for;
        // past the wait, it is said to run (its table is not known here).
        statut = moteur.reserverTempo(surSession);
        if (xLIB_StatutOccupe(statut)) {
            d_.DetailStatut = kTableTemporaire;
            statut = kStatutAutreReconstruction;
        }
    }
    if (statut == 0)
        statut = reconstruireTenue();
    if (statut != 0) {
        etape(EtapeTransaction::Annuler);
        // The table is as it was: the committed copy goes.
        if (tempoFaite_)
            executer(QStringLiteral("DROP TABLE ") + kTableTemporaire, false);
        return statut;
    }
    if (const int16_t fin = etape(EtapeTransaction::Ecrire); fin != 0)
        return etat_.NbEnrAvant == 0 ? fin : kStatutTransfert;
    return 0;
}

int16_t Reconstruction::reconstruireTenue()
{
    MoteurBD& moteur = xLIB_Moteur();
    int16_t statut = moteur.tenirTable(table_, [this](const QString& sql) { return executer(sql, false); });
    if (statut != 0)
        return enUsage(statut);
    // Made anew from its model alone, a partitioned table would lose its partitions, and a
    // partition's rows would leave the table it is part of: such a table is left as it is.
    bool liee = false;
    statut = moteur.partitions(table_, liee);
    if (statut == 0 && liee) {
        d_.DetailStatut = table_;
        statut = kStatutPartitions;
    }
    // Held, the table is no other rebuild's to start on; one left half done is settled before
    // anything is counted (its table may stand for an empty file meanwhile).
    if (statut == 0)
        statut = reglerAutreReconstruction();
    if (statut != 0) {
        moteur.relacherTable(table_);
        return statut;
    }
    const auto relacher = qScopeGuard([&] {
        // A rebuild whose journal stays (cut short once the table was touched) leaves its table
        // refusing every other session until the journal is settled.
        if (!moteur.tablesAvecFichier() || !LIB_FichierExiste(LIB_AjouterBarre(ctx().CheminBD) + kJournalReconstruction))
            moteur.marquerTable(table_, MoteurBD::MarqueTenue::Reglee);
        moteur.relacherTable(table_);
    });
    // Should the program die, the table keeps refusing writes until the rebuild is settled.
    statut = moteur.marquerTable(table_, MoteurBD::MarqueTenue::Ecritures);
    if (statut == 0)
        statut = compterLignes(table_, etat_.NbEnrAvant);
    if (statut != 0)
        return statut;
    if (c_.operation) {
        const HorsSessionTravaux programme(moteur);
        c_.operation(EntLib(1356) + u' ' + d_.TexteVersion);
    }
    if (etat_.NbEnrAvant == 0)
        return recreer();
    if (moteur.tablesAvecFichier()) {
        const QString fichier = xFichierDonnees(d_.DefinitionTable);
        const QString dossier = LIB_AjouterBarre(ctx().CheminBD);
        if (fichier.isEmpty() || !LIB_FichierExiste(dossier + fichier))
            return kStatutFichierPhysique;
        etat_.FichierDonnees = dossier + fichier;
        etat_.FichierDonneesTempo = dossier + xFichierPour(fichier, table_, kTableTemporaire);
        etat_.BaseExtensions = dossier + table_;
        etat_.BaseExtensionsTempo = dossier + kTableTemporaire;
    }
    // The file may keep the small letters it was made with.
    statut = (d_.DefinitionTable + u' ').contains(QStringLiteral(".TAB"), Qt::CaseInsensitive) ? xRenouvelerTab()
                                                                                               : xTransfererTable();
    if (xLIB_StatutOccupe(statut))
        return enUsage(statut);
    if (statut == kStatutAutreReconstruction)
        return statut;
    return statut != 0 ? kStatutTransfert : 0;
}

int16_t Reconstruction::prendreTable()
{
    return enUsage(xLIB_Moteur().prendreTable(table_, [this](const QString& sql) { return executer(sql, false); }));
}

int16_t Reconstruction::enUsage(int16_t statut)
{
    // Still held by another program once the wait is over: the status says so, naming the table.
    if (xLIB_StatutOccupe(statut))
        d_.DetailStatut = table_;
    return statut;
}

int16_t Reconstruction::reglerAutreReconstruction()
{
    if (!xLIB_Moteur().tablesAvecFichier() || !QFileInfo::exists(QDir(ctx().CheminBD).filePath(kJournalReconstruction)))
        return 0;
    // Left alone while its program lives.
    xReprendreReconstruction(ctx().CheminBD);
    return autreReconstruction();
}

int16_t Reconstruction::autreReconstruction()
{
    const QString autre = xTableEnReconstruction(ctx().CheminBD);
    if (autre.isEmpty())
        return 0;
    d_.DetailStatut = autre;
    return kStatutAutreReconstruction;
}

int16_t Reconstruction::recreer()
{
    // The server's rebuild is one transaction already.
    if (!xLIB_Moteur().tablesAvecFichier()) {
        const int16_t prise = prendreTable();
        return prise != 0 ? prise : xCreerTable(table_, d_);
    }
    // The drop and the new definition stand or fall together: a definition that fails leaves
    // the table as it was, name, structure and indexes.
    if (const int16_t debut = etapeTransaction(TRS_DEBUT); debut != 0)
        return debut;
    const int16_t statut = xCreerTable(table_, d_);
    if (statut != 0) {
        transaction(TRS_ANNULER);
        return statut;
    }
    return etapeTransaction(TRS_ECRIRE);
}

int16_t Reconstruction::xRenouvelerTab()
{
    if (!xLIB_Moteur().tablesAvecFichier())
        return -1;
    // The rows stay in their file: a definition whose fields differ from it would not read them.
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + table_, true, SQL_LECTURE);
    const QString difference = statut == 0 ? xDifferenceColonnes(req, xColonnesModele(d_.DefinitionTable)) : QString();
    LIB_FermerSQL(req);
    if (statut != 0)
        return statut;
    if (!difference.isEmpty()) {
        d_.DetailStatut = difference;
        return kStatutTransfert;
    }
    // Until the rows have their file back, the table's name may stand for an empty file.
    statut = xLIB_Moteur().marquerTable(table_, MoteurBD::MarqueTenue::Lectures);
    if (statut == 0)
        statut = static_cast<int16_t>(renommer(etat_.FichierDonnees, etat_.FichierDonneesTempo));
    if (statut != 0)
        return statut;
    // Either definition, the old one back or the new one, gets its rows back under its file's name.
    statut = recreer();
    const int16_t retour = rendreFichierTab(statut != 0);
    if (statut != 0)
        return statut;
    if (retour != 0)
        return retour;
    return compterLignes(table_, etat_.NbEnrApres);
}

int16_t Reconstruction::rendreFichierTab(bool apresEchec)
{
    int32_t statut = 0;
    if (LIB_FichierExiste(etat_.FichierDonnees))
        statut = LIB_SupprimerFichier(etat_.FichierDonnees, false);
    if (statut == 0)
        statut = renommer(etat_.FichierDonneesTempo, etat_.FichierDonnees);
    if (statut != 0) {
        // The rows are left where they are, and the journal says where.
        const QString enFaute = xEnFaute(QFileInfo(etat_.FichierDonneesTempo).fileName() + QStringLiteral(" -> ")
                                             + QFileInfo(etat_.FichierDonnees).fileName(),
                                         static_cast<int16_t>(statut));
        d_.DetailStatut = apresEchec && !d_.DetailStatut.isEmpty() ? d_.DetailStatut + QStringLiteral(", ") + enFaute : enFaute;
        return static_cast<int16_t>(statut);
    }
    return 0;
}

int16_t Reconstruction::xTransfererTable()
{
    info(table_);
    etat_.NbEnrApres = 0;
    return xLIB_Moteur().tablesAvecFichier() ? transfererFichiers() : transfererServeur();
}

int16_t Reconstruction::transfererFichiers()
{
    // Another program's rebuild that began since this one's start keeps RECTABLE and the journal.
    if (tempoOccupee()) {
        if (const int16_t autre = autreReconstruction(); autre != 0)
            return autre;
        d_.DetailStatut = kTableTemporaire;
        return kStatutTableTemporaire;
    }
    if (!etat_.FichierDonnees.isEmpty()
        && !journal_.commencer(QFileInfo(etat_.FichierDonnees).path(), table_, QFileInfo(etat_.FichierDonnees).fileName(),
                               QFileInfo(etat_.FichierDonneesTempo).fileName(), d_)) {
        if (const int16_t autre = autreReconstruction(); autre != 0)
            return autre;
        d_.DetailStatut = kTableTemporaire;
        return kStatutTableTemporaire;
    }
    bool tableTouchee = false;
    const int16_t statut = etapesCopie(tableTouchee);
    // Once the table is gone RECTABLE holds the only copy of its rows.
    if (statut != 0 && !tableTouchee) {
        executer(QStringLiteral("DROP TABLE ") + kTableTemporaire, false);
        journal_.abandonner();
    } else if (statut == 0) {
        journal_.terminer();
    }
    return statut;
}

int16_t Reconstruction::transfererServeur()
{
    // With a call-back, RECTABLE and its rows are committed on the copy session, for it to read
    // on the program's own; without one they are made inside the rebuild's transaction
    // (reconstruireServeur), which a failure or the program's death rolls back with them, and
    // whose count and index read rows of its own. The count, the verdict, the drop, the rename
    // and the indexes run in that transaction, which holds the table and then RECTABLE.
    MoteurBD& moteur = xLIB_Moteur();
    const ExecuteurSQL surSession = [this](const QString& sql) { return executer(sql, false); };
    int16_t statut = 0;
    {
        std::optional<SessionCopie> copie;
        if (c_.verdict) {
            copie.emplace(moteur);
            if (copie->statut() != 0)
                return copie->statut();
        }
        statut = libererTempo();
        if (statut == 0)
            statut = xCreerTableTemporaire();
        if (statut == 0 && copie) {
            tempoFaite_ = true;
            if (moteur.marquerCopie(kTableTemporaire, surSession) != 0)
                statut = kStatutTableTemporaire;
        }
        if (statut == 0)
            statut = copier();
    }
    // The call-back may write RECTABLE on the program's session; from its verdict on, RECTABLE
    // is held as the table is.
    if (statut == 0)
        statut = verifierCopie();
    if (statut == 0)
        statut = moteur.tenirTable(kTableTemporaire, surSession);
    bool tableTouchee = false;
    if (statut == 0)
        statut = xRemplacerTable(tableTouchee);
    return statut;
}

int16_t Reconstruction::etapesCopie(bool& tableTouchee)
{
    int16_t statut = xCreerTableTemporaire();
    if (statut == 0)
        statut = copier();
    if (statut == 0)
        statut = verifierCopie();
    if (statut == 0)
        statut = xRemplacerTable(tableTouchee);
    return statut;
}

int16_t Reconstruction::verifierCopie()
{
    int16_t statut = compterLignes(kTableTemporaire, etat_.NbEnrApres);
    if (statut == 0 && etat_.NbEnrApres != etat_.NbEnrAvant)
        statut = kStatutPerteEnregistrement;
    else if (statut == 0 && c_.verdict) {
        // The call-back is the program's: on its own session (the server's RECTABLE is committed
        // there) its statements meet the rebuild's hold and locks as another program's do, and
        // none reaches the rebuild's transaction. Its transaction steps are refused, on both
        // engines: one it left open would keep the tables from the replacement.
        const ValeurTemporaire<bool> refus(donnees().TransactionsRefusees, true);
        const HorsSessionTravaux programme(xLIB_Moteur());
        if (c_.verdict(table_) != 0)
            statut = kStatutCallBack;
    }
    return statut;
}

int16_t Reconstruction::copier()
{
    const QString transfert = xRequeteTransfert(table_);
    if (transfert.isEmpty())
        return kStatutRequeteTransfert;
    if (!c_.CheminTransfertExterne.isEmpty() && xLIB_Moteur().tablesAvecFichier() && etat_.NbEnrAvant >= c_.SeuilTransfertExterne) {
        info(table_);
        return xTransfererExterne(transfert);
    }
    info(table_ + QStringLiteral(" - 1 / ") + QString::number(d_.IndexTable.size() + 1));
    const int16_t statut = executer(transfert, true);
    if (statut != 0)
        d_.DetailStatut = xEnFaute(transfert, statut);
    return statut;
}

bool Reconstruction::tempoOccupee()
{
    if (!LIB_ExisteDansDDF(kTableTemporaire))
        return false;
    int32_t lignes = 0;
    return compterLignes(kTableTemporaire, lignes) != 0 || lignes > 0;
}

int16_t Reconstruction::libererTempo()
{
    if (!LIB_ExisteDansDDF(kTableTemporaire))
        return 0;
    // A copy of a rebuild that ended without its replacement: the table it copied was never
    // touched.
    const ExecuteurSQL silencieux = [this](const QString& sql) { return executer(sql, false); };
    if (xLIB_Moteur().abandonnerCopie(kTableTemporaire, silencieux) == 0)
        return 0;
    int32_t lignes = 0;
    const bool lue = compterLignes(kTableTemporaire, lignes) == 0;
    if (!lue || (lignes > 0 && !copieDeLaTable(lignes))
        || executer(QStringLiteral("DROP TABLE ") + kTableTemporaire, false) != 0) {
        d_.DetailStatut = kTableTemporaire;
        return kStatutTableTemporaire;
    }
    return 0;
}

bool Reconstruction::copieDeLaTable(int32_t lignes) const
{
    if (lignes != etat_.NbEnrAvant)
        return false;
    const QList<ColonneModele> colonnes = xColonnesModele(d_.DefinitionTable);
    if (colonnes.isEmpty())
        return false;
    for (const ColonneModele& c : colonnes) {
        if (!LIB_ExisteDansDDF(kTableTemporaire, c.Nom))
            return false;
    }
    return lignesDansLaTable();
}

bool Reconstruction::lignesDansLaTable() const
{
    // RECTABLE's fields: those the table has too, compared value for value, and the others,
    // which a copy of the table leaves empty.
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + kTableTemporaire, true, SQL_LECTURE) != 0) {
        LIB_FermerSQL(req);
        return false;
    }
    QStringList communs;
    QList<int16_t> rangsCommuns, rangsAutres;
    const int16_t nbChamps = LIB_CInt(LIB_InfoReq(req, QStringLiteral("NBCHAMPS")));
    for (int16_t i = 0; i < nbChamps; ++i) {
        const QString nom = LIB_InfoReq(req, QStringLiteral("NOM"), i).toString().trimmed();
        if (LIB_ExisteDansDDF(table_, nom)) {
            communs << nom;
            rangsCommuns << i;
        } else {
            rangsAutres << i;
        }
    }
    const auto cle = [](int16_t r, const QList<int16_t>& rangs) {
        QStringList valeurs;
        for (const int16_t i : rangs)
            valeurs << valeurComparee(r, i);
        return valeurs.join(QChar(0x1F));
    };
    QSet<QString> table;
    int16_t reqTable = REQNULL;
    bool lue = !communs.isEmpty()
               && LIB_OuvrirSQL(reqTable, QStringLiteral("SELECT ") + communs.join(u',') + QStringLiteral(" FROM ") + table_,
                                true, SQL_LECTURE)
                      == 0;
    QList<int16_t> rangsTable;
    for (int16_t i = 0; i < communs.size(); ++i)
        rangsTable << i;
    int16_t statut = lue ? LIB_LireSQL(reqTable, SQL_PREMIER, SQL_NOLOCK, true) : -1;
    for (; statut == 0; statut = LIB_LireSQL(reqTable, SQL_SUIVANT, SQL_NOLOCK, true))
        table.insert(cle(reqTable, rangsTable));
    lue = lue && statut == 9;
    LIB_FermerSQL(reqTable);
    bool dedans = lue;
    statut = dedans ? LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true) : -1;
    for (; dedans && statut == 0; statut = LIB_LireSQL(req, SQL_SUIVANT, SQL_NOLOCK, true))
        dedans = table.contains(cle(req, rangsCommuns)) && cle(req, rangsAutres).remove(QChar(0x1F)).isEmpty();
    LIB_FermerSQL(req);
    return dedans && statut == 9;
}

int16_t Reconstruction::xCreerTableTemporaire()
{
    // Asked only when there: a failed drop is an error in the server's log. The server's was let
    // go just before (libererTempo).
    if (xLIB_Moteur().tablesAvecFichier() && LIB_ExisteDansDDF(kTableTemporaire))
        executer(QStringLiteral("DROP TABLE ") + kTableTemporaire, false);
    if (const int16_t statut = executer(xInstructionTable(d_.Modele, kTableTemporaire), true); statut != 0) {
        // The model's statement, which makes the indexes too on the embedded engine.
        d_.DetailStatut = xEnFaute(d_.DefinitionTable, statut);
        return kStatutTableTemporaire;
    }
    const QString extensions = etat_.BaseExtensionsTempo + QStringLiteral(".^0*");
    if (xLIB_Moteur().tablesAvecFichier() && !etat_.BaseExtensionsTempo.isEmpty() && LIB_FichierExiste(extensions)
        && LIB_SupprimerFichier(extensions, true) != 0)
        return kStatutTableTemporaire;
    return 0;
}

QString Reconstruction::xRequeteTransfert(const QString& table)
{
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + table + QStringLiteral("_P"),
                      true, SQL_LECTURE)
        != 0) {
        LIB_FermerSQL(req);
        return QString();
    }
    QStringList cibles;
    QStringList sources;
    const int16_t nbChamps = LIB_CInt(LIB_InfoReq(req, QStringLiteral("NBCHAMPS")));
    for (int16_t i = 0; i < nbChamps; ++i) {
        const QString nom = LIB_InfoReq(req, QStringLiteral("NOM"), i).toString().trimmed();
        if (!definitionNomme(d_.DefinitionTable, nom))
            continue;
        cibles << nom;
        sources << (LIB_CInt(LIB_InfoReq(req, QStringLiteral("TYPE"), i)) == kTypeLVar
                        ? QStringLiteral("RTRIM( ") + nom + QStringLiteral(" )")
                        : nom);
    }
    LIB_FermerSQL(req);
    if (cibles.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO ") + kTableTemporaire + QStringLiteral(" ( ") + cibles.join(u',')
           + QStringLiteral(" ) SELECT ") + sources.join(u',') + QStringLiteral(" FROM ") + table
           + QStringLiteral(" ORDER BY ") + LIB_ChampsIndex(table + QStringLiteral("_P"));
}

int16_t Reconstruction::xCreerIndex()
{
    if (d_.DefinitionTable.contains(QStringLiteral(" WITH INDEX ")))
        return 0;
    const auto nbIndex = d_.IndexTable.size();
    for (qsizetype i = 0; i < nbIndex; ++i) {
        const QString& instruction = d_.IndexTable[i];
        info(table_ + QStringLiteral(" - ") + QString::number(i + 2) + QStringLiteral(" / ") + QString::number(nbIndex + 1));
        const int16_t statut = executer(instruction, true);
        if (statut != 0) {
            d_.DetailStatut = xEnFaute(instruction, statut);
            return statut;
        }
    }
    return 0;
}

int16_t Reconstruction::xRemplacerTable(bool& tableTouchee)
{
    tableTouchee = false;
    return xLIB_Moteur().tablesAvecFichier() ? remplacerFichiers(tableTouchee) : remplacerServeur();
}

int16_t Reconstruction::remplacerServeur()
{
    // Inside the rebuild's transaction: the table's indexes are made under the model's names
    // once RECTABLE has taken its name.
    // Another program that still reads the table past the wait: it is in use, not a failure.
    if (const int16_t prise = prendreTable(); prise != 0)
        return xLIB_StatutOccupe(prise) ? prise : kStatutRemplacement;
    // The comments kept with the table go with its rows: RECTABLE takes them in place of its mark.
    const ExecuteurSQL surSession = [this](const QString& sql) { return executer(sql, false); };
    if (xLIB_Moteur().reprendreCommentaires(table_, kTableTemporaire, surSession) != 0)
        return kStatutRemplacement;
    if (const int16_t suppression = executer(QStringLiteral("DROP TABLE ") + table_, false); suppression != 0)
        return xLIB_StatutOccupe(suppression) ? suppression : kStatutRemplacement;
    if (executer(xLIB_Moteur().instructionRenommerTable(kTableTemporaire, table_), true) != 0)
        return kStatutRemplacement;
    if (const int16_t index = xCreerIndex(); index != 0)
        return index;
    // Made anew, the table has none of the old one's record checks; the first record a reader
    // holds would otherwise wait to give them for whoever keeps the table by then.
    return xLIB_Moteur().garderTable(table_, [this](const QString& sql) { return executer(sql, true); });
}

int16_t Reconstruction::remplacerFichiers(bool& tableTouchee)
{
    // The table's rows are set aside under a name of their own until RECTABLE's file has taken
    // the table's name, so that any failure before can put the table back as it was.
    const QString mis = etat_.FichierDonnees + QStringLiteral(".SAV");
    // From here to the end of the swap the table's name stands for no file, then for an empty
    // one: the other sessions' reads are refused too.
    if (xLIB_Moteur().marquerTable(table_, MoteurBD::MarqueTenue::Lectures) != 0
        || !journal_.noter(EtapeReconstruction::Remplacement) || renommer(etat_.FichierDonnees, mis) != 0)
        return kStatutRemplacement;
    const auto remettre = [&] {
        if (LIB_FichierExiste(etat_.FichierDonnees))
            LIB_SupprimerFichier(etat_.FichierDonnees, false);
        renommer(mis, etat_.FichierDonnees);
        return kStatutRemplacement;
    };
    if (!transaction(TRS_DEBUT))
        return remettre();
    if (executer(QStringLiteral("DROP TABLE ") + table_, false) != 0 || xCreerTable(table_, d_) != 0) {
        transaction(TRS_ANNULER);
        return remettre();
    }
    if (!transaction(TRS_ECRIRE))
        return remettre();
    tableTouchee = true;
    // Unrecorded, the recovery still finishes from the step before: it makes the definition again.
    journal_.noter(EtapeReconstruction::Echange);
    const FichiersReconstruction fichiers{etat_.FichierDonnees, etat_.FichierDonneesTempo, etat_.BaseExtensions,
                                          etat_.BaseExtensionsTempo};
    return xEchangerFichiers(fichiers, {[this](const QString& sql, bool afficher) { return executer(sql, afficher); },
                                        [this](const QString& de, const QString& vers) { return renommer(de, vers); },
                                        c_.supprimer});
}

void Reconstruction::xRenommerExtensions(const QString& de, const QString& vers) const
{
    for (int n = 1; n <= 9; ++n) {
        const QString extension = QStringLiteral(".^0") + QString::number(n);
        if (!LIB_FichierExiste(de + extension) || renommer(de + extension, vers + extension) != 0)
            return;
    }
}

} // namespace vora
