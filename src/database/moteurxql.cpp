// The embedded engine's driver.
#include "database/moteurxql.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/machine.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/crochetsouverture.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/motsClesSql.h"
#include "database/tamponsxql.h"
#include "database/typeschamp.h"
#include "database/statuts.h"
#include "database/valeurs.h"
#include "database/valeurspervasive.h"
#include "winapi/codepage.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"
#include "xql/convert.h"
#include "xql/fieldtypes.h"
#include "xql/record.h"
#include "xql/xql.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace vora {

int16_t MoteurXQL::connecter(const QString& usager, const QString& motDePasse, const QString& dossier,
                             int16_t& session)
{
    session = -1;
    const int16_t statut = xql::XQLLogin(usager, motDePasse, dossier, dossier, QString(), 0);
    if (statut != 0)
        return statut;
    const int16_t lu = xql::xGetSessionID(session);
    session_ = session;
    return lu;
}

QString MoteurXQL::detailEchec() const
{
    return xql::XQLFailureDetail();
}

int16_t MoteurXQL::deconnecter()
{
    return xql::XQLLogout();
}

int16_t MoteurXQL::rendreCourante()
{
    return session_ < 0 ? 0 : xql::xPutSessionID(session_);
}

int16_t MoteurXQL::allouerCurseur(int16_t& curseur)
{
    return xql::XQLCursor(curseur);
}

bool MoteurXQL::tenueAbandonneeReglee()
{
    // Inside the caller's transaction the settlement's own steps would join it: the hold waits
    // for a statement outside one.
    QString dossier;
    if (reglement_ || xLIB_TransactionEnCours() || !xql::XQLAbandonedHold(dossier))
        return false;
    reglement_ = true;
    xLIB_AppelerCrochetsReglement(dossier);
    reglement_ = false;
    return true;
}

namespace {

constexpr int16_t kStatutOccupe = 84;

} // namespace

template <typename Appel>
int16_t MoteurXQL::apresReglement(Appel&& appel)
{
    const int16_t statut = appel();
    return statut == kStatutOccupe && tenueAbandonneeReglee() ? appel() : statut;
}

int16_t MoteurXQL::ouvrirCurseur(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    int16_t curseur = -1;
    if (const int16_t statut = allouerCurseur(curseur); statut != 0) {
        LIB_Message(QStringLiteral("Erreur xLIB_APIAllocCursor : ") + QString::number(statut), -1);
        return statut;
    }
    req.NoCurseur = curseur;
    return apresReglement([&] {
        int32_t longueur = static_cast<int32_t>(req.TexteMoteur.size()) + 1;
        return xLIB_StatutNormalise(xql::XQLCompile(curseur, longueur, req.TexteMoteur));
    });
}

int16_t MoteurXQL::decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes)
{
    colonnes.clear();
    const int16_t curseur = xLIB_Req(noRequete).NoCurseur;
    for (;;) {
        int16_t type = 0;
        int32_t taille = 0, decimales = 0, largeur = 0, longNom = 255;
        QString nom;
        const int16_t statut = xql::XQLDescribe(curseur, static_cast<int16_t>(colonnes.size() + 1), type, taille,
                                                decimales, largeur, longNom, nom);
        if (statut != 0)
            return statut;
        ColonneMoteur c;
        c.Nom = nom.left(longNom);
        c.LongNom = static_cast<int16_t>(longNom);
        c.Type = type;
        c.Longueur = static_cast<int16_t>(taille);
        c.DecPos = static_cast<int16_t>(decimales);
        c.LongAffiche = static_cast<int16_t>(largeur);
        colonnes.push_back(std::move(c));
    }
}

int16_t MoteurXQL::liberer(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    if (!req.Compilee || req.NoCurseur == -1)
        return 0;
    const int16_t statut = xql::XQLFree(req.NoCurseur);
    req.NoCurseur = -1;
    return statut;
}

namespace {

constexpr int16_t kStatutCompilationPerdue = 221;

// The lists given to the engine.
int16_t donnerListes(const Requete& req)
{
    // The engine's call takes each list's length on 16 bits: a longer list is refused, never
    // cut to what the length would wrap to.
    constexpr qsizetype longueurMax = std::numeric_limits<int16_t>::max();
    if (req.Variables.size() > longueurMax || req.Valeurs.size() > longueurMax)
        return kStatutListesInvalides;
    return xql::XQLSubst(req.NoCurseur, req.NbVar, static_cast<int16_t>(req.Variables.size()), req.Variables,
                         static_cast<int16_t>(req.Valeurs.size()), req.Valeurs);
}

} // namespace

