// Field values of the embedded engine's records.
#include "database/valeurs.h"

#include "core/contexte.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/apiado.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/fin.h"
#include "database/lecture.h"
#include "database/pervasive.h"
#include "database/requetes.h"
#include "winapi/codepage.h"
#include "xql/xql.h"

#include <QStringList>

namespace vora {
namespace {

enum TypeMoteur : int16_t {
    tCaractere = 0, tEntier = 1, tFlottant = 2, tDate = 3, tHeure = 4, tDecimal = 5, tLogique = 7,
    tNote = 12, tLVar = 13, tZString = 11,
};

// The engine's text form of stored bytes; `largeur` blanks when the conversion fails.
QString convertir(int16_t type, int16_t longueur, int16_t decimales, int16_t largeur, const QString& donnees)
{
    QByteArray destination(largeur, ' ');
    xql::XQLConvert(0, type, longueur, decimales, largeur, winapi::toWindows1252(donnees), destination, QString(), 0);
    return winapi::fromWindows1252(destination);
}

} // namespace

void xLIB_RemplacerNul(QString& texte)
{
    texte.replace(QChar(u'\0'), u' ');
}

QString xLIB_ValeurVide(int16_t type, int16_t longueur)
{
    switch (type) {
    case 0: return QString(std::max<int16_t>(longueur, 0), u' ');
    case 1: case 2: case 5: case 6: case 7: return QStringLiteral("0");
    case 3: return QStringLiteral("00000000");
    case 4: return QStringLiteral("000000");
    default: return QString();
    }
}

QVariant xLIB_ApiPervasive7_SQLVersSTR(int16_t type, int16_t taille, int16_t decimales, const QString& octets)
{
    if (type != tEntier)
        return 0.0;
    return convertir(tEntier, taille, decimales, 30, octets).trimmed().toDouble();
}

QString xLIB_ApiPervasive7_ValeurChampReq(int16_t positionBD, int16_t noRequete, int16_t noChamp, bool nul)
{
    const BDTemporaire bd(positionBD);
    const Requete& req = xLIB_Req(noRequete);
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    int16_t type = c.Type;
    int16_t longueur = c.Longueur;
    if (type == tZString) {
        type = tCaractere;
        longueur = static_cast<int16_t>(longueur - 1);
        nul = true;
    }
    const QString donnees = req.Tampon.mid(c.Position - 1, c.Longueur);
    switch (type) {
    case tCaractere: {
        QString t = req.Tampon.mid(c.Position - 1, longueur);
        if (nul)
            xLIB_RemplacerNul(t);
        return t;
    }
    case tEntier: case tFlottant: case tDate: case tHeure: case tDecimal:
        if (donnees.size() < c.Longueur) {
            LIB_Message(QStringLiteral("xLIB_ApiPervasive7_ValeurChampReq : LongChamp"), -1, QString());
            LIB_Fin();
            return QString();
        }
        return convertir(type, c.Longueur, c.DecPos, 30, donnees).trimmed();
    case tLogique:
        return !donnees.isEmpty() && donnees[0] != QChar(u'\0') ? QStringLiteral("-1") : QStringLiteral("0");
    case tNote: {
        const qsizetype fin = donnees.indexOf(QChar(u'\0'));
        return fin < 0 ? donnees : donnees.left(fin);
    }
    case tLVar: {
        const int n = xLIB_ApiPervasive7_SQLVersSTR(tEntier, 2, 0, donnees.left(2)).toInt();
        return donnees.mid(2, std::max(n, 0));
    }
    default:
        return convertir(type, c.Longueur, c.DecPos, c.LongAffiche, donnees);
    }
}

QString LIB_Champ(int16_t noRequete, const QVariant& champ)
{
    const QString titreDev = QStringLiteral("Erreur : LIB_Champ('") + champ.toString() + QStringLiteral("')");
    if (ctx().ModeDeveloppement) {
        QString erreur;
        if (noRequete == REQNULL)
            erreur = QStringLiteral("Requête non ouverte");
        else if (!xLIB_Req(noRequete).IncluCount && xLIB_Req(noRequete).DernierStatut != 0)
            erreur = QStringLiteral("Dernière lecture statut<>0");
        if (!erreur.isEmpty()) {
            LIB_Message(erreur, 14, titreDev);
            LIB_Fin();
            return QString();
        }
    }
    const Requete& req = xLIB_Req(noRequete);
    if (xLIB_EstPervasive() && req.Tampon.isEmpty()) {
        LIB_Message(QStringLiteral("NoRequête = ") + QString::number(noRequete) + QStringLiteral("\r\nChamp = ")
                        + champ.toString() + LIB_SautLigne(2) + QStringLiteral("Requête = ") + req.TexteSQL,
                    14, QStringLiteral("Erreur / LIB_Champ : Aucun ENR."));
        return QString();
    }
    if (!xLIB_EstPervasive())
        return xLIB_ApiADO_ValeurChampReq(donnees().BDCourante, noRequete, champ, false, QStringLiteral("LIB_Champ"));
    const int16_t no = xLIB_NoChamp(-1, noRequete, champ, true);
    if (no < 0)
        return QString();
    return xLIB_ApiPervasive7_ValeurChampReq(donnees().BDCourante, noRequete, no, false);
}

int32_t LIB_CompterSQL(const QString& table, const QString& condition, bool existenceSeulement, const QString& colonne)
{
    ContexteLibrairie& c = ctx();
    const bool traceAppels = c.TraceAppels;
    c.TraceAppels = false;
    QString sql = existenceSeulement ? QStringLiteral("SELECT 0 FROM ") + table
                                     : QStringLiteral("SELECT COUNT(") + colonne + QStringLiteral(") FROM ") + table;
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, sql, true, SQL_LECTURE) != 0) {
        c.TraceAppels = traceAppels;
        return -1;
    }
    int32_t resultat = 0;
    const int16_t statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true);
    if (existenceSeulement)
        resultat = statut == 0 ? 1 : 0;
    else if (statut != 0 && statut != 9)
        LIB_Message(QStringLiteral("LIB_CompterSQL(") + table + QStringLiteral(") : Statut")
                        + (statut >= 0 ? QStringLiteral(" ") : QString()) + QString::number(statut),
                    -1, QString());
    else if (statut == 0)
        resultat = static_cast<int32_t>(LIB_Champ(req, 0).trimmed().toDouble());
    LIB_FermerSQL(req);
    c.TraceAppels = traceAppels;
    return resultat;
}

int16_t LIB_LireEnrSQL(const QString& texteSQL, QStringList& valeurs, int16_t operation)
{
    DonneesBD& d = donnees();
    d.VerifierOrderBy = false;
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, texteSQL, true, SQL_LECTURE);
    if (statut != 0) {
        d.VerifierOrderBy = true;
        return statut;
    }
    statut = LIB_LireSQL(req, operation, SQL_NOLOCK, true);
    const int16_t nbChamp = xLIB_Req(req).NbChamp;
    for (qsizetype i = 0; i < valeurs.size(); ++i)
        valeurs[i] = statut == 0 && i < nbChamp ? LIB_Champ(req, static_cast<int>(i)) : QString();
    LIB_FermerSQL(req);
    d.VerifierOrderBy = true;
    return statut;
}

} // namespace vora
