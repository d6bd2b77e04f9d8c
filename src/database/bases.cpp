// Opening, selecting and closing databases.
#include "database/bases.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/frmsplash.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/reglages.h"
#include "core/souris.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/journal.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/apimoteur.h"
#include "database/crochetsouverture.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "database/substitution.h"
#include "database/taches.h"
#include "database/valeurs.h"
#include "database/verifierversion.h"
#include "database/versions.h"
#include "database/vorainfo.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace vora {
namespace {

// Names are kept as 12-character slots, trailing blanks included, because the ORDER BY expansion
// matches a name against a whole slot.
constexpr int kLongNomIndex = 12;
constexpr int kDebutChampsIndex = 14;   // the field list starts at the 15th character
constexpr int16_t kEssaisServeur = 20;
constexpr int16_t kSablier = 11;

QString entete(const QString& nomBD)
{
    // Common heading of the messages shown while a database is being opened.
    return QStringLiteral("LIB_OuvrirBD ( ") + nomBD + QStringLiteral(" )") + LIB_SautLigne(2);
}

// What the opening hands to the record's initialisation.
struct Ouverture {
    QString nomBD;
    QString usager;
    QString emplacement;
    QString cheminDonnees;
    QString nomBDAdo;
    QString nomServeurAdo;
    // When set, the opening reads no index dictionary, checks no version and prepares no library
    // requests.
    bool dos = false;
    bool lectureSeulParDefaut = false;
    QString codeLogiciel;
    QString cheminLogiciel;
    bool pervasive = true;
    // Filled by the embedded engine's login; stays -1 on SQL Server.
    int16_t session = -1;
    // Not owned: points to a local QFile of LIB_OuvrirBD, which outlives xLIB_InitialiserBD. Null
    // for a DOS or a server database.
    QFile* fichierIndex = nullptr;
    bool verifierVersion = false;
    bool ouvrirRequetesLib = false;
};

// Opens NOMINDEX.DDF of a dictionary folder; 0, 11 or 30000 (each with its message).
int16_t xLIB_LireNomIndexDDF(const QString& dossier, const QString& nomBD, QFile& fichier)
{
    const QString chemin = winapi::resolveCase(dossier + QStringLiteral("NOMINDEX.DDF"));
    if (!QFile::exists(chemin)) {
        LIB_Message(entete(nomBD) + QStringLiteral("NomIndex : inexistant / Not found") + LIB_SautLigne(2) + chemin, -1);
        return kStatutFichierAbsent;
    }
    fichier.setFileName(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        // The message gives the fixed number for a path or file access error, not the reason Qt
        // reports.
        const QString numero = QString::number(winapi::vbErrPathFileAccess);
        LIB_Message(entete(nomBD) + QStringLiteral("Erreur / Error, NomIndex :  Error ") + numero + QStringLiteral(" (")
                        + numero + u')' + LIB_SautLigne(2) + chemin,
                    -1);
        return kStatutIndexIllisible;
    }
    return 0;
}

// Reads the index dictionary into the record: one key per line holding "_", its name in the
// first 12 characters and its trimmed field list from the 15th. More than 15000 keys end
// the program.
// False, after the message and the end of the program, once the dictionary holds 15000 keys.
bool placePourUneCle(const BaseDonnees& bd)
{
    // Tested before a key is added, so exactly kNbIndexMax keys fit.
    if (bd.NbIndex < kNbIndexMax)
        return true;
    LIB_Message(QStringLiteral("LIB_OuvrirBD(") + bd.NomBD + QStringLiteral(") NbCle >= MAX_IND_NBINDEX"), -1);
    LIB_Fin();
    return false;
}

void lireIndex(QFile& fichier, BaseDonnees& bd)
{
    while (!fichier.atEnd()) {
        // The reading has to stop here by itself, since control comes back from LIB_Fin to this
        // loop.
        if (!placePourUneCle(bd))
            return;
        QString ligne = winapi::fromWindows1252(fichier.readLine());
        // The file is opened without text translation, so a line may end in CR and LF; both must
        // go before the field list is cut out.
        while (ligne.endsWith(u'\n') || ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (!ligne.contains(u'_'))
            continue;
        // The name is not trimmed. A line shorter than 15 characters gives a key with an empty
        // field list.
        bd.ajouterIndex(ligne.left(kLongNomIndex), ligne.mid(kDebutChampsIndex).trimmed());
    }
}

// The index dictionary from the engine's catalogue, where it keeps one (SQL Server): the rows
// of one index name (those with "_" as their ninth character) give one key, its columns in
// key order.
void lireIndexCatalogue(BaseDonnees& bd)
{
    const QString catalogue = xLIB_Moteur().catalogueIndex();
    int16_t req = REQNULL;
    // An empty catalogue text means the engine keeps no index dictionary to query. In both cases
    // the record simply keeps no index, and there is no request to close.
    if (catalogue.isEmpty() || LIB_OuvrirSQL(req, catalogue, true) != 0)
        return;
    QString nom;
    QString champs;
    // Keeps the key read so far; false once the program is ending.
    const auto garder = [&] {
        // No name has been read before the first usable row, so there is nothing to keep yet and
        // the loop goes on.
        if (nom.isEmpty())
            return true;
        if (!placePourUneCle(bd))
            return false;
        bd.ajouterIndex(nom, champs);
        return true;
    };
    bool suite = true;
    // Ends at the first status other than 0, which includes the end of the rows, or once the
    // dictionary is full.
    for (int16_t operation = SQL_PREMIER; suite && LIB_LireSQL(req, operation) == 0; operation = SQL_SUIVANT) {
        const QString index = LIB_Champ(req, 0);
        // Position 8 counts from zero. "CLIENTS1_NOM" has its "_" there and is kept; "PK_CLIENTS"
        // has a "T" there and is skipped. The test needs the name as read, before any trimming.
        if (index.mid(8, 1) != QStringLiteral("_"))
            continue;
        const QString colonne = LIB_Champ(req, 1).trimmed();
        // Only the previous name is compared, so the rows of one index must follow each other. The
        // rows (CLIENTS1_NOM, NOM) and (CLIENTS1_NOM, PRENOM) give one key with the list "NOM,
        // PRENOM".
        if (!nom.isEmpty() && index.trimmed() == nom.trimmed()) {
            champs += QStringLiteral(", ") + colonne;
            continue;
        }
        // A new name closes the key before it, which is stored before nom and champs are
        // overwritten.
        suite = garder();
        nom = index.left(kLongNomIndex);
        champs = colonne;
    }
    // The last key has no following row to trigger its storing. It is left out when the loop
    // stopped because the dictionary was full.
    if (suite)
        garder();
    LIB_FermerSQL(req);
}

// Makes position p current under the name given (steps of LIB_SelectBD once the name is found).
void selectionner(int16_t p, const QString& nomBD)
{
    DonneesBD& d = donnees();
    ContexteLibrairie& c = ctx();
    // The position is compared as well as the name, since one name may be open at two positions.
    // An empty name never takes the short cut.
    const bool dejaChoisie = !nomBD.isEmpty() && nomBD == d.DerniereBDChoisie && p == d.BDCourante;
    if (!dejaChoisie) {
        const BaseDonnees& cible = xLIB_BD(p);
        const BaseDonnees& avant = xLIB_BD(d.BDCourante);
        // A database with its own product code brings its prefix and its header file. Otherwise
        // the saved prefix comes back, but only when the database being left had changed it, or
        // when the current position holds no named database.
        if (!cible.CodeLogiciel.isEmpty()) {
            // The prefix must be saved before the next line replaces it.
            c.PrefixeProduitSauve = c.PrefixeProduit;
            c.PrefixeProduit = cible.CodeLogiciel;
            LIB_RouvrirEntete(cible.CheminLogiciel + cible.CodeLogiciel + QStringLiteral("WIN50"));
        } else if (avant.NomBD.isEmpty() || !avant.CodeLogiciel.isEmpty()) {
            c.PrefixeProduit = c.PrefixeProduitSauve;
            LIB_RouvrirEntete(c.BaseCatalogueApplication);
        }
        // The target's driver is addressed by position because BDCourante still names the database
        // being left; it moves only after this call.
        if (const int16_t statut = xLIB_Moteur(p).rendreCourante(); statut != 0)
            xLIB_ErreurBD(REQNULL, statut, QString(), QStringLiteral("LIB_SelectBD"), true, QString());
        d.BDCourante = p;
    }
    d.DerniereBDChoisie = nomBD;
}

void xLIB_InitialiserBD(const Ouverture& o)
{
    DonneesBD& d = donnees();
    const int16_t p = d.NbBD;
    BaseDonnees& bd = d.bases[static_cast<size_t>(p)];
    // The login left its driver there.
    std::shared_ptr<MoteurBD> moteur = std::move(bd.Moteur);
    // A fresh record clears everything the position held, the driver included. That is why the
    // driver is moved out first and put back after: without it the connection just made would be
    // lost.
    bd = BaseDonnees();
    bd.Moteur = std::move(moteur);
    // The request table shares the database's position, so both are reset together, just as
    // LIB_FermerBD moves them together.
    d.tables[static_cast<size_t>(p)] = TableRequetes();
    bd.IdSession = o.session;
    bd.NomBD = o.nomBD;
    bd.Usager = o.usager;
    bd.Emplacement = o.emplacement;
    bd.CheminDonnees = o.cheminDonnees;
    bd.NomBDAdo = o.nomBDAdo;
    bd.NomServeurAdo = o.nomServeurAdo;
    bd.DOS = o.dos;
    // The session belongs to this database alone, so LIB_FermerBD will log it out.
    bd.Partager = false;
    bd.LectureSeulParDefaut = o.lectureSeulParDefaut;
    bd.CodeLogiciel = o.codeLogiciel;
    bd.CheminLogiciel = o.cheminLogiciel;
    bd.EstPervasive = o.pervasive;
    // From here xLIB_NoBD can find the database. The selection comes before the index catalogue
    // and the library's requests, which work on the current database.
    ++d.NbBD;
    // By position, not by name: a name opened twice would find the older database.
    selectionner(p, o.nomBD);

    // An embedded database reads the NOMINDEX.DDF opened by LIB_OuvrirBD, a server one asks its
    // catalogue, and a DOS one gets no index at all.
    if (o.fichierIndex)
        lireIndex(*o.fichierIndex, bd);
    else if (!o.dos)
        lireIndexCatalogue(bd);

    xLIB_AppelerCrochetsOuverture(o.emplacement);
    ctx().VersionMoteurBD = xLIB_VersionMoteur(ctx().TypeMoteurBD);
    // Not run when the executable's version is already known to be in error. The function passed
    // in turns the three texts of xLIB_LireVersionBD into one list: major, minor, revision.
    if (o.verifierVersion && !ctx().VersionExeEnErreur)
        xLIB_VerifierVersion([](const QString& logiciel) {
            QString majeure, mineure, revision;
            xLIB_LireVersionBD(logiciel, majeure, mineure, revision);
            return QStringList{majeure, mineure, revision};
        }, xLIB_LieuVersionBD);
    // Holds for every server database too, as LIB_OuvrirBD sets the flag for them.
    if (o.lectureSeulParDefaut)
        xLIB_ModeOuverture(false);
    if (o.ouvrirRequetesLib) {
        // Without a code of its own the database uses the current product prefix, which the
        // selection above has already settled.
        xLIB_PreparerRequetesLib(o.codeLogiciel.isEmpty() ? ctx().PrefixeProduit : o.codeLogiciel);
        if (!ctx().ModuleSysteme)
            xLIB_PrendreTache();
    }
    // Whatever is open at this point counts as the library's, so this must stay after
    // xLIB_PreparerRequetesLib.
    bd.NbReqLib = bd.NbRequete;
    // One value serves all the databases, and the last one opened decides it: 1 on a local engine,
    // 20 on a server.
    d.NbEssai = xLIB_EstMoteurLocal() ? 1 : kEssaisServeur;
}

} // namespace

int16_t LIB_OuvrirBD(QString& nomBD, QString& usager, QString& motDePasse, QString& emplacement,
                     QString& cheminDonnees, bool dos, bool verifierVersion, bool ouvrirRequetesLib,
                     bool lectureSeulParDefaut, QString& codeLogiciel, QString& cheminLogiciel)
{
    // Refused before any shared state is touched, so the databases already open are not disturbed.
    if (xLIB_PositionBDLibre(QStringLiteral("LIB_OuvrirBD"), nomBD) < 0)
        return kStatutTropDeBD;
    if (dos) {
        verifierVersion = false;
        ouvrirRequetesLib = false;
        lectureSeulParDefaut = false;
    }
    DonneesBD& d = donnees();
    ctx().BDOuverte = true;
    // These settings sit in the shared data and not in the database's record: opening a further
    // database resets them for those already open as well.
    d.TraceActive = false;
    d.FichierTrace.reset();
    d.TransactionEnCours = false;
    d.VerifierOuverture = true;
    d.VerifierOrderBy = true;
    d.VerifierRequetes = true;
    if (ctx().IntroAffichee)
        LIB_AfficheTraitement(ctx().LangueUsager == QStringLiteral("ENG") ? QStringLiteral("Opening database")
                                                                           : QStringLiteral("Ouverture de la base de données"));

    Ouverture o;
    o.nomBD = nomBD;
    o.cheminDonnees = cheminDonnees;
    o.dos = dos;
    o.verifierVersion = verifierVersion;
    o.ouvrirRequetesLib = ouvrirRequetesLib;
    o.codeLogiciel = codeLogiciel;
    o.cheminLogiciel = cheminLogiciel;
    // One slot per part. "D:\DATA" is a single part and means the embedded engine.
    // "D:\DATA;VENTES;SRV1" holds two ";", hence three parts: SQL Server, folder D:\DATA,
    // catalogue VENTES, server SRV1. A missing part reads as an empty text.
    QStringList parties(static_cast<int>(emplacement.count(u';')) + 1);
    const int16_t nbParties = LIB_ExtraireValeur(emplacement, parties, QStringLiteral(";"));
    o.pervasive = nbParties <= 1;
    // A server database is read-only by default whatever the caller asks, even when the DOS option
    // has just cleared the argument.
    o.lectureSeulParDefaut = lectureSeulParDefaut || !o.pervasive;
    o.emplacement = o.pervasive ? emplacement : parties.value(0);
    if (!o.pervasive) {
        o.nomBDAdo = parties.value(1);
        o.nomServeurAdo = parties.value(2);
    }
    const QString dossier = LIB_AjouterBarre(o.pervasive ? emplacement.trimmed() : parties.value(0));

    QFile fichierIndex;
    if (o.pervasive) {
        // The dictionary files are checked before the login, so a wrong folder is reported by its
        // path and not as an engine status.
        const QString dictionnaire = dossier + QStringLiteral("FILE.DDF");
        if (!LIB_FichierExiste(dictionnaire)) {
            // An empty or relative location names no folder the user can find: the file looked
            // for follows, in full.
            const QString detail = QFileInfo(emplacement.trimmed()).isAbsolute()
                                       ? QString()
                                       : LIB_SautLigne(1) + QFileInfo(dictionnaire).absoluteFilePath();
            LIB_Message(entete(nomBD) + QStringLiteral("Base de données inexistante / Database not found")
                            + LIB_SautLigne(2) + emplacement + detail,
                        -1);
            return kStatutFichierAbsent;
        }
        if (!dos) {
            const int16_t statut = xLIB_LireNomIndexDDF(dossier, nomBD, fichierIndex);
            if (statut != 0)
                return statut;
            // The file stays open until LIB_OuvrirBD returns; its lines are read only after the
            // login, in xLIB_InitialiserBD.
            o.fichierIndex = &fichierIndex;
        }
    }
    // Set after the early returns, which therefore have no pointer to restore. Both outcomes of
    // the login below reset it.
    LIB_Souris(kSablier);
    xLIB_FixerRepertoireJournal();

    o.usager = usager;
    QString secret = motDePasse;
    // The installation's login, when the caller gives none: the settings it comes from are
    // named when the server refuses it while one of them is empty.
    QStringList reglagesVides;
    // An empty user name replaces the password as well: one passed without a user is not used,
    // since both then come from the settings.
    if (o.usager.isEmpty()) {
        QVariant defaut;
        o.usager = xLIB_UsagerParDefaut(defaut);
        secret = defaut.toString();
        if (o.usager.isEmpty())
            reglagesVides << QStringLiteral("UsagerParDefautBD");
        if (secret.isEmpty())
            reglagesVides << QStringLiteral("MotDePasseParDefautBD");
    }
    // The position being opened holds the engine kind from the login on (the server's login
    // leaves its connection there), so that a refusal is reported for that engine.
    BaseDonnees& ouverte = d.bases[static_cast<size_t>(d.NbBD)];
    ouverte = BaseDonnees();
    ouverte.EstPervasive = o.pervasive;
    // On success the driver is left at position NbBD and o.session holds the embedded engine's
    // session; xLIB_InitialiserBD takes both over.
    const int16_t statut = xLIB_ApiLogin(o.usager, secret, dossier, o.session, o.nomBDAdo, o.nomServeurAdo, o.pervasive);
    secret.fill(u'\0');
    // A negative status is a failure too.
    if (statut != 0) {
        LIB_Souris();
        // Held until the end of this branch, so that the report is made for the position being
        // opened, although NbBD does not count it yet.
        const BDTemporaire engin(d.NbBD);
        // In words of its own: an opening may come before the catalogues are read (the demo's
        // build, the report program).
        const QString reglages = o.pervasive || reglagesVides.isEmpty()
                                     ? QString()
                                     : LIB_SautLigne(2)
                                           + QStringLiteral("Réglage vide du fichier VORA.INI, section REGLAGES / Empty "
                                                            "setting of the file VORA.INI, section REGLAGES : ")
                                           + reglagesVides.join(QStringLiteral(", "));
        xLIB_ErreurBD(REQNULL, statut, dossier + reglages, QStringLiteral("LIB_OuvrirBD"), false, QString());
        // The report was made by a driver of the position's engine: none stays without a login.
        ouverte.Moteur.reset();
    } else {
        xLIB_InitialiserBD(o);
        LIB_Souris();
    }
    // After a refusal NbBD has not moved, so the next opening takes the same position again.
    return statut;
}

int16_t LIB_OuvrirBDAutreLogiciel(const QString& nomBD, const QString& codeLogiciel, bool changerLogiciel)
{
    // Mode -1 only looks the code up. With "ABC5" in the list, "ABC" gives "ABC5" and the key read
    // is "ABC5InstallDonneesAutreLog"; a code that is not listed is used as given.
    const QString prefixe = xLIB_TraduireCodeLogiciel(codeLogiciel, -1);
    const QString fichier = ctx().RepertoireInstallation + QStringLiteral("VORAINST.FIC");
    QString donneesLog;
    QString programmes;
    LIB_LireProfile(QStringLiteral("VORAINST"), prefixe + QStringLiteral("InstallDonneesAutreLog"), QString(),
                    donneesLog, fichier);
    LIB_LireProfile(QStringLiteral("VORAINST"), prefixe + QStringLiteral("InstallExeAutreLog"), QString(), programmes,
                    fichier);
    // No data folder recorded means the other product cannot be opened from here: -1, with no
    // message. The program folder may be missing.
    if (donneesLog.isEmpty())
        return -1;
    donneesLog = LIB_AjouterBarre(donneesLog);
    programmes = LIB_AjouterBarre(programmes);
    QString nom = nomBD;
    // Left empty on purpose of the call: LIB_OuvrirBD then takes the installation's default login.
    QString usager;
    QString motDePasse;
    QString emplacement = donneesLog;
    QString chemin = donneesLog;
    // The first three characters drop the digit that the lookup may have added. An empty code
    // makes the selection treat the database as one of the caller's own product.
    QString code = changerLogiciel ? prefixe.left(3) : QString();
    QString cheminLogiciel = changerLogiciel ? programmes : QString();
    // In order: not DOS, no version check, library requests prepared, read-only by default.
    return LIB_OuvrirBD(nom, usager, motDePasse, emplacement, chemin, false, false, true, true, code, cheminLogiciel);
}

void LIB_FermerBD(QString& nomBD)
{
    const int16_t p = xLIB_NoBD(nomBD);
    if (p < 0)
        return;
    // The database must be current before the steps below, because xLIB_ApiLogout closes the
    // current database's session.
    LIB_SelectBD(nomBD);
    DonneesBD& d = donnees();
    const BaseDonnees& bd = xLIB_BD(p);
    // The station's task goes with the last open database, and before the logout, while there is
    // still a session to remove it through.
    if (ctx().CodeProjet != QStringLiteral("VORADM") && d.NbBD == 1 && !bd.DOS)
        xLIB_SupprimerTache(ctx().NoStation, ctx().NoTache);
    xLIB_FermerRequetesLib(nomBD, p);
    // A shared session is left logged in, as others may be using it.
    if (!xLIB_BD(p).Partager) {
        const int16_t statut = xLIB_ApiLogout();
        if (statut != 0)
            xLIB_ErreurBD(REQNULL, statut, QString(), QStringLiteral("LIB_FermerBD"), true, QString());
    }
    // Each later database moves down with its index dictionary and its requests.
    for (int16_t q = p; q + 1 < d.NbBD; ++q) {
        // Swapping carries the closed record up to the last position, which is then cleared.
        // Closing position 0 of 3 swaps 0 with 1, then 1 with 2. Afterwards position p, and so the
        // reference bd, names the next database.
        std::swap(d.bases[static_cast<size_t>(q)], d.bases[static_cast<size_t>(q + 1)]);
        std::swap(d.tables[static_cast<size_t>(q)], d.tables[static_cast<size_t>(q + 1)]);
    }
    d.bases[static_cast<size_t>(d.NbBD - 1)] = BaseDonnees();
    d.tables[static_cast<size_t>(d.NbBD - 1)] = TableRequetes();
    --d.NbBD;
    // The current position names an open database when one is left, and the engine follows.
    if (d.NbBD > 0) {
        // Closing position 2 of 3 makes position 1 current. Closing position 0 of 3 keeps 0, where
        // the former second database now is.
        d.BDCourante = std::min<int16_t>(d.BDCourante, static_cast<int16_t>(d.NbBD - 1));
        xLIB_Moteur().rendreCourante();
    } else {
        d.BDCourante = 0;
    }
}

QString LIB_SelectBD(QString& nomBD)
{
    // An empty name asks which database is current. With a name, the answer is an empty text
    // whether or not it was found.
    if (nomBD.isEmpty())
        return xLIB_BD().NomBD;
    const int16_t p = xLIB_NoBD(nomBD);
    if (p < 0)
        return QString();
    selectionner(p, nomBD);
    return QString();
}

QVariant LIB_InfoBD(const QString& cle, int16_t noIndex)
{
    if (cle.isEmpty())
        return {};
    // Compared as written, unlike the keys below, which are accepted in any case. It writes the
    // information out and returns no value.
    if (cle == QStringLiteral("FICHIERANSI")) {
        xLIB_EcrireInfoBD();
        return {};
    }
    const QString k = cle.toUpper();
    const BaseDonnees& bd = xLIB_BD();
    if (k == QStringLiteral("NBBD"))
        return donnees().NbBD;
    if (k == QStringLiteral("NBREQUETE"))
        return bd.NbRequete;
    if (k == QStringLiteral("DESCRIPTION"))
        return bd.NomBD;
    if (k == QStringLiteral("DOS"))
        return bd.DOS;
    if (k == QStringLiteral("CHEMINDICTIONNAIRE"))
        return bd.Emplacement;
    if (k == QStringLiteral("ADONOMBD"))
        return bd.NomBDAdo;
    if (k == QStringLiteral("ADONOMSERVEUR"))
        return bd.NomServeurAdo;
    if (k == QStringLiteral("USAGER"))
        return bd.Usager;
    if (k == QStringLiteral("PARTAGER"))
        return bd.Partager;
    if (k == QStringLiteral("NBINDEX"))
        return bd.NbIndex;
    // The only key that uses noIndex.
    if (k == QStringLiteral("NOMINDEX"))
        return bd.nomIndex(noIndex);
    if (k == QStringLiteral("NBREQLIB"))
        return bd.NbReqLib;
    if (k == QStringLiteral("LECTURESEULPARDEFAUT"))
        return bd.LectureSeulParDefaut;
    if (k == QStringLiteral("CODELOGICIEL"))
        return bd.CodeLogiciel;
    // An unknown key is reported and gives an invalid QVariant; an empty key gives the same
    // without a message.
    LIB_Message(cle + QStringLiteral(" : Invalide"), 14, QStringLiteral("LIB_InfoBD"));
    return {};
}

QString LIB_ExporterBD()
{
    int16_t valeur = 2;
    // The status is not looked at here: xLIB_PartagerBD has already reported a positive one, and
    // the text is built either way.
    xLIB_PartagerBD(valeur);
    const BaseDonnees& bd = xLIB_BD();
    // Four parts separated by ", ": session 3 of VENTES gives "3, VENTES, ", then the dictionary
    // folder and the data path.
    return QString::number(bd.IdSession) + QStringLiteral(", ") + bd.NomBD + QStringLiteral(", ") + bd.Emplacement
           + QStringLiteral(", ") + bd.CheminDonnees;
}

int16_t xLIB_PartagerBD(int16_t& valeur)
{
    // Kept because the driver may overwrite the value, while the message must show the one asked
    // for.
    const int16_t entree = valeur;
    int32_t partage = valeur;
    const int16_t statut = xLIB_Moteur().partagerSession(partage);
    valeur = static_cast<int16_t>(partage);
    // Only a positive status is reported; a negative one goes back to the caller without a
    // message.
    if (statut > 0)
        xLIB_ErreurBD(REQNULL, statut, QStringLiteral("NbSessionPartager = ") + QString::number(entree),
                      QStringLiteral("xLIB_PartagerBD : BD(") + xLIB_BD().NomBD + u')', true, QString());
    return statut;
}

int16_t xLIB_NoBD(const QString& nomBD)
{
    const DonneesBD& d = donnees();
    for (int16_t p = 0; p < d.NbBD && p < kNbPositionsBD; ++p) {
        // The comparison is case-sensitive and the first match wins, so a name opened twice gives
        // the lower position.
        if (d.bases[static_cast<size_t>(p)].NomBD == nomBD)
            return p;
    }
    // An unknown name ends the program; the -1 after it lets callers leave cleanly if control
    // comes back.
    LIB_Message(QStringLiteral("BD '") + nomBD + QStringLiteral("' n'existe pas"), 14, QStringLiteral("Erreur"));
    LIB_Fin();
    return -1;
}

bool xLIB_EstMoteurLocal()
{
    return xLIB_Moteur().moteurLocal();
}

bool xLIB_StationTacheConnues()
{
    const ContexteLibrairie& c = ctx();
    if (c.ModuleSysteme)
        return false;
    try {
        // Both numbers must be above zero: an empty or zero station or task counts as unknown.
        return LIB_CLng(c.NoStation) > 0 && LIB_CLng(c.NoTache) > 0;
    } catch (const winapi::RuntimeError&) {
        return false;   // a number too large for a Long is no station
    }
}

QString xLIB_TraduireCodeLogiciel(const QString& code, int16_t mode)
{
    // The list is one text of four-character entries, a three-character code followed by its
    // digit, without separators. A code of another length would shift the entries after it.
    constexpr int kLongEntree = 4;
    QString& liste = donnees().ListeCodesLogiciel;
    // An empty text would be found at position 0 and so match the first entry; it is treated as
    // absent instead.
    const qsizetype i = code.isEmpty() ? -1 : liste.indexOf(code);
    if (mode == -1)
        return i >= 0 ? liste.mid(i, kLongEntree) : code;
    // Modes 0 and 1 remove the entry. Modes 2 to 9 store the digit: mode 5 for "ABC" appends
    // "ABC5", and mode 7 later turns it into "ABC7". Any other mode but -1 changes nothing.
    if (mode == 0 || mode == 1) {
        if (i >= 0)
            liste.remove(i, kLongEntree);
    } else if (mode >= 2 && mode <= 9) {
        if (i >= 0)
            liste.replace(i + kLongEntree - 1, 1, QString::number(mode));
        else
            liste += code + QString::number(mode);
    }
    return {};
}

QString xLIB_UsagerParDefaut(QVariant& motDePasse)
{
    // The password comes back through the argument and the user as the result. Either may be
    // empty, which LIB_OuvrirBD checks in order to name the setting if the server refuses the
    // login.
    motDePasse = xLIB_Reglage(QStringLiteral("MotDePasseParDefautBD"));
    return xLIB_Reglage(QStringLiteral("UsagerParDefautBD"));
}

} // namespace vora
