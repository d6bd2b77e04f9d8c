// The test installation's settings of the main test form.
#include "testharness/testlib/reglagestestlib.h"

#include "core/reglages.h"

#include <QDir>
#include <QStandardPaths>

namespace vora::testlib {

namespace {

QString reglage(const char* cle)
{
    return xLIB_Reglage(QString::fromLatin1(cle)).trimmed();
}

QString documents()
{
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty())
        d = QDir::homePath();
    return d.endsWith(u'/') ? d : d + u'/';
}

} // namespace

QStringList listeBD()
{
    QStringList liste;
    for (const QString& e : reglage("TestLib.ListeBD").split(u'|', Qt::SkipEmptyParts)) {
        if (!e.trimmed().isEmpty())
            liste << e.trimmed();
    }
    if (liste.isEmpty())
        liste << documents() + QStringLiteral("VORA/BD/");
    return liste;
}

QString fichierConversion()
{
    const QString f = reglage("TestLib.FichierConversion");
    return f.isEmpty() ? documents() + QStringLiteral("Conversion.Txt") : f;
}

QString repertoireVersions() { return reglage("TestLib.RepertoireVersions"); }
QString codeOrganisme() { return reglage("TestLib.CodeOrganisme"); }

QString emplacementLock(bool serveur)
{
    return serveur ? reglage("TestLib.Lock.Serveur") : reglage("TestLib.Lock.Pervasive");
}

QString emplacementLockAvec(bool serveur)
{
    return serveur ? reglage("TestLib.LockAvec.Serveur") : reglage("TestLib.LockAvec.Pervasive");
}

QString repertoireFinance() { return reglage("RepertoireDonneesFinance"); }
QString repertoireFileAttente() { return reglage("TestLib.FileAttente.Repertoire"); }
QString nomUsager2() { return reglage("TestLib.Usager2.Nom"); }
QString prenomUsager2() { return reglage("TestLib.Usager2.Prenom"); }

QString serveurADO() { return reglage("TestLib.ADO.Serveur"); }
QString catalogueADO() { return reglage("TestLib.ADO.Catalogue"); }
QString usagerMaster()
{
    const QString u = reglage("TestLib.ADO.UsagerMaster");
    return u.isEmpty() ? QStringLiteral("Master") : u;
}

QString motDePasseMaster() { return xLIB_Reglage(QStringLiteral("TestLib.ADO.MotDePasseMaster")); }
QString emplacementADO() { return reglage("TestLib.ADO.Emplacement"); }

} // namespace vora::testlib