int16_t MoteurXQL::substituer(int16_t noRequete)
{
    const Requete& req = xLIB_Req(noRequete);
    int16_t statut = donnerListes(req);
    if (statut == kStatutCompilationPerdue && !LIB_PosteDeveloppement()) {
        int32_t longueur = static_cast<int32_t>(req.TexteMoteur.size()) + 1;
        statut = xLIB_StatutNormalise(xql::XQLCompile(req.NoCurseur, longueur, req.TexteMoteur));
        if (statut == 0)
            statut = donnerListes(req);
    }
    if (statut == 0)
        statut = apresReglement([&] { return xql::XQLExec(req.NoCurseur); });
    return statut;
}

namespace {

// One fetch of the request's cursor. Fixed-length records come straight from the engine's
// bytes: padding the shared 25000-character buffer on every row would cost more than the
// fetch itself.
int16_t lireEnregistrement(const Requete& req, int16_t option, QByteArray& enregistrement)
{
    if (req.ChampVariable) {
        const int16_t statut = xqlLireVariable(req.NoCurseur, option);
        const EnregistrementXQL<25000>& enr = tamponsXQL().EnrXQL25000;
        if (statut == 0)
            enregistrement = winapi::toWindows1252(enr.Donnees.texte().left(enr.Longueur));
        return statut;
    }
    static QByteArray octets(2 + 25000, '\0');
    int32_t longueur = static_cast<int32_t>(octets.size());
    int32_t nombre = 1;
    const int16_t statut = xql::XQLFetch(req.NoCurseur, option, longueur, octets, nombre, 0, 0);
    if (statut == 0) {
        // The record's bytes as they are, into the request's own storage row after row.
        const qsizetype n = std::clamp<qsizetype>(qFromLittleEndian<qint16>(octets.constData()), 0, octets.size() - 2);
        if (enregistrement.size() != n)
            enregistrement.resize(n);
        std::memcpy(enregistrement.data(), octets.constData() + 2, static_cast<size_t>(n));
    }
    return statut;
}

// The record in the engine's form (its length on two bytes, then its bytes) in `octets`, whose
// storage serves again record after record; false when it passes the largest record buffer.
bool enregistrement(const QByteArray& tampon, QByteArray& octets)
{
    if (tampon.size() > 25000)
        return false;
    octets.resize(2 + tampon.size());
    qToLittleEndian<qint16>(static_cast<qint16>(tampon.size()), octets.data());
    std::memcpy(octets.data() + 2, tampon.constData(), static_cast<size_t>(tampon.size()));
    return true;
}

using Primitive = int16_t (*)(int16_t, int32_t&, const QString&, int32_t&, const QByteArray&);

// One insert or update of the request's Tampon through the engine's primitive; its raw result.
int16_t ecrire(int16_t noRequete, const QString& table, Primitive primitive)
{
    const Requete& req = xLIB_Req(noRequete);
    static QByteArray octets;
    if (!enregistrement(req.Tampon, octets))
        return kStatutEnregistrementTropLong;
    int32_t nombre = 1;
    int32_t second = 1;
    return primitive(req.NoCurseur, nombre, table, second, octets);
}

} // namespace

int16_t MoteurXQL::inserer(int16_t noRequete, const QString& table)
{
    return apresReglement([&] { return ecrire(noRequete, table, &xql::xInsert); });
}

int16_t MoteurXQL::mettreAJour(int16_t noRequete, const QString& table)
{
    return apresReglement([&] { return xLIB_StatutNormalise(ecrire(noRequete, table, &xql::xUpdate)); });
}

int16_t xqlLireVariable(int16_t curseur, int16_t option)
{
    EnregistrementXQL<25000>& enr = tamponsXQL().EnrXQL25000;
    QByteArray tampon = enr.versAnsi();
    int32_t longueur = static_cast<int32_t>(tampon.size());
    int32_t nombre = 1;
    int32_t second = 999999;
    const int16_t statut = xql::xFetch(curseur, longueur, option, nombre, second, tampon);
    enr.depuisAnsi(tampon);
    return statut;
}

