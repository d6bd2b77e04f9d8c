// Column values of the embedded engine's records: reading, display forms and packing.
#include "database/valeurspervasive.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/typeschamp.h"
#include "database/valeurs.h"
#include "winapi/codepage.h"
#include "winapi/vbvalues.h"
#include "xql/convert.h"
#include "xql/xql.h"

#include <QVarLengthArray>

namespace vora {
namespace {

// The conversion functions' destination: 30 blanks.
constexpr int kLargeurConversion = 30;
const QString kHuitZeros = QStringLiteral("00000000");

// The engine's text form of stored bytes; `largeur` blanks when the conversion fails.
QString convertir(int16_t type, int16_t longueur, int16_t decimales, int16_t largeur, const QString& donnees)
{
    QByteArray destination(largeur, ' ');
    xql::XQLConvert(0, type, longueur, decimales, largeur, winapi::toWindows1252(donnees), destination, QString(), 0);
    return winapi::fromWindows1252(destination);
}

// The display form of a numeric column's text form.
QString affichageNumerique(int16_t type, const QString& texte, int16_t decimales)
{
    const bool zero = winapi::Val(texte) == 0;
    switch (type) {
    case TypeFlottant: case TypeDecimal:
        return LIB_FormaterNombre(zero ? QStringLiteral("0") : texte, false, decimales);
    case TypeDate:
        return zero ? QString() : LIB_FormaterDate(texte);
    case TypeHeure:
        return zero ? QString() : LIB_FormaterTime(texte, true);
    default:
        return texte;
    }
}

// The end of the program after a value its column cannot hold.
void refuserPaquet(const DescripteurChamp& c, const Requete& req)
{
    LIB_Message(QStringLiteral("Champ = ") + c.Nom + LIB_SautLigne(2) + QStringLiteral("Requête = ") + req.TexteSQL, 14,
                QStringLiteral("Erreur / LIB_InitChamp - xLIB_ApiPervasive7_PackSQL() : LIB_PackNum"));
    LIB_Fin();
}

// Packing through the engine's own conversion, for the types without a rule of their own.
QString packerMoteur(const DescripteurChamp& c, const QString& valeur)
{
    // The engine reads no number in an empty text; the empty value of a numeric column is 0.
    const bool texte = c.Type == TypeLString || c.Type == TypeZString;
    const QString v = valeur.isEmpty() && !texte ? QStringLiteral("0") : valeur;
    const QByteArray source = winapi::toWindows1252(v);
    QByteArray destination(c.Longueur, ' ');
    const int16_t statut = xql::XQLConvert(1, c.Type, c.Longueur, c.DecPos, static_cast<int32_t>(source.size()), source,
                                           destination, QString(), 2);
    if (statut >= 1) {
        const QString fin = QStringLiteral("]\r\n");
        xLIB_ErreurBD(REQNULL, statut,
                      QStringLiteral("Champ [") + c.Nom + fin + QStringLiteral("Type [") + xLIB_TypeChamp(c.Type) + fin
                          + QStringLiteral("Longueur Dict. [") + QString::number(c.Longueur) + fin
                          + QStringLiteral("Valeur [") + valeur.left(kLargeurConversion) + fin
                          + QStringLiteral("Longueur Valeur [") + QString::number(valeur.size()) + fin,
                      QStringLiteral("xLIB_ApiPervasive7_PackSQL"), true, QString());
    }
    return winapi::fromWindows1252(destination.left(c.Longueur));
}

} // namespace

QVariant xLIB_ApiPervasive7_SQLVersSTR(int16_t type, int16_t taille, int16_t decimales, const QString& octets)
{
    if (type != TypeEntier)
        return 0.0;
    QByteArray destination(kLargeurConversion, ' ');
    const int16_t n = xql::ConvertSQLTOSTR(TypeEntier, winapi::toWindows1252(octets), destination, taille, decimales);
    return winapi::Val(winapi::fromWindows1252(destination.left(n)));
}

QString xLIB_ApiPervasive7_STRVersSQL(int16_t type, int16_t taille, int16_t decimales, QString& valeur, bool& erreur)
{
    erreur = false;
    valeur = valeur.trimmed();
    if (valeur.isEmpty() && (type == TypeEntier || type == TypeDecimal))
        valeur = QStringLiteral("0");
    else if (valeur.isEmpty() && (type == TypeDate || type == TypeHeure))
        valeur = kHuitZeros;
    else if (type == TypeHeure)
        valeur = (valeur + kHuitZeros).left(kHuitZeros.size());
    const QByteArray texte = winapi::toWindows1252(valeur);
    if (type == TypeDecimal) {
        QByteArray destination(taille, ' ');
        // The old layer ignored this status and stored the blanks; a refusal is an error here.
        if (xql::XQLConvert(1, TypeDecimal, taille, decimales, static_cast<int32_t>(texte.size()), texte, destination,
                            QString(), -1)
            != 0) {
            erreur = true;
            return QString();
        }
        return winapi::fromWindows1252(destination.left(taille));
    }
    QByteArray destination(kLargeurConversion, ' ');
    const int16_t n = xql::ConvertSTRTOSQL(type, texte + '\0', destination, taille, decimales);
    if (n != taille) {
        erreur = true;
        return QString();
    }
    return winapi::fromWindows1252(destination.left(n));
}

QString xLIB_ApiPervasive7_ValeurChampReq(int16_t positionBD, int16_t noRequete, int16_t noChamp, bool affichage,
                                          bool nul)
{
    const BDTemporaire bd(positionBD);
    const Requete& req = xLIB_Req(noRequete);
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    int16_t type = c.Type;
    int16_t longueur = c.Longueur;
    if (type == TypeZString) {
        type = TypeCaractere;
        longueur = static_cast<int16_t>(longueur - 1);
        nul = true;
    }
    if (type == TypeCaractere) {
        QString t = req.Tampon.mid(c.Position - 1, longueur);
        if (nul)
            xLIB_RemplacerNul(t);
        return t;
    }
    if (type == TypeEntier || type == TypeFlottant || type == TypeDate || type == TypeHeure || type == TypeDecimal) {
        const qsizetype debut = c.Position - 1;
        if (c.Longueur > 0 && (debut < 0 || req.Tampon.size() - debut < c.Longueur)) {
            LIB_Message(QStringLiteral("xLIB_ApiPervasive7_ValeurChampReq : LongChamp"), -1, QString());
            LIB_Fin();
            return QString();
        }
        // The field's own bytes decoded straight: this runs for every field of every row read.
        QVarLengthArray<char, 32> octets(std::max<int16_t>(c.Longueur, 0));
        const QChar* source = req.Tampon.constData() + debut;
        for (qsizetype i = 0; i < octets.size(); ++i) {
            const char16_t u = source[i].unicode();
            const int code = u < 0x80 ? u : winapi::windows1252Code(source[i]);
            octets[i] = code < 0 ? '?' : static_cast<char>(code);
        }
        const QString texte = xql::storedTextForm(type, c.Longueur, c.DecPos, octets.constData(), c.Longueur);
        return affichage ? affichageNumerique(type, texte, c.DecPos) : texte;
    }
    const QString donnees = req.Tampon.mid(c.Position - 1, c.Longueur);
    switch (type) {
    case TypeLogique: {
        const bool vrai = !donnees.isEmpty() && donnees[0] != QChar(u'\0');
        if (affichage)
            return ctx().ListeOuiNon.texte().mid(vrai ? 0 : 6, 6);
        return vrai ? QStringLiteral("-1") : QStringLiteral("0");
    }
    case TypeNote: {
        const qsizetype fin = donnees.indexOf(QChar(u'\0'));
        return fin < 0 ? donnees : donnees.left(fin);
    }
    case TypeLVar: {
        const int n = xLIB_ApiPervasive7_SQLVersSTR(TypeEntier, 2, 0, donnees.left(2)).toInt();
        return donnees.mid(2, std::max(n, 0));
    }
    default:
        return convertir(type, c.Longueur, c.DecPos, c.LongAffiche, donnees);
    }
}

QString xLIB_ApiPervasive7_PackSQL(int16_t noRequete, int16_t noChamp, const QString& valeur)
{
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    switch (c.Type) {
    case TypeCaractere: case TypeNote: case TypeLVar:
        return valeur;
    case TypeEntier: case TypeDate: case TypeHeure: case TypeDecimal: {
        QString v = valeur;
        bool erreur = false;
        const QString octets = xLIB_ApiPervasive7_STRVersSQL(c.Type, c.Longueur, c.DecPos, v, erreur);
        if (erreur)
            refuserPaquet(c, xLIB_Req(noRequete));
        return octets;
    }
    case TypeLogique: {
        QString octets(std::max<int16_t>(c.Longueur, 0), QChar(u'\0'));
        if (!octets.isEmpty() && LIB_CBool(valeur))
            octets[0] = QChar(1);
        return octets;
    }
    default:
        return packerMoteur(c, valeur);
    }
}

} // namespace vora
