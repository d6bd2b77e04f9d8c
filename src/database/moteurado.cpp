// The SQL Server driver.
#include "database/moteurado.h"

#include "ado/command.h"
#include "ado/recordset.h"
#include "busy/eventdepth.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/analyse.h"
#include "database/erreurs.h"
#include "database/motsClesSql.h"
#include "database/transactions.h"
#include "database/typeschamp.h"
#include "database/valeursado.h"
#include "winapi/vberror.h"

#include <QDate>
#include <limits>
#include <utility>

namespace vora {

static_assert(kErreurChampInexistant == ado::err::ItemNotFound);

namespace {

constexpr int32_t kDelaiCommandesSecondes = 300;
constexpr int16_t kStatutFinDesLignes = 9;
constexpr int16_t kStatutCurseurPerdu = -2;
// The read operations, as the request layer numbers them.
constexpr int16_t kCourant = 0, kPremier = 1, kSuivant = 2, kPrecedent = 3, kDernier = 4, kCourantAussi5 = 5,
                  kCourantAussi6 = 6;

// The error a run of calls that go on after an error leaves: the last one raised.
struct ErreurLaissee {
    int32_t numero = 0;
    void noter(int32_t n)
    {
        if (n != 0)
            numero = n;
    }
};

// A parameter's first value, by its type, until the substitution gives the real one.
int32_t premiereValeur(ado::Parameter& p)
{
    switch (static_cast<int32_t>(p.Type())) {
    case 2: case 3: case 4: case 5: case 16: case 20: case 128: case 131:
        return p.setValue(0);
    case 7: case 133: case 134: case 135:
        return p.setValue(QDate(1900, 1, 1));
    case 11:
        return p.setValue(true);
    default:
        return p.setValue(QString()) == 0 ? 0 : p.setValue(0);
    }
}

// A first or last move; a lost cursor is requeried and the move tried once more.
int32_t deplacerAuBout(ado::Recordset& rs, int32_t (ado::Recordset::*move)())
{
    const int32_t rc = (rs.*move)();
    if (rc != ado::err::Unexpected)
        return rc;
    ErreurLaissee e;
    e.noter(rs.Requery());
    e.noter((rs.*move)());
    return e.numero;
}

// A value given to a SQL Server parameter, by the parameter's type.
int32_t donnerValeur(ado::Parameter& p, const QString& valeur)
{
    switch (p.Type()) {
    case ado::DataType::Boolean:
        try {
            return p.setValue(LIB_CBool(valeur));
        } catch (const winapi::RuntimeError& e) {
            return e.number();
        }
    case ado::DataType::DBTimeStamp: {
        const QString v = valeur == QStringLiteral("00/00/0000") ? QStringLiteral("01/01/1800") : valeur;
        return p.setValue(QDate(v.right(4).toInt(), v.left(2).toInt(), v.mid(3, 2).toInt()));
    }
    default:
        return p.setValue(valeur);
    }
}

} // namespace

int16_t MoteurADO::typeBibliotheque(int32_t typeAdo, uint8_t echelle)
{
    switch (typeAdo) {
    case 2: case 3: case 16: case 17: return 1;
    case 5: return 4;
    case 11: return 7;
    case 129: case 200: case 202: return 0;
    case 131: return 5;
    case 135: return echelle == 0 ? 4 : echelle == 3 ? 3 : -1;
    case 201: return 13;
    default: return -1;
    }
}

ado::LockType MoteurADO::typeLock(int16_t modeOuverture)
{
    return modeOuverture == SQL_ECRITURE ? ado::LockType::Pessimistic : ado::LockType::Optimistic;
}

ado::LockType MoteurADO::typeLockOuverture(int16_t modeOuverture)
{
    // Such a request is never written through (LIB_InitChamp refuses it on a database read-only
    // by default, which a server's always is): the address of every row read would go unused.
    return modeOuverture == SQL_LECTURE ? ado::LockType::ReadOnly : typeLock(modeOuverture);
}

int32_t MoteurADO::fermerRecordset(ado::Recordset& recordset)
{
    int32_t erreur = recordset.Close();
    if (erreur == ado::err::NotAllowedInContext) {
        recordset.CancelUpdate();
        erreur = recordset.Close();
    }
    return erreur;
}

ObjetsAdo& MoteurADO::objets(int16_t noRequete)
{
    if (noRequete < 0 || noRequete > kDerniereRequete)
        throw winapi::RuntimeError(winapi::vbErrSubscript);
    return objets_[static_cast<size_t>(noRequete)];
}

int16_t MoteurADO::substituer(int16_t noRequete)
{
    const Requete& req = xLIB_Req(noRequete);
    const QStringList noms = xLIB_ElementsListe(req.Variables);
    const QStringList valeurs = xLIB_ElementsListe(req.Valeurs);
    if (noms.size() != req.NbVar || valeurs.size() != req.NbVar || req.NbVar > kNbVariablesMax) {
        donnees().DerniereErreurADO = QStringLiteral("Variable <> Valeur (NbVar = ") + QString::number(req.NbVar)
                                      + QLatin1Char(')');
        return kStatutListesInvalides;
    }
    // A request that names no parameter has nothing to bind: it runs again on its text, as the
    // embedded engine runs its statement again.
    if (req.NbParametres < 1)
        return ouvrirCurseur(noRequete);
    if (surConnexionProgramme())
        if (const int16_t statut = reprendre(); statut != 0)
            return statut;
    // Its objects were on a lost connection: made again on this one, then given the values.
    if (objets(noRequete).ARouvrir)
        if (const int16_t statut = ouvrirCurseur(noRequete); statut != 0)
            return statut;
    ObjetsAdo& o = objets(noRequete);
    if (!o.RecordsetAdo || !o.CommandeAdo)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    ado::Command& commande = *o.CommandeAdo;
    int32_t erreur = 0;
    const size_t nbParametres =
        req.NbParametres > 0 ? std::min(static_cast<size_t>(req.NbParametres), req.Parametres.size()) : 0;
    for (qsizetype i = 0; i < noms.size() && erreur == 0; ++i) {
        for (size_t j = 0; j < nbParametres && erreur == 0; ++j) {
            ado::Parameter* p = commande.parameters().Item(static_cast<int>(j));
            if (!xMemeParametre(noms[i], req.Parametres[j]))
                continue;
            erreur = p ? donnerValeur(*p, valeurs[i]) : ado::err::ItemNotFound;
        }
    }
    if (erreur != 0)
        return xLIB_StatutNormalise(erreur);
    abandonnerRefus(o);
    ado::Recordset& rs = *o.RecordsetAdo;
    o.Decrit = false;
    if (rs.State() == ado::ObjectState::Open)
        erreur = fermerRecordset(rs);
    if (erreur == 0) {
        rs.setProperty(QStringLiteral("Preserve on Abort"), true);
        rs.setProperty(QStringLiteral("Preserve on Commit"), true);
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(typeLockOuverture(req.ModeOuverture));
        erreur = rs.Open(commande);
    }
    if (erreur == 0)
        o.ARouvrir = false;
    else
        noterPerte();
    return xLIB_StatutNormalise(erreur);
}

int32_t MoteurADO::ouvrirDecrite(ObjetsAdo& o)
{
    if (!std::exchange(o.Decrit, false) || !o.RecordsetAdo || !o.CommandeAdo
        || o.RecordsetAdo->State() == ado::ObjectState::Open)
        return 0;
    return o.RecordsetAdo->Open(*o.CommandeAdo);
}

int32_t MoteurADO::ouvrir(ado::Connection& connexion, const QString& texteConnexion)
{
    connexion.setConnectionString(texteConnexion);
    int32_t erreur = connexion.setCommandTimeout(kDelaiCommandesSecondes);
    connexion.setIsolationLevel(ado::IsolationReadCommitted);
    if (erreur == 0)
        erreur = connexion.Open(QString(), QString(), QString(), ado::OptionUnspecified);
    for (const char* instruction : {"SET DATEFORMAT mdy", "SET LOCK_TIMEOUT 0", "SET IMPLICIT_TRANSACTIONS OFF",
                                    "SET CURSOR_CLOSE_ON_COMMIT OFF"}) {
        if (erreur == 0)
            erreur = connexion.Execute(QString::fromLatin1(instruction));
    }
    return erreur;
}

int32_t MoteurADO::connecter(const QString& texteConnexion)
{
    // The jobs' sessions kept were the previous login's.
    fermerSession(copie_);
    fermerSession(travaux_);
    perdue_ = false;
    const int32_t erreur = ouvrir(*connexion_, texteConnexion);
    if (erreur == 0)
        texteConnexion_ = texteConnexion;
    return erreur;
}

ado::Connection& MoteurADO::connexion()
{
    return const_cast<ado::Connection&>(std::as_const(*this).connexion());
}

const ado::Connection& MoteurADO::connexion() const
{
    // Whatever waits meanwhile (the copy session's setup, the program's own session, a box), the
    // program's events run deeper than the job: their statements go on the program's own.
    const ado::Connection* travaux = surCopie_ && copie_ ? copie_.get() : travaux_.get();
    const bool parLeTravail = surTravaux_ && busy::eventDepth() == profondeurTravaux_;
    return parLeTravail && travaux && !travaux->waiting() ? *travaux : *connexion_;
}

void MoteurADO::surSessionTravaux(bool actif)
{
    surTravaux_ = actif;
    if (actif)
        profondeurTravaux_ = busy::eventDepth();
}

int16_t MoteurADO::ouvrirSession(std::unique_ptr<ado::Connection>& session)
{
    if (session && session->isOpen() && !session->lost())
        return 0;
    fermerSession(session);
    if (const int16_t statut = reprendre(); statut != 0)
        return statut;
    if (!connexion_->isOpen())
        return xLIB_StatutNormalise(ado::err::ConnectionUnusable);
    auto nouvelle = std::make_unique<ado::Connection>();
    if (const int32_t erreur = ouvrir(*nouvelle, texteConnexion_); erreur != 0) {
        donnees().DerniereErreurADO = nouvelle->lastError().Description;
        return xLIB_StatutNormalise(erreur);
    }
    session = std::move(nouvelle);
    return 0;
}

bool MoteurADO::surSession(const ObjetsAdo& o, const ado::Connection& session)
{
    return (o.RecordsetAdo && o.RecordsetAdo->ActiveConnection() == &session)
           || (o.CommandeAdo && o.CommandeAdo->ActiveConnection() == &session);
}

void MoteurADO::fermerRequetes(const ado::Connection& session)
{
    for (ObjetsAdo& o : objets_) {
        if (!surSession(o, session))
            continue;
        if (o.RecordsetAdo && o.RecordsetAdo->State() == ado::ObjectState::Open)
            fermerRecordset(*o.RecordsetAdo);
        o = ObjetsAdo();
    }
}

void MoteurADO::fermerSession(std::unique_ptr<ado::Connection>& session)
{
    if (!session)
        return;
    // The requests opened on it go with it (none keeps a gone connection); what it left open
    // is rolled back.
    fermerRequetes(*session);
    session->Close();
    session.reset();
}

void MoteurADO::garderSession(std::unique_ptr<ado::Connection>& session)
{
    if (!session)
        return;
    fermerRequetes(*session);
    if (session->lost()) {
        // The server ended the job's session: when it stops, the program's session ends with it,
        // but its end may not have been read yet (the server's last words come before the end of
        // the stream). A question to the server settles it, so that the job's end is told as the
        // lost connection it is. Not after a time-out: a server that stops answering would keep
        // the question waiting as long.
        if (session->lastError().Number != ado::err::Timeout && connexion_->isOpen() && !connexion_->waiting()
            && !connexion_->lost())
            connexion_->Execute(QStringLiteral("SELECT 1"));
        fermerSession(session);
    } else if (session->inTransaction() && session->RollbackTrans() != 0) {
        fermerSession(session);
    }
}

int16_t MoteurADO::ouvrirSessionTravaux()
{
    return ouvrirSession(travaux_);
}

void MoteurADO::fermerSessionTravaux()
{
    surTravaux_ = false;
    fermerSessionCopie();
    garderSession(travaux_);
}

int16_t MoteurADO::ouvrirSessionCopie()
{
    if (const int16_t statut = ouvrirSession(copie_); statut != 0)
        return statut;
    // Its statements are the jobs': they wait for another session's lock as the jobs' do.
    const int32_t erreur =
        copie_->Execute(QStringLiteral("SET LOCK_TIMEOUT ") + QString::number(kAttenteVerrousTravauxMs));
    if (erreur != 0) {
        fermerSession(copie_);
        return xLIB_StatutNormalise(erreur);
    }
    return 0;
}

void MoteurADO::fermerSessionCopie()
{
    surCopie_ = false;
    garderSession(copie_);
}

bool MoteurADO::connexionPerdue()
{
    return perdue_ || connexion_->lost() || (travaux_ && travaux_->lost()) || (copie_ && copie_->lost());
}


int16_t MoteurADO::deconnecter()
{
    surTravaux_ = false;
    surCopie_ = false;
    perdue_ = false;
    fermerSession(copie_);
    fermerSession(travaux_);
    texteConnexion_.fill(u' ');
    texteConnexion_.clear();
    for (const auto& perdue : std::exchange(perdues_, {}))
        fermerRequetes(*perdue);
    if (!connexion_->isOpen())
        return 0;
    const int32_t erreur = connexion_->Close();
    return erreur > 0 ? xLIB_StatutNormalise(erreur) : 0;
}

int16_t MoteurADO::allouerCurseur(int16_t& curseur)
{
    curseur = 1;
    return 0;
}

int16_t MoteurADO::ouvrirCurseur(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    ObjetsAdo& o = objets(noRequete);
    if (surConnexionProgramme()) {
        // Still lost: a request whose rows went with it keeps them (its current row, the values
        // given) until it can be opened again; a new one fails on the lost connection, and its
        // caller says so.
        if (const int16_t statut = reprendre(); statut != 0 && o.ARouvrir)
            return statut;
    }
    // Its objects were on a lost connection: new ones.
    if (std::exchange(o.ARouvrir, false))
        o = ObjetsAdo();
    ErreurLaissee erreur;
    if (!o.RecordsetAdo) {
        o.RecordsetAdo = std::make_shared<ado::Recordset>();
    } else {
        if (req.EnrModifie || std::exchange(o.EditionRefusee, false))
            erreur.noter(o.RecordsetAdo->CancelUpdate());
        if (o.RecordsetAdo->State() == ado::ObjectState::Open)
            erreur.noter(o.RecordsetAdo->Close());
    }
    // The session the request is opened on now (a job's, or the program's).
    o.RecordsetAdo->setActiveConnection(&connexion());
    req.EnrModifie = false;
    ado::Recordset& rs = *o.RecordsetAdo;
    if (erreur.numero == 0) {
        rs.setCursorLocation(ado::CursorLocation::Server);
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(typeLockOuverture(req.ModeOuverture));
        erreur.noter(rs.setProperty(QStringLiteral("Preserve on Abort"), true));
        erreur.noter(rs.setProperty(QStringLiteral("Preserve on Commit"), true));
    }
    if (req.NbParametres < 1) {
        erreur.noter(rs.Open(req.TexteMoteur, &connexion()));
    } else {
        o.CommandeAdo = std::make_shared<ado::Command>();
        ado::Command& commande = *o.CommandeAdo;
        commande.setActiveConnection(&connexion());
        commande.setCommandText(req.TexteMoteur);
        erreur.noter(commande.parameters().Refresh());
        for (int i = 0; i < commande.parameters().Count(); ++i)
            erreur.noter(premiereValeur(*commande.parameters().Item(i)));
        // Its fields are known from the description: its rows are read once, on the values the
        // substitution gives.
        const int32_t decrite = rs.Describe(commande);
        erreur.noter(decrite);
        o.Decrit = decrite == 0;
    }
    const int16_t statut = xLIB_StatutNormalise(erreur.numero);
    if (statut != 0) {
        noterPerte();
        o.ARouvrir = perdue_ && surSession(o, *connexion_);
    }
    // A table another program holds (a rebuild) is the library's 84, which its caller reports in
    // the library's words: the server's own ("canceling statement due to lock timeout") never show.
    constexpr int16_t kEnUsage = 84;
    // A server that did not answer in time is one failure, said once: by the opening's own
    // report when it shows its errors, else here.
    const bool ditAilleurs = erreur.numero == ado::err::Timeout && donnees().EchecDitParOuverture;
    if (erreur.numero != 0 && statut != kStatutConnexionEnAttente && statut != kEnUsage && !ditAilleurs
        && !xLIB_PerteConnexionTaite())
        LIB_Message(QStringLiteral("Erreur = ") + QString::number(erreur.numero) + QStringLiteral(" : ")
                        + descriptionErreur(erreur.numero) + LIB_SautLigne(2) + req.TexteMoteur,
                    12);
    return statut;
}

ColonneMoteur MoteurADO::colonne(int32_t typeAdo, int32_t taille, int echelle)
{
    ColonneMoteur c;
    c.Type = typeBibliotheque(typeAdo, static_cast<uint8_t>(echelle));
    // A size beyond 16 bits (long texts) leaves the length at 0, as the overflow did.
    if (taille <= std::numeric_limits<int16_t>::max())
        c.Longueur = static_cast<int16_t>(taille);
    c.DecPos = c.Type == 5 ? static_cast<int16_t>(echelle) : 0;
    c.LongAffiche = c.Longueur;
    return c;
}

int16_t MoteurADO::decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes)
{
    // Errors of the field properties are ignored: the describe never fails on the server.
    colonnes.clear();
    const ado::Recordset* rs = objets(noRequete).RecordsetAdo.get();
    const int nbChamps = rs ? rs->fields().Count() : 0;
    colonnes.reserve(static_cast<size_t>(nbChamps));
    for (int i = 0; i < nbChamps; ++i) {
        const ado::Field& f = *rs->fields().Item(i);
        ColonneMoteur c = colonne(static_cast<int32_t>(f.Type()), f.DefinedSize(), f.NumericScale());
        c.Nom = f.Name();
        colonnes.push_back(std::move(c));
    }
    return 0;
}