int16_t MoteurXQL::lire(int16_t noRequete, int16_t operation, int16_t typeLock, QByteArray& enregistrement)
{
    const Requete& req = xLIB_Req(noRequete);
    const auto lireUn = [&] {
        return xLIB_StatutNormalise(lireEnregistrement(req, static_cast<int16_t>(operation + typeLock), enregistrement));
    };
    const int16_t statut = lireUn();
    // Settled where met: a read from either end starts the request again on the table as it now
    // is; a read further on answers 84 until the request is opened again, as after any rebuild.
    if (statut != kStatutOccupe || !tenueAbandonneeReglee() || (operation != SQL_PREMIER && operation != SQL_DERNIER))
        return statut;
    int32_t longueur = static_cast<int32_t>(req.TexteMoteur.size()) + 1;
    int16_t rouvert = xLIB_StatutNormalise(xql::XQLCompile(req.NoCurseur, longueur, req.TexteMoteur));
    if (rouvert == 0 && req.SubstAppliquee)
        rouvert = substituer(noRequete);
    return rouvert == 0 ? lireUn() : statut;
}

int16_t MoteurXQL::deverrouiller(int16_t noRequete)
{
    const Requete& req = xLIB_Req(noRequete);
    // From version 4 on, a request never read holds no lock to release.
    if (ctx().VersionMoteurBD.toDouble() >= 4.0 && !req.EnrLu)
        return 0;
    QByteArray enregistrement;
    return xLIB_StatutNormalise(lireEnregistrement(req, kOperationDeverrouiller, enregistrement));
}

int32_t MoteurXQL::rejets(int16_t noRequete)
{
    QByteArray bloc(255, ' ');
    if (xql::XQLStatus(xLIB_Req(noRequete).NoCurseur, 0, bloc) != 0 || bloc.size() < 8)
        return 0;
    return qFromLittleEndian<qint32>(bloc.constData() + 4);
}

int16_t MoteurXQL::executer(const QString& texteMoteur, const QString& texteSQL)
{
    // A session setting is no write, however it is spelt.
    const bool ecriture = !xInstructionCommencePar(texteSQL, {QStringLiteral("SET")});
    return apresReglement([&] { return executerSurCurseur(texteMoteur, ecriture, {}, {}); });
}

int16_t MoteurXQL::executerLie(const Requete& req, const QStringList& noms, const QStringList& valeurs)
{
    return apresReglement([&] { return executerSurCurseur(req.TexteMoteur, true, noms, valeurs); });
}

// A statement on a cursor of its own, writable for the time it runs. With values, the
// compile leaves it waiting for them: they are given, then it runs.
int16_t MoteurXQL::executerSurCurseur(const QString& texteMoteur, bool ecriture, const QStringList& noms,
                                      const QStringList& valeurs)
{
    int16_t curseur = -1;
    int16_t statut = allouerCurseur(curseur);
    if (statut != 0)
        return statut;
    const bool basculer = ecriture && xLIB_BD().LectureSeulParDefaut;
    const auto compiler = [curseur](const QString& sql) {
        int32_t longueur = static_cast<int32_t>(sql.size()) + 1;
        return xLIB_StatutNormalise(xql::XQLCompile(curseur, longueur, sql));
    };
    if (basculer)
        statut = compiler(QStringLiteral("SET OPENMODE = NORMAL"));
    if (statut == 0) {
        statut = compiler(texteMoteur);
        if (statut == 0 && !noms.isEmpty()) {
            const QString n = noms.join(QChar(0)) + QChar(0);
            const QString v = valeurs.join(QChar(0)) + QChar(0);
            statut = xLIB_StatutNormalise(xql::XQLSubst(curseur, static_cast<int16_t>(noms.size()),
                                                         static_cast<int16_t>(n.size()), n,
                                                         static_cast<int16_t>(v.size()), v));
            if (statut == 0)
                statut = xLIB_StatutNormalise(xql::XQLExec(curseur));
        }
        if (basculer)
            compiler(QStringLiteral("SET OPENMODE = READONLY"));
    }
    xql::XQLFree(curseur);
    return statut;
}

