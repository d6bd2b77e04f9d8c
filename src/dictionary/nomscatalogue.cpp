/*
 * Case-blind tests of a table or field name against another name, a prefix or a longer text, with
 * the name's outer blanks trimmed first.
 */
#include "dictionary/nomscatalogue.h"

namespace vora {

namespace {
constexpr Qt::CaseSensitivity kCasse = Qt::CaseInsensitive;
} // namespace

bool memeNomCatalogue(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), kCasse) == 0;
}

bool nomCommencePar(const QString& nom, const QString& debut)
{
    // `debut` is not trimmed: its blanks count, and an empty one matches every name.
    return nom.trimmed().startsWith(debut, kCasse);
}

bool listeNommeTable(const QString& liste, const QString& table)
{
    // The star closes the name: "CLIENT*" does not name CLI.
    return liste.contains(table.trimmed() + u'*', kCasse);
}

bool requeteNommeChamp(const QString& requete, const QString& nom)
{
    // The blanks keep NOM from matching inside PRENOM; "(NOM" or "NOM," does not match either.
    return requete.contains(u' ' + nom.trimmed() + u' ', kCasse);
}

} // namespace vora
