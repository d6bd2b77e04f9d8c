// The request table's life cycle.
#include "database/requetes.h"

#include "ado/recordset.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/frmsplash.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/analyse.h"
#include "database/apiado.h"
#include "database/bases.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/journal.h"
#include "database/pervasive.h"
#include "database/requeteslib.h"
#include "database/substitution.h"
#include "database/trace.h"
#include "xql/xql.h"

#include <limits>

namespace vora {
namespace {

constexpr int32_t kRejetsSignales = 1000;
constexpr int16_t kLongAfficheAgregat = 20;
const QString kMarqueurAnsi = QStringLiteral("//ANSI_SQL");

// The text the request keeps of a text holding "//ANSI_SQL".
QString partieRetenue(const QString& texte)
{
    const qsizetype marqueur = texte.indexOf(kMarqueurAnsi);
    const bool partieAnsi = ctx().CodeProjet == QStringLiteral("VORRAP") && !xLIB_EstPervasive();
    return (partieAnsi ? texte.mid(marqueur + kMarqueurAnsi.size()) : texte.left(marqueur)).trimmed();
}

// The report of a request the layer cannot hold, then the end of the program.
void requeteIngerable(const Requete& req, const QString& raison)
{
    xLIB_ErreurBD(REQNULL, 0, raison + QStringLiteral("\r\n\r\nRequête = ") + req.TexteSQL,
                  QStringLiteral("xLIB_DefiniSQL"), false, QString());
    LIB_Fin();
}

int16_t definirPervasive(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    int16_t index = 0;
    int16_t position = 1;
    int16_t colonne = 1;
    int16_t longueurEnr = 0;
    bool variable = false;
    int16_t statut = 0;
    for (;;) {
        int16_t type = 0;
        int32_t taille = 0, decimales = 0, largeur = 0, longNom = 255;
        QString nom;
        statut = xql::XQLDescribe(req.NoCurseur, static_cast<int16_t>(index + 1), type, taille, decimales, largeur,
                                  longNom, nom);
        if (statut != 0)
            break;
        if (type == 14)
            type = 1;
        if (type == 12 || type == 13) {
            if (variable) {
                requeteIngerable(req, QStringLiteral("Requête avec deux champs à longueur variable"));
                return kStatutChampVariable;
            }
            variable = true;
        }
        if (index > kDernierChamp) {
            requeteIngerable(req, QStringLiteral("NbChamp > MAX_FIELD_COUNT"));
            return kStatutChampVariable;
        }
        DescripteurChamp& c = xLIB_DescChamp(noRequete, index);
        c.Nom = nom.left(longNom).toUpper();
        c.Type = type;
        c.Alignement = (type == 1 || type == 2 || type == 5 || type == 6) ? 1 : 0;
        c.Longueur = static_cast<int16_t>(taille);
        c.Position = position;
        c.DecPos = static_cast<int16_t>(decimales);
        c.LongAffiche = xLIB_EstAgregat(c.Nom) ? kLongAfficheAgregat : static_cast<int16_t>(largeur);
        c.PositionAffiche = colonne;
        c.LongNom = static_cast<int16_t>(longNom);
        colonne = static_cast<int16_t>(colonne + largeur + 1);
        longueurEnr = static_cast<int16_t>(longueurEnr + taille);
        position = static_cast<int16_t>(position + taille);
        ++index;
    }
    req.NbChamp = index;
    req.LongueurEnr = longueurEnr;
    req.ChampVariable = variable;
    if (statut != 0 && statut != kStatutChampVariable) {
        LIB_Message(QStringLiteral("Statut =") + QString::number(statut), 14, QStringLiteral("Erreur / xLIB_DefiniSQL"));
        return statut;
    }
    if (ctx().CodeProjet != QStringLiteral("VORRAP") && variable && req.ListeSelect != QStringLiteral("*")
        && !req.ListeSelect.contains(QStringLiteral(".*"))) {
        xLIB_ErreurBD(REQNULL, 0,
                      QStringLiteral("Requête contenant un 'LVAR' <> SELECT * FROM\r\n\r\nRequête = ") + req.TexteSQL,
                      QStringLiteral("LIB_OuvrirSQL"), false, QString());
        return kStatutChampVariable;
    }
    return 0;
}

// The describe step on SQL Server: the recordset's fields. A column without a name takes the
// item of the same position of the select list.
int16_t definirServeur(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    const ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    const int nbChamps = rs ? rs->fields().Count() : 0;
    if (nbChamps > kDernierChamp + 1) {
        xLIB_ErreurBD(REQNULL, 0,
                      QStringLiteral("NbChamp > MAX_FIELD_COUNT\r\n\r\nRequête = ") + req.TexteSQL,
                      QStringLiteral("xLIB_DefiniSQL"), false, QString());
        return kStatutTropDeChamps;
    }
    QStringList listeSelect;
    for (int16_t i = 0; i < nbChamps; ++i) {
        const ado::Field& f = *rs->fields().Item(i);
        DescripteurChamp& c = xLIB_DescChamp(noRequete, i);
        c = DescripteurChamp();
        c.Type = xLIB_TypeADOToTypeMKE(static_cast<int32_t>(f.Type()), static_cast<uint8_t>(f.NumericScale()));
        c.Alignement = (c.Type == 1 || c.Type == 2 || c.Type == 5 || c.Type == 6) ? 1 : 0;
        // A size beyond 16 bits (long texts) leaves the length at 0, as the overflow did.
        if (f.DefinedSize() <= std::numeric_limits<int16_t>::max())
            c.Longueur = static_cast<int16_t>(f.DefinedSize());
        c.DecPos = c.Type == 5 ? static_cast<int16_t>(f.NumericScale()) : 0;
        c.LongNom = -1;
        c.Position = -1;
        c.PositionAffiche = -1;
        c.Nom = f.Name().trimmed().toUpper();
        if (c.Nom.isEmpty()) {
            if (listeSelect.isEmpty()) {
                listeSelect = QStringList(1001);
                listeSelect.resize(xLIB_ListeSelect(listeSelect, req.TexteSQL));
            }
            c.Nom = listeSelect.value(i).trimmed().toUpper();
        }
        c.LongAffiche = xLIB_EstAgregat(c.Nom) ? kLongAfficheAgregat : c.Longueur;
    }
    req.NbChamp = static_cast<int16_t>(nbChamps);
    req.LongueurEnr = 0;
    req.ChampVariable = false;
    return 0;
}

// The field named or numbered by `champ`, for LIB_InfoReq.
const DescripteurChamp& champ(int16_t noRequete, const QVariant& c)
{
    return xLIB_DescChamp(noRequete, std::max<int16_t>(LIB_NoChampReq(noRequete, c), 0));
}

} // namespace

bool xLIB_EstAgregat(const QString& nom)
{
    const qsizetype parenthese = nom.indexOf(u'(');
    if (parenthese < 0)
        return false;
    const QString avant = nom.left(parenthese).trimmed();
    return !avant.isEmpty() && QStringLiteral("SUM*COUNT*DIV*AVG*").contains(avant + u'*');
}

int16_t LIB_OuvrirSQL(int16_t& noRequete, const QString& texteSQL, bool afficherErreur,
                      std::optional<int16_t> modeOuverture)
{
    int16_t mode = -1;
    if (xLIB_BD().LectureSeulParDefaut)
        mode = modeOuverture.value_or(texteSQL.startsWith(QStringLiteral("SELECT * FROM ")) ? SQL_ECRITURE : SQL_LECTURE);
    Requete fraiche;
    fraiche.AnsiSQL = texteSQL.contains(kMarqueurAnsi);
    fraiche.TexteSQL = fraiche.AnsiSQL ? partieRetenue(texteSQL) : texteSQL;
    fraiche.ModeOuverture = mode;
    fraiche.AfficherErreur = afficherErreur;
    noRequete = REQNULL;
    for (int16_t n = 1; n <= kDerniereRequete; ++n) {
        if (!xLIB_Req(n).Utilisee) {
            noRequete = n;
            break;
        }
    }
    if (noRequete == REQNULL) {
        xLIB_ErreurBD(REQNULL, 0,
                      QStringLiteral("Nb. de requête active > ") + QString::number(kDerniereRequete)
                          + QStringLiteral("\r\n\r\nReq = ") + fraiche.TexteSQL,
                      QStringLiteral("LIB_OuvrirSQL"), true, QString());
        return REQNULL;   // reached only once the program is already ending
    }
    fraiche.Utilisee = true;
    xLIB_Req(noRequete) = fraiche;
    ++xLIB_BD().NbRequete;
    xLIB_ModeRequete(noRequete, kOuvertParOuvrirSQL);
    const int16_t statut = xLIB_OuvrirSQL(noRequete);
    if (statut != 0) {
        xLIB_Req(noRequete) = Requete();
        --xLIB_BD().NbRequete;
        noRequete = REQNULL;
    }
    return statut;
}

int16_t xLIB_OuvrirSQL(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    const QString texte = req.TexteSQL;   // the analysis rewrites the record it reads from
    int16_t statut = xLIB_AnalyserRequete(texte, req);
    if (statut != 0)
        return statut;
    QString texteErreur;
    statut = xLIB_CompilerRequete(noRequete, texteErreur);
    if (statut == 0 && ctx().IntroAffichee)
        LIB_AfficheTraitement();
    if (statut != 0 && req.AfficherErreur)
        xLIB_ErreurBD(noRequete, statut, QStringLiteral("Req = ") + req.TexteSQL, QStringLiteral("xLIB_OuvrirSQL"),
                      false, texteErreur);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_OuvrirSQL"), noRequete, statut,
                   (req.ModeOuverture == SQL_ECRITURE ? QStringLiteral("{ECRITURE} ") : QString()) + req.TexteSQL);
    return statut;
}

