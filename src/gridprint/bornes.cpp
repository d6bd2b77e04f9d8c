// Rules of the bound lines and the conditions they add to the print statement.
#include "gridprint/bornes.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/masques.h"
#include "database/donnees.h"
#include "database/requetes.h"
#include "database/typeschamp.h"

namespace vora {

namespace {

// Turns the bound lines of a print into SQL conditions, the values bound to them and a readable
// summary, and holds the rules for field types, default ends and start-before-end order.
// xConditionsBornes finds the last line in use, then walks the lines up to it, asking
// xBorneOuverte whether a value bounds anything and xValeurBorneLiee for the form to bind.
// Conditions and parameters are built together, so that each @ name in a piece has its value in
// the parameter list.
bool xDateOuHeure(int16_t type)
{
    return type == kBorneDate || type == kBorneHeure;
}

// A date or time bound left empty bounds nothing.
bool xBorneOuverte(int16_t type, const QString& valeur)
{
    return xDateOuHeure(type) && valeur.trimmed().isEmpty();
}

// The name stands in for the description when there is no request or the description is blank, so
// the summary has a label for the line.
QString xDescription(int16_t noReq, const QString& nom)
{
    if (noReq == REQNULL)
        return nom;
    const QString description = LIB_InfoReq(noReq, QStringLiteral("DESCRIPTION"), nom).toString().trimmed();
    return description.isEmpty() ? nom : description;
}

} // namespace

bool xTypeBorneAdmis(int16_t type)
{
    switch (type) {
    case kBorneCaractere:
    case kBorneEntier:
    case kBorneDate:
    case kBorneHeure:
    case kBorneDecimal:
    case kBorneLogique:
    case kBorneTexteVariable: return true;
    default: return false;
    }
}

bool xTypeBorneNumerique(int16_t type)
{
    return type == kBorneEntier || type == kBorneDecimal;
}

// The flag matters for 9 and 10: as numbers they are in order, as texts "9" sorts after "10" and
// the pair is refused.
bool xBornesEnOrdre(const QString& debut, const QString& fin, bool numerique)
{
    const QString f = fin.trimmed();
    if (f.isEmpty())
        return true;
    if (numerique)
        return LIB_CDbl(f) >= LIB_CDbl(debut.trimmed());
    return QString::compare(debut.trimmed(), f, Qt::CaseSensitive) <= 0;
}

// A case mark lasts until the next one and adds no character itself: ">A<a9" gives "Zz9", and
// "99-99" gives "9999".
QString xPlusGrandeValeurMasque(const QString& masque)
{
    static const QString lettres = QStringLiteral("&AaC?");
    QString valeur;
    bool majuscules = false;
    for (const QChar c : masque) {
        if (c == u'9' || c == u'#')
            valeur += u'9';
        else if (lettres.contains(c))
            valeur += majuscules ? u'Z' : u'z';
        else if (c == u'>')
            majuscules = true;
        else if (c == u'<')
            majuscules = false;
    }
    return valeur;
}

QString xValeurMaxMasque(const QString& nomMasque)
{
    return xPlusGrandeValeurMasque(LIB_Masque(nomMasque).Masque);
}

QString xFinNumeriqueDefaut(int16_t longueur)
{
    int n = 11;
    switch (longueur) {
    case 1: n = 2; break;
    case 2: n = 4; break;
    case 3: n = 6; break;
    case 4: n = 9; break;
    default: break;
    }
    return QString(n, u'9');
}

// The blanks round a date or time are dropped before conversion; other values are bound with
// theirs. xConditionsBornes filters out empty dates and times first, so they do not reach the
// conversions.
QString xValeurBorneLiee(int16_t type, const QString& valeur)
{
    if (type == kBorneDate)
        return LIB_DateSQL(valeur.trimmed());
    if (type == kBorneHeure)
        return LIB_HeureSQL(valeur.trimmed());
    return valeur;
}

QStringList xConditionsBornes(int16_t noReq, const QList<LigneBorne>& lignes, ParametresSQL& parametres,
                              QString& resume)
{
    parametres.clear();
    QStringList pieces;
    QStringList resumes;
    if (lignes.isEmpty())
        return pieces;
    qsizetype derniere = 0;
    for (qsizetype i = lignes.size() - 1; i > 0; --i) {
        if (lignes[i].active) {
            derniere = i;
            break;
        }
    }
    for (qsizetype i = 0; i <= derniere; ++i) {
        const LigneBorne& l = lignes[i];
        const QString description = xDescription(noReq, l.nom);
        // A logical line is an equality even in last place, and takes no parameter.
        if (l.type == kBorneLogique) {
            // A check box gives one of two words of ours, never typed text.
            const QString valeur = l.debut.trimmed().compare(u"TRUE", Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                                               : QStringLiteral("FALSE");
            pieces << QStringLiteral(" ( ") + l.nom + QStringLiteral(" = ") + valeur + QStringLiteral(" ) ");
            resumes << description + QStringLiteral(" = ") + valeur;
            continue;
        }
        const QString debut = QStringLiteral("BORNE") + QString::number(i);
        const QString fin = debut + QStringLiteral("FIN");
        QStringList comparaisons;
        QStringList lus;
        // Adds the comparison, its summary text and its parameter together, or none of them. The
        // summary shows the value as typed, the parameter its converted form.
        const auto comparer = [&](const QString& operateur, const QString& parametre, const QString& valeur) {
            if (xBorneOuverte(l.type, valeur))
                return;
            comparaisons << l.nom + operateur + u'@' + parametre;
            lus << operateur.trimmed() + QStringLiteral(" '") + valeur + u'\'';
            parametres.append({parametre, xValeurBorneLiee(l.type, valeur)});
        };
        // Equalities before a single range keep the selection contiguous in the sort order: with
        // three lines, the first two are fixed and the third runs from start to end.
        if (i < derniere) {
            comparer(QStringLiteral(" = "), debut, l.debut);
        } else {
            comparer(QStringLiteral(" >= "), debut, l.debut);
            comparer(QStringLiteral(" <= "), fin, l.fin);
        }
        // Both ends were open, and an empty pair of parentheses would not be valid SQL.
        if (comparaisons.isEmpty())
            continue;
        pieces << QStringLiteral(" ( ") + comparaisons.join(QStringLiteral(" AND ")) + QStringLiteral(" ) ");
        resumes << description + u' ' + lus.join(u' ' + EntLib(32) + u' ');
    }
    resume = resumes.join(u' ' + EntLib(32) + u' ');
    return pieces;
}

} // namespace vora