namespace {

// Under this length a number text is read as a number before it is packed.
constexpr qsizetype kLongueurLueCommeNombre = 15;

// A Character field: the text cut or padded with blanks to the field's length, written as the
// Mid statement writes (never past the record's end), each character straight as its byte.
void ecrireCaracteres(QByteArray& tampon, const DescripteurChamp& c, const QString& texte)
{
    const qsizetype debut = c.Position - 1;
    if (debut < 0 || debut >= tampon.size())
        return;
    const qsizetype n = std::min<qsizetype>(c.Longueur, tampon.size() - debut);
    char* d = tampon.data() + debut;
    const QChar* s = texte.constData();
    const qsizetype lus = std::min(n, texte.size());
    for (qsizetype i = 0; i < lus; ++i) {
        const char16_t u = s[i].unicode();
        const int code = u < 0x80 ? u : winapi::windows1252Code(s[i]);
        d[i] = code < 0 ? '?' : static_cast<char>(code);
    }
    if (n > lus)
        std::memset(d + lus, ' ', static_cast<size_t>(n - lus));
}

// A Note or LVar: the record is cut at the field, which becomes the value and two NULs.
void variable(Requete& req, const DescripteurChamp& c, const QString& valeur)
{
    QByteArray tampon = req.Tampon.left(std::max(c.Position - 1, 0));
    if (c.Type == TypeLVar) {
        QString longueur = QString::number(valeur.size());
        bool erreur = false;
        const QString octets = xLIB_ApiPervasive7_STRVersSQL(TypeEntier, 2, 0, longueur, erreur);
        if (erreur) {
            LIB_Message(QStringLiteral("LVAR Champ = ") + c.Nom + LIB_SautLigne(2) + QStringLiteral("Requête = ")
                            + req.TexteSQL,
                        14, QStringLiteral("Erreur / LIB_InitChamp() : LIB_PackNum"));
            LIB_Fin();
            return;
        }
        tampon += winapi::toWindows1252(octets);
    }
    req.Tampon = tampon + winapi::toWindows1252(valeur) + QByteArray(2, '\0');
}

// A number text that Str(Val()) would give back as the same number, so that the packing reads
// it alike: a sign only '-', no leading zero, a value that is not 0, at least 0.0001 (Str
// writes smaller ones with an exponent) and, for an integer column, no decimal point (Str
// drops ".0", which the packing would refuse). Shorter than 15 characters, its digits are
// exact in a double.
bool nombreDejaLu(const QString& texte, bool entier)
{
    const qsizetype n = texte.size();
    qsizetype i = n > 0 && texte[0] == u'-' ? 1 : 0;
    const auto chiffre = [&texte](qsizetype k) { return texte[k] >= u'0' && texte[k] <= u'9'; };
    const qsizetype debutEntier = i;
    while (i < n && chiffre(i))
        ++i;
    const qsizetype chiffresEntiers = i - debutEntier;
    if (chiffresEntiers == 0)
        return false;
    const bool entierNul = texte[debutEntier] == u'0';
    if (entierNul && chiffresEntiers > 1)
        return false;
    if (i == n)
        return !entierNul;
    if (entier || texte[i] != u'.' || i + 1 == n)
        return false;
    const qsizetype debutDecimales = ++i;
    bool vu = false;   // a digit other than 0 among the first four decimals
    for (; i < n; ++i) {
        if (!chiffre(i))
            return false;
        vu = vu || (texte[i] != u'0' && i - debutDecimales < 4);
    }
    return !entierNul || vu;
}

// A whole number given as one, for an integer column: its digits (the text it would go
// through) packed without the text, in place when the field lies whole in the record. False
// when it takes the text's way.
bool entierDirect(Requete& req, const DescripteurChamp& c, const QVariant& valeur)
{
    if (c.Type != TypeEntier)
        return false;
    qint64 n = 0;
    switch (valeur.typeId()) {
    case QMetaType::Short: n = valeur.value<short>(); break;
    case QMetaType::Int: n = valeur.toInt(); break;
    case QMetaType::LongLong: n = valeur.toLongLong(); break;
    default: return false;
    }
    // Str writes these as their digits; larger ones in an exponent form the packing refuses.
    constexpr qint64 kChiffresExacts = 1000000000000000;
    if (n <= -kChiffresExacts || n >= kChiffresExacts)
        return false;
    const qsizetype debut = c.Position - 1;
    if (debut >= 0 && req.Tampon.size() - debut >= c.Longueur && debut + c.Longueur <= xql::kMaxRecord
        && xql::validSize(c.Type, c.Longueur, c.DecPos) && c.Longueur <= 8) {
        // The packing refuses a number the column's bytes cannot hold: the text's way then says so.
        const int bits = 8 * c.Longueur;
        if (bits < 64 && (n < -(qint64(1) << (bits - 1)) || n >= (qint64(1) << (bits - 1))))
            return false;
        xql::Field f;
        f.type = c.Type;
        f.offset = static_cast<int32_t>(debut);
        f.size = c.Longueur;
        f.dec = c.DecPos;
        return xql::FieldPacker(f).packInt(n, req.Tampon.data());
    }
    QByteArray octets;
    if (!xql::packWholeNumber(c.Type, c.Longueur, c.DecPos, n, octets))
        return false;
    xLIB_RemplacerOctets(req.Tampon, c.Position, c.Longueur, octets);
    return true;
}

// Any other type: the text trimmed, packed by the column's type.
void autreType(Requete& req, const DescripteurChamp& c, const QVariant& valeur)
{
    if (entierDirect(req, c, valeur))
        return;
    QString texte = xLIB_TexteValeur(valeur).trimmed();
    // A comma is no decimal point here: such a text goes to the packing whole, which refuses
    // it, instead of being read up to the comma.
    const bool numerique = c.Type == TypeEntier || c.Type == TypeDecimal;
    if (numerique && valeur.typeId() == QMetaType::QString && texte.size() < kLongueurLueCommeNombre
        && !texte.contains(u',') && !nombreDejaLu(texte, c.Type == TypeEntier))
        texte = winapi::Str(winapi::Val(texte));
    xLIB_PackerChamp(req, c, texte);
}

} // namespace