int16_t xLIB_CompilerRequete(int16_t noRequete, QString& texteErreur)
{
    texteErreur.clear();
    Requete& req = xLIB_Req(noRequete);
    const bool normal = xLIB_EstPervasive() && req.ModeOuverture == SQL_ECRITURE;
    if (normal)
        xLIB_ModeOuverture(true);
    req.Compilee = true;
    int16_t statut = xLIB_ApiOuvrirCurseur(noRequete);
    if (statut <= 0)
        statut = xLIB_DefiniSQL(noRequete);
    else
        xLIB_ApiFree(noRequete);
    if (normal)
        xLIB_ModeOuverture(false);
    req.StatutCompilation = statut;
    return statut;
}

int16_t xLIB_DefiniSQL(int16_t noRequete)
{
    return xLIB_EstPervasive() ? definirPervasive(noRequete) : definirServeur(noRequete);
}

bool xLIB_VerifierCompilation(int16_t noRequete)
{
    if (!xLIB_Req(noRequete).Compilee)
        xLIB_OuvrirSQL(noRequete);
    return xLIB_Req(noRequete).StatutCompilation <= 0;
}

void LIB_FermerSQL(int16_t& noRequete)
{
    if (noRequete == REQNULL)
        return;
    const int16_t statut = xLIB_ApiFree(noRequete);
    if (statut > 0)
        xLIB_ErreurBD(noRequete, statut, QString(), QStringLiteral("LIB_FermerSQL"), true, QString());
    Requete& req = xLIB_Req(noRequete);
    if (ctx().ControleRejets && req.NbRejeterEnr > kRejetsSignales)
        xLIB_EcrireJournal(QStringLiteral("NbRejeterEnr > ") + QString::number(kRejetsSignales) + QStringLiteral(" : ")
                           + req.TexteSQL);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_FermerSQL"), noRequete, statut, QString());
    req = Requete();
    --xLIB_BD().NbRequete;
    noRequete = REQNULL;
}