ColonneMoteur MoteurADO::colonneDeclaree(const QString& type, int16_t longueur, int16_t decimales) const
{
    // The column goes the way its table's CREATE TABLE went: into SQL Server's dialect, then
    // into the server's; the server's type then gives the field a request describes.
    QString declaration = type.trimmed().toUpper();
    if (longueur > 0)
        declaration += u'(' + QString::number(longueur)
                       + (decimales > 0 ? u',' + QString::number(decimales) : QString()) + u')';
    Requete req;
    req.Commande = QStringLiteral("CREATE");
    req.TexteMoteur = QStringLiteral("CREATE TABLE T (C ") + declaration + u')';
    xLIB_ConvertirRequeteSqlServer(req);
    const QString serveur = ado::dialect::rewrite(req.TexteMoteur).sql;
    const qsizetype debut = serveur.indexOf(QStringLiteral("(C "));
    const qsizetype fin = serveur.lastIndexOf(u')');
    const std::optional<ado::ColumnShape> forme =
        debut < 0 || fin < debut ? std::nullopt : ado::shapeOfDeclared(serveur.mid(debut + 3, fin - debut - 3));
    if (!forme) {
        ColonneMoteur inconnue;
        inconnue.Type = kTypeInconnu;
        return inconnue;
    }
    return colonne(static_cast<int32_t>(forme->type), forme->definedSize, forme->numericScale);
}

