// Field type names and mappings, column definitions, SQL date and time literals.
#include "database/typeschamp.h"

#include "core/fin.h"
#include "core/message.h"
#include "database/donnees.h"
#include "database/moteur.h"

#include <QHash>
#include <iterator>

namespace vora {
namespace {

// Turns column kinds, flexible types and engine type names into the library's type codes, and
// those codes into names. A flexible type is first resolved to a column kind, and the kind then
// gives a code with its sizes. The definition builder joins that path at the kind and writes the
// code's name from kNoms in capitals, so a changed name there also changes the SQL it builds. Only
// the TIME mapping and the time literal depend on the current engine.
struct NomType {
    const char* nom;
    const char* court;
};

// Indexed by type code 0 to 18.
constexpr NomType kNoms[] = {
    {"Character", "Char"}, {"Integer", "Int "}, {"Float", "Floa"}, {"Date", "Date"}, {"Time", "Time"},
    {"Decimal", "Deci"}, {"Money", "Mone"}, {"Logical", "Logi"}, {"Numeric", "Nume"}, {"BFloat", "BFlo"},
    {"LString", "LStr"}, {"ZString", "ZStr"}, {"Note", "Note"}, {"LVar", "LVar"}, {"Unsigned Binary", "Unsi"},
    {"AutoInc", "Auto"}, {"Bit", "Bit"}, {"NumericSTS", "Nume"}, {"NumericSA", "Nume"},
};

} // namespace

QString xLIB_TypeChamp(int16_t code, bool court)
{
    // The bound follows the table's size, so a code such as kTypeInconnu never indexes it: -1
    // gives "Invalid=-1", or "Inva" in the short form.
    if (code < 0 || code >= static_cast<int16_t>(std::size(kNoms))) {
        const QString invalide = QStringLiteral("Invalid=") + QString::number(code);
        return court ? invalide.left(4) : invalide;
    }
    const NomType& n = kNoms[code];
    return QString::fromLatin1(court ? n.court : n.nom);
}

int16_t xLIB_TypeSQLToTypeMKE(const QString& nom)
{
    const QString n = nom.toUpper();
    // TIME is settled before the table because its answer depends on the engine, while the names
    // below map the same way on both.
    if (n == QStringLiteral("TIME")) {
        if (xLIB_Moteur().typeHeure())
            return 4;
        LIB_Message(QStringLiteral("Erreur : xLIB_TypeSQLToTypeMKE=TIME"), 6);
        return 0;
    }
    static const QHash<QString, int16_t> types = {
        {QStringLiteral("CHARACTER"), 0}, {QStringLiteral("LOGICAL"), 7}, {QStringLiteral("DATE"), 3},
        {QStringLiteral("FLOAT"), 4},     {QStringLiteral("INTEGER"), 1}, {QStringLiteral("DECIMAL"), 5},
        {QStringLiteral("LVAR"), 13},
    };
    return types.value(n, kTypeInconnu);
}

int16_t xLIB_TypeSqlServerToTypeMKE(int16_t xtype, int16_t /*longueur*/)
{
    switch (xtype) {
    case 56: return 1;    // int
    case 175: return 0;   // char
    case 58: return 4;    // smalldatetime
    case 61: return 3;    // datetime
    case 104: return 7;   // bit
    case 106: return 5;   // decimal
    case 35: return 13;   // text
    default: return kTypeInconnu;
    }
}

std::optional<DefinitionColonne> xLIB_DefinitionColonne(int16_t genre, int16_t longueur, int16_t decimales)
{
    DefinitionColonne d;
    switch (genre) {
    case GenreTexte:
        d = {0, longueur, longueur};
        break;
    case GenreNombre:
        // The integer division gives the bytes of a packed decimal, two digits to a byte plus half
        // a byte for the sign: 10 digits take 6 bytes, 6 digits take 4.
        if (longueur > 9 || decimales != 0) {
            const auto taille = static_cast<int16_t>((longueur + 2) / 2);
            d = {5, taille, taille};
        } else {
            // Each size holds the largest number of its digits: 99 in one byte, 9999 in two,
            // 999999999 in four. Ten digits could overflow four bytes, hence the limit of 9 above.
            const int16_t taille = longueur <= 2 ? 1 : longueur <= 4 ? 2 : 4;
            d = {1, taille, taille};
        }
        break;
    case GenreTexteLong:
        d = {13, 4, static_cast<int16_t>(longueur + 4)};
        break;
    case GenreOuiNon:
        d = {7, 1, 1};
        break;
    case GenreDate:
        d = {3, 4, 4};
        break;
    case GenreHeure:
        d = {4, 4, 4};
        break;
    default:
        return std::nullopt;
    }
    return d;
}

std::optional<GenreColonne> xLIB_GenreFlexible(const QString& typeFlexible)
{
    static const QHash<QString, GenreColonne> genres = {
        {QStringLiteral("01"), GenreTexte},  {QStringLiteral("02"), GenreNombre}, {QStringLiteral("03"), GenreNombre},
        {QStringLiteral("04"), GenreTexte},  {QStringLiteral("05"), GenreOuiNon}, {QStringLiteral("06"), GenreDate},
        {QStringLiteral("07"), GenreHeure},  {QStringLiteral("08"), GenreTexteLong},
    };
    // The match is on the exact text: "1" without its leading zero finds nothing.
    const auto it = genres.constFind(typeFlexible);
    if (it == genres.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<DefinitionColonne> xLIB_DefinitionFlexible(const QString& typeFlexible, int16_t longueur, int16_t decimales)
{
    const std::optional<GenreColonne> genre = xLIB_GenreFlexible(typeFlexible);
    if (!genre)
        return std::nullopt;
    // Only the numbers carry decimals.
    return xLIB_DefinitionColonne(*genre, longueur, *genre == GenreNombre ? decimales : int16_t(0));
}

QString xLIB_BatirChampSQL(int16_t genre, int16_t longueur, int16_t decimales, int16_t* taille, int16_t* type)
{
    const std::optional<DefinitionColonne> d = xLIB_DefinitionColonne(genre, longueur, decimales);
    // The definition is dereferenced below, so an unknown kind must leave here; `taille` and
    // `type` are then not written.
    if (!d) {
        LIB_Message(QStringLiteral("xLIB_BatirChampSQL : Type de champ invalide"), -1);
        LIB_Fin();
        return {};
    }
    QString texte = xLIB_TypeChamp(d->type).toUpper();
    // A text of length 0 has no size to show and gives plain "CHARACTER". A number of length 6
    // with 2 decimals has size 4 and gives "DECIMAL(4,2)".
    if (d->taille > 0) {
        texte += u'(' + QString::number(d->tailleAffichee);
        if (decimales > 0)
            texte += u',' + QString::number(decimales);
        texte += u')';
    }
    if (taille)
        *taille = d->taille;
    if (type)
        *type = d->type;
    return texte;
}

QString LIB_DateSQL(const QString& date)
{
    // Cut by position, without checking the text: "20240315" gives "03", "15" and "2024", so
    // "03/15/2024".
    return date.mid(4, 2) + u'/' + date.right(2) + u'/' + date.left(4);
}

QString LIB_HeureSQL(const QString& heure)
{
    return xLIB_Moteur().heureSQL(heure);
}

} // namespace vora
