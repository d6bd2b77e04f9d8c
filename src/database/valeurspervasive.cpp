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
#include "xql/record.h"
#include "xql/xql.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace vora {
namespace {

// The conversion functions' destination: 30 blanks.
constexpr int kLargeurConversion = 30;
const QString kHuitZeros = QStringLiteral("00000000");

// The engine's text form of stored bytes; `largeur` blanks when the conversion fails.
QString convertir(int16_t type, int16_t longueur, int16_t decimales, int16_t largeur, QByteArrayView donnees)
{
    QByteArray destination(largeur, ' ');
    xql::XQLConvert(0, type, longueur, decimales, largeur, donnees.toByteArray(), destination, QString(), 0);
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
QByteArray packerMoteur(const DescripteurChamp& c, const QString& valeur)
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
    return destination.left(c.Longueur);
}

// The text form of a number, date or time, its empty value and a time's missing digits given,
// then its stored bytes written at `debut` of `octets`: what the product line's conversion does,
// without its copies (fields are packed by the million). The value is trimmed in place. False,
// nothing written, when the column cannot hold it.
bool packerTexte(int16_t type, int16_t taille, int16_t decimales, QString& valeur, qsizetype debut, QByteArray& octets)
{
    valeur = valeur.trimmed();
    if (valeur.isEmpty() && (type == TypeEntier || type == TypeDecimal))
        valeur = QStringLiteral("0");
    else if (valeur.isEmpty() && (type == TypeDate || type == TypeHeure))
        valeur = kHuitZeros;
    else if (type == TypeHeure)
        valeur = (valeur + kHuitZeros).left(kHuitZeros.size());
    // The usual plain digits first; otherwise the conversion of the other types reads the text
    // up to its first NUL, a decimal's whole.
    std::optional<xql::Value> v = xql::plainTextForm(type, valeur);
    if (!v) {
        const qsizetype nul = type == TypeDecimal ? -1 : valeur.indexOf(QChar(u'\0'));
        v = xql::fromTextForm(type, nul < 0 ? valeur : valeur.left(nul), decimales);
    }
    if (!v || debut < 0 || debut > std::numeric_limits<int32_t>::max())
        return false;
    xql::Field f;
    f.type = type;
    f.offset = static_cast<int32_t>(debut);
    f.size = taille;
    f.dec = decimales;
    return xql::packField(f, *v, octets);
}

bool packeEnPlace(int16_t type)
{
    return type == TypeEntier || type == TypeDate || type == TypeHeure || type == TypeDecimal;
}

// xLIB_ApiPervasive7_PackSQL's bytes.
QByteArray octetsPaquet(const Requete& req, const DescripteurChamp& c, const QString& valeur)
{
    if (packeEnPlace(c.Type)) {
        QString v = valeur;
        QByteArray octets(std::max<int16_t>(c.Longueur, 0), '\0');
        if (!packerTexte(c.Type, c.Longueur, c.DecPos, v, 0, octets)) {
            refuserPaquet(c, req);
            return {};
        }
        return octets;
    }
    switch (c.Type) {
    case TypeCaractere: case TypeNote: case TypeLVar:
        return winapi::toWindows1252(valeur);
    case TypeLogique: {
        QByteArray octets(std::max<int16_t>(c.Longueur, 0), '\0');
        if (!octets.isEmpty() && LIB_CBool(valeur))
            octets[0] = 1;
        return octets;
    }
    default:
        return packerMoteur(c, valeur);
    }
}

// The bytes of the record that QString::mid would give of the same characters.
QByteArrayView morceau(QByteArrayView tampon, qsizetype position, qsizetype n)
{
    const qsizetype taille = tampon.size();
    if (position > taille)
        return {};
    if (position < 0) {
        if (n < 0 || n + position >= taille)
            return tampon;
        if (n + position <= 0)
            return {};
        n += position;
        position = 0;
    } else if (static_cast<size_t>(n) > static_cast<size_t>(taille - position)) {
        n = taille - position;
    }
    return QByteArrayView(tampon.constData() + position, n);
}

QString decoder(QByteArrayView octets)
{
    return winapi::fromWindows1252(octets.data(), octets.size());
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
    QByteArray octets(std::max<int16_t>(taille, 0), '\0');
    erreur = !packerTexte(type, taille, decimales, valeur, 0, octets);
    return erreur ? QString() : winapi::fromWindows1252(octets);
}

QString xLIB_ApiPervasive7_ValeurChampReq(int16_t positionBD, int16_t noRequete, int16_t noChamp, bool affichage,
                                          bool nul)
{
    const BDTemporaire bd(positionBD);
    return xLIB_ValeurChampEnr(xLIB_Req(noRequete), xLIB_DescChamp(noRequete, noChamp), affichage, nul);
}

QString xLIB_ValeurChampEnr(const Requete& req, const DescripteurChamp& c, bool affichage, bool nul)
{
    QString texte;
    xLIB_ValeurChampDans(req, c, affichage, nul, texte);
    return texte;
}

void xLIB_ValeurChampDans(const Requete& req, const DescripteurChamp& c, bool affichage, bool nul, QString& texte)
{
    const QByteArray& tampon = req.Tampon;
    // Whole numbers, dates, times and decimals lying whole in the record, most fields read:
    // their text straight from their bytes.
    if (!affichage && (c.Type == TypeEntier || c.Type == TypeDate || c.Type == TypeHeure || c.Type == TypeDecimal)) {
        const qsizetype debut = c.Position - 1;
        if (debut >= 0 && tampon.size() - debut >= c.Longueur
            && xql::storedTextInto(c.Type, c.Longueur, c.DecPos, tampon.constData() + debut, texte))
            return;
    }
    int16_t type = c.Type;
    int16_t longueur = c.Longueur;
    if (type == TypeZString) {
        type = TypeCaractere;
        longueur = static_cast<int16_t>(longueur - 1);
        nul = true;
    }
    if (type == TypeCaractere) {
        const QByteArrayView octets = morceau(tampon, c.Position - 1, longueur);
        winapi::fromWindows1252(octets.data(), octets.size(), texte);
        if (nul)
            xLIB_RemplacerNul(texte);
        return;
    }
    if (type == TypeEntier || type == TypeFlottant || type == TypeDate || type == TypeHeure || type == TypeDecimal) {
        const qsizetype debut = c.Position - 1;
        if (c.Longueur > 0 && (debut < 0 || tampon.size() - debut < c.Longueur)) {
            LIB_Message(QStringLiteral("xLIB_ApiPervasive7_ValeurChampReq : LongChamp"), -1, QString());
            LIB_Fin();
            texte = QString();
            return;
        }
        const char* octets = tampon.constData() + debut;
        texte = xql::storedTextForm(type, c.Longueur, c.DecPos, octets, std::max<int16_t>(c.Longueur, 0));
        if (affichage)
            texte = affichageNumerique(type, texte, c.DecPos);
        return;
    }
    const QByteArrayView octets = morceau(tampon, c.Position - 1, c.Longueur);
    switch (type) {
    case TypeLogique: {
        const bool vrai = !octets.isEmpty() && octets[0] != '\0';
        if (affichage)
            texte = ctx().ListeOuiNon.texte().mid(vrai ? 0 : 6, 6);
        else
            texte = vrai ? QStringLiteral("-1") : QStringLiteral("0");
        return;
    }
    case TypeNote: {
        const qsizetype fin = octets.indexOf('\0');
        texte = decoder(fin < 0 ? octets : octets.first(fin));
        return;
    }
    case TypeLVar: {
        const int n = xLIB_ApiPervasive7_SQLVersSTR(TypeEntier, 2, 0, decoder(octets.first(std::min<qsizetype>(2, octets.size()))))
                          .toInt();
        texte = decoder(morceau(octets, 2, std::max(n, 0)));
        return;
    }
    default:
        texte = convertir(type, c.Longueur, c.DecPos, c.LongAffiche, octets);
        return;
    }
}

QString xLIB_ApiPervasive7_PackSQL(int16_t noRequete, int16_t noChamp, const QString& valeur)
{
    return winapi::fromWindows1252(octetsPaquet(xLIB_Req(noRequete), xLIB_DescChamp(noRequete, noChamp), valeur));
}

void xLIB_PackerChamp(Requete& req, const DescripteurChamp& c, const QString& valeur)
{
    const qsizetype debut = c.Position - 1;
    if (packeEnPlace(c.Type) && c.Longueur > 0 && debut >= 0 && req.Tampon.size() - debut >= c.Longueur) {
        QString v = valeur;
        if (!packerTexte(c.Type, c.Longueur, c.DecPos, v, debut, req.Tampon))
            refuserPaquet(c, req);
        return;
    }
    // Read before the packing: a refusal that ends the program empties the request tables.
    const int16_t position = c.Position;
    const int16_t longueur = c.Longueur;
    const QByteArray octets = octetsPaquet(req, c, valeur);
    xLIB_RemplacerOctets(req.Tampon, position, longueur, octets);
}

void xLIB_RemplacerOctets(QByteArray& tampon, int16_t position, int16_t longueur, QByteArrayView valeur)
{
    const qsizetype debut = position - 1;
    if (debut < 0 || debut >= tampon.size())
        return;
    const qsizetype n = std::min({static_cast<qsizetype>(longueur), valeur.size(), tampon.size() - debut});
    if (n > 0)
        std::memcpy(tampon.data() + debut, valeur.data(), static_cast<size_t>(n));
}

} // namespace vora