bool MoteurXQL::sansEnregistrement(int16_t noRequete) const
{
    return xLIB_Req(noRequete).Tampon.isEmpty();
}

int32_t MoteurXQL::lireValeur(int16_t noRequete, int16_t noChamp, bool affichage, QString& texte)
{
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    QString& lu = textesLus_[static_cast<size_t>(noChamp)];
    xLIB_ValeurChampDans(xLIB_Req(noRequete), c, affichage, false, lu);
    texte = QString(lu);   // a reference more, nothing copied
    return 0;
}

int32_t MoteurXQL::ecrireValeur(int16_t noRequete, int16_t noChamp, const QVariant& valeur)
{
    Requete& req = xLIB_Req(noRequete);
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    switch (c.Type) {
    case TypeCaractere:
        ecrireCaracteres(req.Tampon, c, xLIB_TexteValeur(valeur));
        return 0;
    case TypeLogique: {
        bool vrai = false;
        try {
            vrai = LIB_CBool(valeur);
        } catch (const winapi::RuntimeError& e) {
            return e.number();
        }
        xLIB_PackerChamp(req, c, vrai ? QStringLiteral("-1") : QStringLiteral("0"));
        return 0;
    }
    case TypeNote:
    case TypeLVar:
        variable(req, c, xLIB_TexteValeur(valeur));
        return 0;
    default:
        autreType(req, c, valeur);
        return 0;
    }
}

QString MoteurXQL::descriptionErreur(int32_t numero) const
{
    return winapi::errorText(numero);
}

int16_t MoteurXQL::transaction(EtapeTransaction etape, bool exclusif, const ExecuteurSQL& executer)
{
    int16_t statut = 0;
    if (etape == EtapeTransaction::Debut) {
        if (exclusif)
            statut = executer(QStringLiteral("SET ISOLATION = EX"));
        return statut == 0 ? executer(QStringLiteral("START TRANSACTION")) : statut;
    }
    statut = executer(etape == EtapeTransaction::Ecrire ? QStringLiteral("COMMIT WORK") : QStringLiteral("ROLLBACK WORK"));
    return statut == 0 ? executer(QStringLiteral("SET ISOLATION = CS")) : statut;
}