int16_t MoteurADO::liberer(int16_t noRequete)
{
    // Errors of the close are swallowed: freeing never fails on the server. But a close that cost
    // the connection (the server left it unanswered until the user stopped it, or its time ran
    // out) is said: the program's later calls on that connection fail.
    ObjetsAdo& o = objets(noRequete);
    if (o.RecordsetAdo && o.RecordsetAdo->State() == ado::ObjectState::Open) {
        ado::Connection* session = o.RecordsetAdo->ActiveConnection();
        const bool vivante = session && session->isOpen() && !session->lost();
        fermerRecordset(*o.RecordsetAdo);
        if (vivante && session->lost())
            LIB_Message(QStringLiteral("LIB_FermerSQL : ") + session->lastError().Description + LIB_SautLigne(2)
                            + xLIB_Req(noRequete).TexteSQL,
                        -1);
    }
    o = ObjetsAdo();
    if (!perdues_.empty())
        oublierPerdues();
    return 0;
}

std::optional<int32_t> MoteurADO::erreurNative(int index) const
{
    const ado::Error* e = connexion().errors().Item(index);
    return e ? std::optional<int32_t>(e->NativeError) : std::nullopt;
}

QString MoteurADO::descriptionErreur(int32_t numero) const
{
    const ado::Error& e = connexion().lastError();
    return e.Number == numero && !e.Description.isEmpty() ? e.Description : ado::describe(numero);
}

