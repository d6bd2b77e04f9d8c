// The in-house invoicing reports of the test program on a small finance database.
#include "basefinance.h"

#include "testharness/finance/facturesannee.h"
#include "testharness/finance/facturesmois.h"
#include "testharness/finance/imprimerfacture.h"
#include "testharness/finance/juilletenaout.h"
#include "testharness/finance/statfincategories.h"
#include "testharness/finance/statfinclients.h"
#include "testharness/finance/statistiquefinance.h"

#include <gtest/gtest.h>

using namespace vora::finance;

namespace {

class Rapports : public BaseFinanceTest {};

TEST_F(Rapports, Apercu)
{
    ouvrirFinance({
        client(10, QStringLiteral("Alpha"), true), client(20, QStringLiteral("Beta"), false),
        facture(1, 10, QStringLiteral("12/01/2004"), QStringLiteral("00/00/0000"), QStringLiteral("12/15/2004"), QStringLiteral("100"), 2005, false),
        facture(2, 10, QStringLiteral("11/01/2004"), QStringLiteral("12/01/2004"), QStringLiteral("00/00/0000"), QStringLiteral("200"), 2005, true),
        facture(7, 20, QStringLiteral("03/01/2005"), QStringLiteral("03/14/2005"), QStringLiteral("00/00/0000"), QStringLiteral("1234.5"), 2005, false),
        item(2, 1, QStringLiteral("ABCxxxxxJQZTRS"), QStringLiteral("150.25"), QStringLiteral("Droits\r\nJULY 2001")),
        item(2, 2, QStringLiteral("FACT    IMMED "), QStringLiteral("49.75"), QStringLiteral("Frais")),
    });
    ParamStatistiqueFinance p;
    p.dossierRapports = rapports.path();
    const QString chemin = StatistiqueFinance(p, *base);
    for (const QString& l : lignes(chemin)) std::cout << "[" << l.toStdString() << "]\n";
    for (const QString& t : textes()) std::cout << "MSG " << t.toStdString() << "\n";
    std::cout << lire(QStringLiteral("SELECT * FROM QWDFAC02")).join(u'\n').toStdString() << "\n";
    std::cout << lire(QStringLiteral("SELECT * FROM QWDFAC01")).join(u'\n').toStdString() << "\n";
}

} // namespace