int16_t MoteurXQL::tenirTable(const QString& table, const ExecuteurSQL&)
{
    return xql::XQLHoldTable(table, true);
}

void MoteurXQL::relacherTable(const QString& table)
{
    xql::XQLHoldTable(table, false);
}

int16_t MoteurXQL::marquerTable(const QString& table, MarqueTenue marque)
{
    switch (marque) {
    case MarqueTenue::Reglee: return xql::XQLMarkTable(table, xql::HoldMark::None);
    case MarqueTenue::Ecritures: return xql::XQLMarkTable(table, xql::HoldMark::Writes);
    case MarqueTenue::Lectures: return xql::XQLMarkTable(table, xql::HoldMark::Reads);
    }
    return 0;
}

void MoteurXQL::reglerTenues()
{
    xql::XQLSettleHolds();
}

namespace {

// The engine's answer to the version request of a session: major, minor, third
// number and kind code; false when it does not answer.
bool versionPervasive(int16_t session, int16_t& majeure, int16_t& mineure, int16_t& troisieme, QString& code)
{
    QByteArray enr(22, '\0');
    std::memcpy(enr.data(), "XVER", 4);
    qToLittleEndian<qint16>(22, enr.data() + 4);
    qToLittleEndian<qint16>(2, enr.data() + 6);
    qToLittleEndian<qint32>(session, enr.data() + 8);
    if (xql::XQLVersion(enr) != 0 || enr.size() < 22)
        return false;
    std::array<char, 22> reponse{};
    std::memcpy(reponse.data(), enr.constData(), reponse.size());
    majeure = qFromLittleEndian<qint16>(reponse.data() + 12);
    mineure = qFromLittleEndian<qint16>(reponse.data() + 14);
    troisieme = qFromLittleEndian<qint16>(reponse.data() + 16);
    code = QString::fromLatin1(reponse.data() + 18, 4);
    return true;
}

} // namespace

QString MoteurXQL::versionMoteur(const QString&, QString& type) const
{
    int16_t majeure = 0, mineure = 0, troisieme = 0;
    QString code;
    if (!versionPervasive(session_, majeure, mineure, troisieme, code))
        return {};
    const ContexteLibrairie& c = ctx();
    const bool francais = c.LangueUsager == QStringLiteral("FRA");
    if (code == QStringLiteral("NWSV"))
        type = francais ? QStringLiteral("Serveur Netware") : QStringLiteral("Netware server");
    else if (code == QStringLiteral("NTSV"))
        type = francais ? QStringLiteral("Serveur NT") : QStringLiteral("NT Server");
    else if (code == QStringLiteral("W32C"))
        type = QStringLiteral("Local");
    else
        type = code;
    if (troisieme > 0)
        type += QStringLiteral(" (") + QString::number(troisieme) + u')';
    if (c.CodeProjet.startsWith(QStringLiteral("VORMNU")) && (troisieme < 200 || majeure < 4)
        && type != QStringLiteral("Local"))
        LIB_Message(francais ? QStringLiteral("La version de PSQL de votre système n'est pas à jour, veuillez contacter VORA")
                             : QStringLiteral("Your system PSQL version is out of date, please contact VORA"),
                    12);
    return QString::number(majeure) + u'.' + QString::number(mineure);
}

int16_t MoteurXQL::statutNormalise(int32_t resultat) const
{
    return xLIB_StatutPervasive(resultat);
}

QString MoteurXQL::instructionModeOuverture(bool normal) const
{
    return normal ? QStringLiteral("SET OPENMODE = NORMAL") : QStringLiteral("SET OPENMODE = READONLY");
}

int16_t MoteurXQL::partagerSession(int32_t& valeur)
{
    return xql::xShareSessionID(valeur);
}

bool MoteurXQL::moteurLocal() const
{
    return LIB_MajSansAccent(ctx().TypeMoteurBD).contains(QStringLiteral("LOCAL"));
}

QString MoteurXQL::heureSQL(const QString& heure) const
{
    const QString secondes = heure.size() < 5 ? QStringLiteral("00") : heure.mid(4, 2);
    return heure.left(2) + u':' + heure.mid(2, 2) + u':' + secondes;
}