int16_t MoteurADO::lire(int16_t noRequete, int16_t operation, int16_t, QByteArray&)
{
    // Not even a move among the rows already fetched: the request keeps its record until the
    // statement that waits has its answer.
    if (connexion().waiting())
        return kStatutConnexionEnAttente;
    ObjetsAdo& o = objets(noRequete);
    abandonnerRefus(o);
    // A read from an end once the server has ended the session (a restart) reads the request again
    // on a new one, its record held there, rather than the rows its client kept.
    if ((operation == kPremier || operation == kDernier) && !o.ARouvrir && surSession(o, *connexion_)
        && connexion_->lost())
        noterPerte();
    if (o.ARouvrir) {
        if (const int16_t statut = reprendre(); statut != 0)
            return statut;
        // Its rows went with the lost connection: it is read again from one of its ends, on the
        // values it was last given.
        if (operation != kPremier && operation != kDernier)
            return kStatutConnexionPerdue;
        const Requete& req = xLIB_Req(noRequete);
        const int16_t statut = req.NbVar > 0 && req.SubstAppliquee ? substituer(noRequete) : ouvrirCurseur(noRequete);
        if (statut != 0)
            return statut;
    }
    ado::Recordset* rs = o.RecordsetAdo.get();
    if (!rs)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    ErreurLaissee erreur;
    erreur.noter(ouvrirDecrite(o));
    switch (operation) {
    case kPremier: erreur.noter(deplacerAuBout(*rs, &ado::Recordset::MoveFirst)); break;
    case kSuivant: erreur.noter(rs->MoveNext()); break;
    case kPrecedent: erreur.noter(rs->MovePrevious()); break;
    case kDernier: erreur.noter(deplacerAuBout(*rs, &ado::Recordset::MoveLast)); break;
    case kCourant:
    case kCourantAussi5:
    case kCourantAussi6:
        // The current record read again as it now stands; none there is the end of the rows,
        // unless the connection it was to be read on is gone.
        if (const int32_t rc = rs->Resync(); rc == ado::err::RowNotFound || rc == ado::err::NoCurrentRecord) {
            noterPerte();
            return o.ARouvrir ? kStatutConnexionPerdue : kStatutFinDesLignes;
        } else {
            erreur.noter(rc);
        }
        break;
    default: break;
    }
    if (erreur.numero == 0 && (rs->Bof() || rs->Eof()))
        return kStatutFinDesLignes;
    if (erreur.numero != 0)
        noterPerte();
    if (erreur.numero == ado::err::Unexpected)
        return kStatutCurseurPerdu;
    return xLIB_StatutNormalise(erreur.numero);
}