int16_t LIB_ReouvrirSQL(int16_t& noRequete, const QString& texteSQL, bool afficherErreur)
{
    bool decroissant = false;
    if (noRequete != REQNULL) {
        decroissant = xLIB_Req(noRequete).BrsDecroissant;
        LIB_FermerSQL(noRequete);
    }
    const int16_t statut = LIB_OuvrirSQL(noRequete, texteSQL, afficherErreur, SQL_LECTURE);
    if (statut == 0)
        xLIB_Req(noRequete).BrsDecroissant = decroissant;
    return statut;
}

QVariant LIB_InfoReq(int16_t noRequete, const QString& cle, const QVariant& champ)
{
    if (!xLIB_VerifierCompilation(noRequete))
        return QString();
    const Requete& req = xLIB_Req(noRequete);
    const QString c = cle.toUpper();
    if (c == QStringLiteral("NBCHAMPS"))
        return req.NbChamp;
    if (c == QStringLiteral("REQUETE") || c == QStringLiteral("REQUETEBASE"))
        return req.TexteSQL;
    if (c == QStringLiteral("INCLUCOUNT"))
        return req.IncluCount;
    if (c == QStringLiteral("BRSNBENR"))
        return req.BrsNbEnr;
    if (c == QStringLiteral("BRSPOSIENR"))
        return req.BrsPosiEnr;
    if (c == QStringLiteral("BRSDECROISSANT"))
        return req.BrsDecroissant;
    if (c == QStringLiteral("BRSVIDE"))
        return req.BrsVide;
    if (c == QStringLiteral("NOM"))
        return vora::champ(noRequete, champ).Nom;
    if (c == QStringLiteral("TYPE"))
        return vora::champ(noRequete, champ).Type;
    if (c == QStringLiteral("LONGUEUR"))
        return vora::champ(noRequete, champ).Longueur;
    if (c == QStringLiteral("LONGAFFICHE"))
        return vora::champ(noRequete, champ).LongAffiche;
    if (c == QStringLiteral("ALIGNEMENT"))
        return vora::champ(noRequete, champ).Alignement;
    if (c == QStringLiteral("LONGNOM"))
        return vora::champ(noRequete, champ).LongNom;
    if (c == QStringLiteral("DECPOS"))
        return vora::champ(noRequete, champ).DecPos;
    if (!c.isEmpty())
        LIB_Message(cle + QStringLiteral(" : Invalide"), 14, QStringLiteral("LIB_InfoReq"));
    return QVariant();
}

