#include "rapport.h"

#include <QRegularExpression>
#include <QStringList>

namespace vorrap {

bool lireDemande(const QString& argument, Demande& demande)
{
    const QStringList parties = argument.split(u',');
    if (parties.size() < 3)
        return false;
    // The extra text starts right after the number's digits.
    const QString& troisieme = parties[2];
    qsizetype fin = 0;
    while (fin < troisieme.size() && (troisieme[fin].isDigit() || (fin == 0 && troisieme[fin] == u'-')))
        ++fin;
    // The software code names the report's file: letters and digits only.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    if (!code.match(parties[0]).hasMatch())
        return false;
    bool typeOk = false;
    bool numeroOk = false;
    demande.Logiciel = parties[0];
    demande.TypeRapport = parties[1].toShort(&typeOk);
    demande.NoSeqRapp = troisieme.left(fin).toInt(&numeroOk);
    demande.Parametres = argument.mid(parties[0].size() + parties[1].size() + 2 + fin);
    return typeOk && numeroOk;
}

QString nomRapport(const Demande& demande)
{
    return QStringLiteral("RAP%1-%2-%3.TXT").arg(demande.Logiciel).arg(demande.TypeRapport).arg(demande.NoSeqRapp);
}

} // namespace vorrap
