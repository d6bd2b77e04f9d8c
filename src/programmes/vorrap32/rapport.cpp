#include "rapport.h"

#include "core/conversions.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"

#include <QRegularExpression>
#include <QStringList>

namespace vorrap {

using namespace vora;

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

QString texteRapport(const Demande& demande, const QString& tache)
{
    const ParametresSQL logiciel{{QStringLiteral("Logiciel"), demande.Logiciel}};
    const QString condition = QStringLiteral(" WHERE LOGICIEL = @Logiciel AND TYPERAPPORT = %1 AND NOSEQRAPP = %2")
                                  .arg(demande.TypeRapport)
                                  .arg(demande.NoSeqRapp);
    QStringList rapport(2);
    if (xLIB_LireEnrParametres(QStringLiteral("SELECT DESCRIPTION, RAPPORTGLOBAL FROM VORRAP01") + condition, logiciel,
                               rapport, SQL_PREMIER, false) != 0)
        return {};
    const QString fin = QStringLiteral("\r\n");
    QString texte = QStringLiteral("Rapport %1,%2 (%3) : %4").arg(demande.TypeRapport).arg(demande.NoSeqRapp)
                        .arg(demande.Logiciel, rapport[0].trimmed()) + fin;
    texte += (LIB_CBool(rapport[1]) ? QStringLiteral("Rapport global") : QStringLiteral("Rapport avec droits")) + fin;
    texte += QStringLiteral("Tache : ") + tache + fin;
    texte += QStringLiteral("Parametres : ") + demande.Parametres + fin;
    texte += QStringLiteral("Menus :") + fin;
    int16_t req = REQNULL;
    if (xLIB_OuvrirSQLParametres(req, QStringLiteral("SELECT PROJETDEV, CODEMENU FROM VORRAP15") + condition
                                          + QStringLiteral(" ORDER BY VORRAP15_P"),
                                 logiciel, false, SQL_LECTURE) == 0) {
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
            texte += QStringLiteral("  ") + LIB_Champ(req, 0).trimmed() + u' ' + LIB_Champ(req, 1).trimmed() + fin;
        LIB_FermerSQL(req);
    }
    return texte;
}

} // namespace vorrap