int16_t MoteurADO::deverrouiller(int16_t noRequete)
{
    abandonnerRefus(objets(noRequete));
    ado::Recordset* rs = objets(noRequete).RecordsetAdo.get();
    if (!rs)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    // Leaving the record releases its lock; where the cursor ends up does not matter.
    rs->MoveFirst();
    rs->MovePrevious();
    return 0;
}

int16_t MoteurADO::executer(const QString& texteMoteur, const QString&)
{
    // Outside a transaction the connection runs a change in one of the server's own, committed
    // once it has answered and rolled back when it fails; inside, it is the caller's.
    return executerSurConnexion(texteMoteur, false);
}

int16_t MoteurADO::executerSurConnexion(const QString& texte, bool seul)
{
    // The transaction the lost connection carried is ended by its caller alone: its statements
    // meet that connection, which fails them, and ends the transaction at its COMMIT or ROLLBACK.
    if (surConnexionProgramme())
        if (const int16_t statut = reprendre(); statut != 0 && !transactionPerdue())
            return statut;
    const int16_t statut = executerSurSession(texte, seul);
    if (statut != 0)
        noterPerte();
    return statut;
}

int16_t MoteurADO::executerSurSession(const QString& texte, bool seul)
{
    ado::Connection& c = connexion();
    if (!c.isOpen())
        return xLIB_StatutNormalise(ado::err::ConnectionUnusable);
    if (!seul)
        return xLIB_StatutNormalise(c.Execute(texte, nullptr, ado::ExecuteNoRecords));
    if (const int32_t erreur = c.BeginTrans(); erreur != 0)
        return xLIB_StatutNormalise(erreur);
    const int16_t statut = xLIB_StatutNormalise(c.Execute(texte, nullptr, ado::ExecuteNoRecords));
    // The statement may have ended the transaction itself: what the server still has open ends here.
    const int32_t fin = !c.inTransaction() ? 0 : statut == 0 ? c.CommitTrans() : c.RollbackTrans();
    return statut != 0 ? statut : xLIB_StatutNormalise(fin);
}

