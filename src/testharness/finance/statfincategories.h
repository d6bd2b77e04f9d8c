// "StatFinVORA" and "StatFinVORACategClient": the settled revenue of a period by kind of
// item (rights, training, development, the engine's products, first-year support, other),
// with the rights, training and development broken down by the item's group key.
#pragma once

#include <QString>

namespace vora::finance {

class BaseFinance;

struct ParamStatFinCategories {
    QString debut = QStringLiteral("20041201");   // settlement period, dates "yyyymmdd"
    QString fin = QStringLiteral("20051130");
    QString libelle0 = QStringLiteral("Autre");    // labels of categories 0 and 1, padded to 16
    QString libelle1 = QStringLiteral("Droits");
    bool itemsOrdonnes = false;                   // items read in the order of QWDFAC02_P
    QString nomFichier = QStringLiteral("VORA Stat Année 2003.txt");
    QString dossierRapports;
};

// The values of "StatFinVORACategClient": its labels are the names of two kinds of client
// institution, which the installation gives.
ParamStatFinCategories parametresCategoriesClient(const QString& libelle0, const QString& libelle1);

// Writes the statistics (zeros when the database did not open) and answers the path.
QString StatFinCategories(const ParamStatFinCategories& p, const BaseFinance& base);

// The classification of one item, for the statistics and their tests.
struct Classement {
    int categorie = 0;   // 0 to 5
    int sousTable = 0;   // 1 to 3, 0 for no group
    QString cle;         // the group key (positions 1 to 3 of the code, "JQZ" for JQZ items)
};
Classement classerItem(const QString& code);

} // namespace vora::finance