ColonneMoteur MoteurXQL::colonneDeclaree(const QString& type, int16_t longueur, int16_t decimales) const
{
    // The engine keeps a column as its definition declares it.
    ColonneMoteur c;
    c.Type = xLIB_TypeSQLToTypeMKE(type.trimmed());
    c.Longueur = longueur;
    c.DecPos = decimales;
    c.LongAffiche = longueur;
    return c;
}

RequeteCatalogue MoteurXQL::catalogueTable() const
{
    // Names in the catalogue are compared regardless of case, as the engine itself finds its tables.
    return {QStringLiteral("SELECT * FROM X$File WHERE UPPER(Xf$Name) = UPPER(@Nom)"),
            {QStringLiteral("Xf$Id"), QStringLiteral("Xf$Loc")}};
}

QString MoteurXQL::requeteNomsTables(const QString& prefixe) const
{
    QString sql = QStringLiteral("SELECT Xf$Name FROM X$File WHERE Xf$Flags = 0 ");
    if (!prefixe.isEmpty())
        sql += QStringLiteral("AND UPPER(Xf$Name) BEGINS WITH '") + LIB_DoublerApostrophe(prefixe.toUpper()) + QStringLiteral("' ");
    return sql + QStringLiteral("ORDER BY Xf$Name");
}

RequeteCatalogue MoteurXQL::catalogueChamp(int32_t idTable) const
{
    return {QStringLiteral("SELECT * FROM X$Field WHERE Xe$File = ") + QString::number(idTable)
                + QStringLiteral(" AND UPPER(Xe$Name) = UPPER(@Nom)"),
            {QStringLiteral("Xe$Id"), QStringLiteral("Xe$DataType"), QStringLiteral("Xe$Size"), QStringLiteral("Xe$Dec")}};
}

CatalogueDictionnaire MoteurXQL::catalogueDictionnaire() const
{
    CatalogueDictionnaire c;
    c.Prefixe = QStringLiteral("x$File.");
    c.TableNom = QStringLiteral("Xf$Name");
    c.TableId = QStringLiteral("Xf$ID");
    c.TableChemin = QStringLiteral("Xf$Loc");
    c.ListeMoteur = true;
    c.UnChamp = QStringLiteral(
        "SELECT * FROM X$FIELD WHERE XE$FILE = @NOFICHIER AND UPPER(XE$NAME) = UPPER(@NOMCHAMP) ORDER BY XE$FILE,XE$ID");
    c.Champs = QStringLiteral("SELECT * FROM X$FIELD WHERE XE$FILE = @NOFICHIER ORDER BY XE$FILE,XE$ID");
    c.ChampNom = QStringLiteral("Xe$Name");
    c.ChampId = QStringLiteral("Xe$Id");
    c.ChampType = QStringLiteral("Xe$DataType");
    c.ChampLongueur = QStringLiteral("Xe$Size");
    c.ChampDecimales = QStringLiteral("Xe$Dec");
    c.Index = QStringLiteral("SELECT * FROM X$INDEX WHERE XI$FILE = @NOFICHIER ORDER BY XI$FILE, XI$NUMBER");
    c.IndexNumero = QStringLiteral("XI$NUMBER");
    c.IndexChamp = QStringLiteral("XI$FIELD");
    c.ChampExiste = QStringLiteral("SELECT * FROM X$FILE, X$FIELD WHERE UPPER(X$FILE.XF$NAME) = UPPER(@NomTable) AND "
                                   "X$FIELD.XE$FILE = X$FILE.XF$ID AND UPPER(X$FIELD.XE$NAME) = UPPER(@NomChamp)");
    return c;
}

QString MoteurXQL::requeteTablesDictionnaire(const QStringList& champs, bool) const
{
    const QString colonnes = QStringLiteral("SELECT X$File.Xf$Name, X$File.Xf$ID, X$File.Xf$Loc FROM x$File");
    if (champs.isEmpty())
        return colonnes + u' ';
    QString sql = colonnes + QStringLiteral(", X$Field WHERE UPPER(X$Field.Xe$Name) IN (");
    for (qsizetype i = 0; i < champs.size(); ++i)
        sql += u'\'' + champs[i].toUpper() + (i + 1 < champs.size() ? QStringLiteral("', ") : QStringLiteral("') "));
    return sql + QStringLiteral("AND X$Field.Xe$File = X$File.Xf$Id ");
}

} // namespace vora