int16_t MoteurADO::executerLie(const Requete& req, const QStringList& noms, const QStringList& valeurs)
{
    if (surConnexionProgramme())
        if (const int16_t statut = reprendre(); statut != 0)
            return statut;
    if (!connexion().isOpen())
        return xLIB_StatutNormalise(ado::err::ConnectionUnusable);
    ado::Command commande;
    commande.setActiveConnection(&connexion());
    commande.setCommandText(req.TexteMoteur);
    int32_t erreur = commande.parameters().Refresh();
    // The markers follow the "@" names of the statement, in order; each takes its name's value.
    const size_t nbParametres =
        req.NbParametres > 0 ? std::min(static_cast<size_t>(req.NbParametres), req.Parametres.size()) : 0;
    for (size_t j = 0; j < nbParametres && erreur == 0; ++j) {
        ado::Parameter* p = commande.parameters().Item(static_cast<int>(j));
        qsizetype k = 0;
        while (k < noms.size() && !xMemeParametre(noms[k], req.Parametres[j]))
            ++k;
        if (!p || k == noms.size())
            erreur = ado::err::ItemNotFound;
        else
            erreur = donnerValeur(*p, valeurs.value(k));
    }
    if (erreur != 0)
        return xLIB_StatutNormalise(erreur);
    return xLIB_StatutNormalise(commande.Execute());
}