void LIB_ModifierInfoReq(int16_t& noRequete, const QString& cle, const QVariant& valeur)
{
    Requete& req = xLIB_Req(noRequete);
    if (cle == QStringLiteral("BRSVIDE"))
        req.BrsVide = LIB_CBool(valeur);
    else if (cle == QStringLiteral("BRSDECROISSANT"))
        req.BrsDecroissant = LIB_CBool(valeur);
    else if (cle == QStringLiteral("BRSPOSIENR"))
        req.BrsPosiEnr = LIB_CLng(valeur);
    else if (cle == QStringLiteral("BRSNBENR"))
        req.BrsNbEnr = LIB_CLng(valeur);
}

void LIB_InitBrowser(int16_t noRequete, bool decroissant)
{
    Requete& req = xLIB_Req(noRequete);
    req.BrsPosiEnr = 0;
    req.BrsNbEnr = 0;
    req.BrsDecroissant = decroissant;
}

int16_t xLIB_NoCurseur(int16_t noRequete)
{
    if (noRequete == REQNULL) {
        LIB_Message(QStringLiteral("xLIB_NoCurseur : NoRequete = REQNULL"), -1, QString());
        LIB_InfoBD(QStringLiteral("FICHIERANSI"));
        LIB_Fin();
        return REQNULL;
    }
    return xLIB_Req(noRequete).NoCurseur;
}

int16_t xLIB_ListeSelect(QStringList& liste, const QString& texteSQL)
{
    const QString texte = texteSQL.trimmed();
    if (!texte.startsWith(QStringLiteral("SELECT ")))
        return 0;
    const qsizetype from = texte.indexOf(QStringLiteral(" FROM "), 6);
    if (from < 0)
        return 0;
    QString select = texte.mid(7, from - 7).trimmed();
    bool citation = false;
    bool parenthese = false;
    for (QChar& ch : select) {
        if (ch == u'\'')
            citation = !citation;
        else if (ch == u'(')
            parenthese = true;
        else if (ch == u')')
            parenthese = false;
        else if (ch == u',' && !citation && !parenthese)
            ch = u'\t';
    }
    return LIB_ExtraireValeur(select, liste, QStringLiteral("\t"), false, true, true);
}

void xLIB_NettoyerTampon(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    if (!ctx().NettoyageControleComplet && !req.Tampon.contains(QChar(u'\0')))
        return;
    for (QChar& ch : req.Tampon) {
        if (ch.unicode() < 32)
            ch = u' ';
    }
}

} // namespace vora
