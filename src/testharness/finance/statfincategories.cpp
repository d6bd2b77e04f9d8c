// Settled revenue of a period by kind of item and group key.
#include "testharness/finance/statfincategories.h"

#include "core/conversions.h"
#include "core/masques.h"
#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"

#include <array>
#include <utility>
#include <vector>

namespace vora::finance {

namespace {

// Limit on the distinct keys one sub-table holds; the keys that come first get the places.
constexpr int kNbGroupes = 21;
// Index of the grand total. classerItem gives categories 0 to 5 only, so slots 6 to 8 stay at zero
// and no line is written for them.
constexpr int kTotal = 9;

// Totals of the groups of one sub-table, in the order in which their keys first came.
class SousTable {
public:
    // Looks the key up by a linear search and appends it when it is new, so the groups are written
    // in the order of first arrival. Adding 10 then 5 under the same key leaves one group of 15.
    // The search comes before the size test, so a key already held keeps growing once the
    // sub-table is full.
    void ajouter(const QString& cle, double montant)
    {
        for (auto& [c, total] : groupes_) {
            if (c == cle) {
                total += montant;
                return;
            }
        }
        // A full sub-table takes no new key; the amount still counts in its category.
        if (groupes_.size() < kNbGroupes)
            groupes_.emplace_back(cle, montant);
    }
    const std::vector<std::pair<QString, double>>& groupes() const { return groupes_; }

private:
    std::vector<std::pair<QString, double>> groupes_;
};

QString montant(double valeur)
{
    return LIB_FormaterNombre(LIB_CStr(valeur), true, 2, 20);
}

QString libelle(const QString& texte)
{
    // Pads to 16 characters and cuts a longer label, so the labels given by the caller take the
    // same width as the fixed ones in StatFinCategories and the amounts stay in one column.
    return texte.leftJustified(16, u' ', true);
}

} // namespace

ParamStatFinCategories parametresCategoriesClient(const QString& libelle0, const QString& libelle1)
{
    // Only the labels, the item order and the file name are set here: the period and the report
    // folder keep the defaults of the structure until the caller changes them.
    ParamStatFinCategories p;
    p.libelle0 = libelle0;
    p.libelle1 = libelle1;
    p.itemsOrdonnes = true;
    p.nomFichier = QStringLiteral("VORA Stat Categ client Année 2005.txt");
    return p;
}

Classement classerItem(const QString& item)
{
    // Starts as category 0 without a group, which is the answer for an item that none of the tests
    // below matches.
    Classement c;
    QString code = item;
    // The kind is read before the code may be rewritten; the rewrite touches positions 1 to 3
    // only, so the kind in positions 12 to 14 still agrees with it. "ABC12345JQZTRS" becomes
    // "JQZ12345JQZTRS" and lands in category 1, sub-table 1, under the key "JQZ".
    const QString genre = positions(code, 12, 3);
    const bool rangeParGenre = genre == u"TRS" || genre.left(2) == u"DA" || genre == u"FOR" || genre == u"DEV";
    // A "JQZ" item takes "JQZ" as its first three characters, so the "PSQL" test below sees
    // the rewritten code: such an item stays in its kind's category.
    if (rangeParGenre && positions(code, 9, 3) == u"JQZ")
        code.replace(0, 3, QStringLiteral("JQZ"));
    // Takes the key from the code as it stands after the rewrite above, which is why it must be
    // called after it.
    const auto groupe = [&](int sousTable, int categorie) {
        c.cle = positions(code, 1, 3);
        c.sousTable = sousTable;
        c.categorie = categorie;
    };
    // "DA0" is first-year support and has no breakdown; "TRS" and the other kinds beginning with
    // "DA" count as rights, so "DA1" goes to category 1 and sub-table 1.
    if (genre == u"TRS" || genre.left(2) == u"DA") {
        if (genre == u"DA0")
            c.categorie = 5;
        else
            groupe(1, 1);
    }
    if (genre == u"FOR")
        groupe(2, 2);
    if (genre == u"DEV")
        groupe(3, 3);
    // Tested last so that it wins over the kind. It changes the category alone: a group set above
    // remains, and the amount then shows in that sub-table as well as in category 4.
    if (positions(code, 1, 4) == u"PSQL")
        c.categorie = 4;
    return c;
}

QString StatFinCategories(const ParamStatFinCategories& p, const BaseFinance& base)
{
    std::array<double, kTotal + 1> categories{};
    // Four places for three sub-tables: place 0 stays empty so that sousTable serves directly as
    // the index.
    std::array<SousTable, 4> sousTables;
    const QString chemin = cheminDans(p.dossierRapports, p.nomFichier);
    FichierRapport fichier(chemin);
    if (base.ouverte()) {
        // Both ends of the period are included and cancelled invoices are left out. The order of
        // reading matters beyond the display: it decides the order of the group keys, and which
        // keys find a place in a full sub-table.
        RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE DATEANNULEE = '00/00/0000' AND DATEVERSE >= "
                                               "@Debut AND DATEVERSE <= @Fin ORDER BY NOCLIENT"),
                                {{QStringLiteral("Debut"), LIB_DateSQL(p.debut)},
                                 {QStringLiteral("Fin"), LIB_DateSQL(p.fin)}});
        const QString sqlItems = QStringLiteral("SELECT * FROM QWDFAC02 WHERE NOFACTCR = @Facture")
                                 + (p.itemsOrdonnes ? QStringLiteral(" ORDER BY QWDFAC02_P") : QString());
        for (bool lu = factures.premier(); lu; lu = factures.suivant()) {
            const QString noFacture = factures.champ(QStringLiteral("NOFACTCR"));
            afficherEtat(noFacture);
            RequeteFinance items(sqlItems, {{QStringLiteral("Facture"), noFacture}});
            for (bool item = items.premier(); item; item = items.suivant()) {
                const Classement c = classerItem(items.champ(QStringLiteral("CODEITEM")));
                const double x = LIB_CDbl(items.champ(QStringLiteral("MNTSOUSTOT")));
                if (c.sousTable > 0)
                    sousTables[static_cast<size_t>(c.sousTable)].ajouter(c.cle, x);
                categories[static_cast<size_t>(c.categorie)] += x;
                // Each item is added to one category and to the total, so the total covers amounts
                // whose group key found no place.
                categories[kTotal] += x;
            }
        }
    }
    // The position of a label is its category number; the three empty strings only bring "Total"
    // to index kTotal.
    const std::array<QString, kTotal + 1> libelles{libelle(p.libelle0), libelle(p.libelle1),
                                                   QStringLiteral("Formation       "), QStringLiteral("Développement   "),
                                                   QStringLiteral("Pervasive       "), QStringLiteral("Sup. 1ère année "),
                                                   QString(), QString(), QString(), QStringLiteral("Total           ")};
    const auto categorie = [&](size_t n) { fichier.ligne(libelles[n] + u' ' + montant(categories[n])); };
    const auto groupes = [&](size_t n) {
        for (const auto& [cle, total] : sousTables[n].groupes())
            fichier.ligne(QStringLiteral("   ") + cle + u' ' + montant(total));
    };
    categorie(0);
    categorie(1);
    groupes(1);
    categorie(2);
    groupes(2);
    categorie(3);
    groupes(3);
    categorie(4);
    categorie(5);
    categorie(kTotal);
    fichier.fermer();
    signalerFichier(base, fichier);
    return chemin;
}

} // namespace vora::finance