int16_t MoteurADO::transaction(EtapeTransaction etape, bool, const ExecuteurSQL&)
{
    switch (etape) {
    case EtapeTransaction::Debut:
        if (surConnexionProgramme())
            if (const int16_t statut = reprendre(); statut != 0)
                return statut;
        return xLIB_StatutNormalise(connexion().BeginTrans());
    case EtapeTransaction::Ecrire: return xLIB_StatutNormalise(connexion().CommitTrans());
    case EtapeTransaction::Annuler: return xLIB_StatutNormalise(connexion().RollbackTrans());
    }
    return 0;
}

int16_t MoteurADO::ajouter(int16_t noRequete, bool copie, const QVariantList& valeurs)
{
    abandonnerRefus(objets(noRequete));
    ado::Recordset* rs = objets(noRequete).RecordsetAdo.get();
    if (!rs)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    if (const int32_t erreur = ouvrirDecrite(objets(noRequete)); erreur != 0)
        return xLIB_StatutNormalise(erreur);
    const int16_t statut = xLIB_StatutNormalise(rs->AddNew());
    if (statut != 0 || !copie)
        return statut;
    xLIB_Req(noRequete).EnrModifie = true;
    for (int i = 0; i < rs->fields().Count(); ++i) {
        const int32_t erreur = i < valeurs.size() ? rs->fields().Item(i)->setValue(valeurs[i]) : winapi::vbErrSubscript;
        if (erreur != 0)
            return xLIB_StatutNormalise(erreur);
    }
    return 0;
}

int16_t MoteurADO::ecrire(int16_t noRequete)
{
    ObjetsAdo& o = objets(noRequete);
    ado::Recordset* rs = o.RecordsetAdo.get();
    int32_t erreur = ouvrirDecrite(o);
    if (erreur == 0)
        erreur = rs ? rs->Update() : kErreurObjetAbsent;
    // A change that failed stays the user's for a new try, as the embedded engine keeps its
    // record; the next move gives it up, as it would write it, outside any transaction.
    o.EditionRefusee = erreur != 0 && rs && rs->editMode() == ado::EditMode::InProgress;
    xLIB_Req(noRequete).EnrModifie = false;
    return xLIB_StatutNormalise(erreur);
}

