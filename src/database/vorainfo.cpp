// The dump of the open databases and requests.
#include "database/vorainfo.h"

#include "core/machine.h"
#include "database/donnees.h"
#include "winapi/codepage.h"

#include <QFile>

namespace vora {
namespace {

// Builds the whole text in memory as a list of lines, then writes it in one go. One pass over the
// database positions gives each database a heading and, when it holds requests, one line per
// request slot, whose ten-character status column comes from etatRequete. The same pass adds up
// the two totals that the closing summary needs. The shared state behind donnees() is only read.
QString etatRequete(const Requete& req)
{
    if (!req.Compilee)
        return QString(10, u' ');
    return req.ModeOuverture == SQL_LECTURE ? QStringLiteral("Compilée L") : QStringLiteral("Compilée  ");
}

} // namespace

void xLIB_EcrireInfoBD()
{
    QFile f(LIB_RepertoireSysteme(QString()) + QStringLiteral("/VORAINFO.LOG"));
    // Truncate makes each dump replace the one before.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringList lignes;
    const QString egal(75, u'=');
    lignes << egal << QString(57, u'=') + QStringLiteral(" LIB_InfoBD -Début") << QString();
    DonneesBD& d = donnees();
    int32_t nbRequetes = 0;
    int32_t nbCompilees = 0;
    for (int16_t p = 0; p < d.NbBD && p < kNbPositionsBD; ++p) {
        const BaseDonnees& bd = d.bases[static_cast<size_t>(p)];
        lignes << QStringLiteral("Base de données = ") + bd.NomBD + (p == d.BDCourante ? QStringLiteral(" (*) ") : QString())
                      + QStringLiteral(", ") + bd.Emplacement;
        nbRequetes += bd.NbRequete;
        if (bd.NbRequete <= 0)
            continue;
        lignes << QStringLiteral("Statut   NoReq Requete");
        const auto& requetes = d.tables[static_cast<size_t>(p)].requetes;
        // Slots are numbered from 1, and those not compiled are listed too, with a blank status. A
        // compiled read request in slot 7 starts its line with "Compilée L  7  ".
        for (int16_t n = 1; n <= kDerniereRequete; ++n) {
            const Requete& req = requetes[static_cast<size_t>(n)];
            if (req.Compilee)
                ++nbCompilees;
            lignes << etatRequete(req) + QString::number(n).rightJustified(3, u' ') + QStringLiteral("  ") + req.TexteSQL;
        }
    }
    // The pending count is the difference: 12 requests with 5 compiled give "( 5 compilée, 7 en
    // attente )".
    lignes << QString()
           << QStringLiteral("NbRequete = ") + QString::number(nbRequetes) + QStringLiteral(" ( ")
                  + QString::number(nbCompilees) + QStringLiteral(" compilée, ")
                  + QString::number(nbRequetes - nbCompilees) + QStringLiteral(" en attente )")
           << egal << QString(59, u'=') + QStringLiteral(" LIB_InfoBD -Fin");
    f.write(winapi::toWindows1252(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace vora