void MoteurADO::abandonnerRefus(ObjetsAdo& o)
{
    if (std::exchange(o.EditionRefusee, false) && o.RecordsetAdo)
        o.RecordsetAdo->CancelUpdate();
}

int16_t MoteurADO::recommencerAjout(int16_t noRequete)
{
    QVariantList valeurs;
    if (const ado::Recordset* rs = objets(noRequete).RecordsetAdo.get())
        for (int i = 0; i < rs->fields().Count(); ++i)
            valeurs.append(rs->fields().Item(i)->Value());
    return ajouter(noRequete, true, valeurs);
}

int16_t MoteurADO::nouvelleLigne(int16_t noRequete)
{
    const ado::Recordset* rs = objets(noRequete).RecordsetAdo.get();
    if (rs && rs->editMode() == ado::EditMode::Add)
        return 0;
    return ajouter(noRequete, false, {});
}

int16_t MoteurADO::inserer(int16_t noRequete, const QString&)
{
    if (objets(noRequete).ARouvrir)
        if (const int16_t statut = rouvrirAjout(noRequete); statut != 0)
            return statut;
    const int16_t statut = ecrire(noRequete);
    if (statut == 0)
        recommencerAjout(noRequete);
    else
        noterPerte();
    return statut;
}

int16_t MoteurADO::mettreAJour(int16_t noRequete, const QString&)
{
    // The row read went with the lost connection: the request is read again first.
    if (objets(noRequete).ARouvrir) {
        const int16_t statut = reprendre();
        return statut != 0 ? statut : kStatutConnexionPerdue;
    }
    const int16_t statut = ecrire(noRequete);
    if (statut != 0)
        noterPerte();
    return statut;
}

int32_t MoteurADO::lireValeur(int16_t noRequete, int16_t noChamp, bool affichage, QString& texte)
{
    const ado::Recordset* rs = objets(noRequete).RecordsetAdo.get();
    if (const int32_t erreur = ouvrirDecrite(objets(noRequete)); erreur != 0) {
        texte.clear();
        return erreur;
    }
    if (rs && rs->fields().Count() == 0) {
        texte.clear();
        return 0;
    }
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    const ado::Field* f = rs ? rs->fields().Item(noChamp) : nullptr;
    ErreurLaissee erreur;
    // A text column's text as read, with no variant made for it: most fields read are texts.
    if (!f || !xLIB_ChampTexte(c) || !f->textValue(texte)) {
        QVariant valeur;
        erreur.noter(!rs ? kErreurObjetAbsent : !f ? ado::err::ItemNotFound : f->getValue(valeur));
        texte = xLIB_TexteValeurAdo(c, valeur, affichage);
    }
    if (c.Type == 0 && texte.isEmpty())
        texte = QString(std::max<int16_t>(c.Longueur, 0), u' ');
    return erreur.numero;
}

int32_t MoteurADO::ecrireValeur(int16_t noRequete, int16_t noChamp, const QVariant& valeur)
{
    ado::Recordset* rs = objets(noRequete).RecordsetAdo.get();
    if (const int32_t erreur = ouvrirDecrite(objets(noRequete)); erreur != 0)
        return erreur;
    try {
        const QVariant v = xLIB_ValeurAdo(xLIB_DescChamp(noRequete, noChamp), valeur);
        ado::Field* f = rs ? rs->fields().Item(noChamp) : nullptr;
        const int32_t erreur = !rs ? kErreurObjetAbsent : !f ? ado::err::ItemNotFound : f->setValue(v);
        // A value the lost connection kept from being given is no fault of the program's: the
        // request's save answers the loss, and its next read from an end reads the row again.
        if (erreur != 0 && rs) {
            noterPerte();
            if (objets(noRequete).ARouvrir)
                return 0;
        }
        return erreur;
    } catch (const winapi::RuntimeError& e) {
        return e.number();
    }
}

} // namespace vora
