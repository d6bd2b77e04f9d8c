// Software versions and the engine's version.
#include "database/versions.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/masques.h"
#include "core/message.h"
#include "database/structure.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/lignes.h"
#include "database/moteur.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"

#include <QRegularExpression>

namespace vora {
namespace {

// Keeps software versions in one of two stores, chosen by the engine's tablesAvecFichier(): the
// file location of a dictionary entry, or a row of VORSYS02. Reading, writing, listing and naming
// the place all branch on that answer, so a change to one store's layout must be made in each of
// them. Reading and writing first map the code through codeReel, which keeps them on the same key.
// The engine's own version, at the end, uses neither store: it comes from the engine object, after
// a query where one is needed.
constexpr int16_t kTableExisteDeja = 59;
constexpr int kLongCode = 3;
constexpr int kChiffres = 4;
const QString kPrefixeEntree = QStringLiteral("yLOG");

// Both the readers and the writer pass through here; mapping on one side alone would record a
// version under a key that is not read.
QString codeReel(const QString& code)
{
    return code == QStringLiteral("LOG") ? ctx().PrefixeProduit : code;
}

// In this pattern "$" also matches before a final line break, so the caller tests the length of
// three as well.
bool codeValide(const QString& code)
{
    static const QRegularExpression forme(QStringLiteral("^[A-Za-z0-9]{3}$"));
    return forme.match(code).hasMatch();
}

// Going through the integer drops leading zeros: "02" from a location and "0002" from the table
// both become "2", so the two stores give the same form.
QString partie(const QString& texte)
{
    return QString::number(LIB_CInt(texte));
}

// The version kept as the file location of the software's own table:
// "V<code><major><minor><revision in 2 digits>".
void lireCatalogue(const QString& code, QString& majeure, QString& mineure, QString& revision)
{
    InfoTableDDF info;
    if (!xLIB_InfoTableCatalogue(kPrefixeEntree + code, info))
        return;
    const QString& loc = info.Chemin;
    // The location must carry the code itself, in the same case; otherwise the three texts stay as
    // the caller cleared them.
    if (loc.left(4) != QStringLiteral("V") + code)
        return;
    // Fixed positions: "VKZD5102" gives "5" at 4, "1" at 5 and "02" at 6, hence 5, 1 and 2.
    majeure = partie(loc.mid(4, 1));
    mineure = partie(loc.mid(5, 1));
    revision = partie(loc.mid(6, 2));
}

void lireTable(const QString& code, QString& majeure, QString& mineure, QString& revision)
{
    if (!LIB_ExisteDansDDF(QStringLiteral("VORSYS02")))
        return;
    // One row a code (unique key): no ORDER BY, whose index name the session's dictionary lacks
    // when the table was made after the database was opened.
    QStringList valeurs(3);
    // The code is bound as a parameter because reading, unlike writing, does not check its
    // characters. A status other than 0 returns before the texts are touched.
    if (xLIB_LireEnrParametres(QStringLiteral("SELECT VERMAJEUR, VERMINEUR, VERREVISION FROM VORSYS02 "
                                              "WHERE LOGICIEL = @Logiciel"),
                               {{QStringLiteral("Logiciel"), code}}, valeurs, SQL_PREMIER, false)
        != 0)
        return;
    majeure = partie(valeurs[0]);
    mineure = partie(valeurs[1]);
    revision = partie(valeurs[2]);
}

// Gives back the -1 itself, so that a check can show its message and leave in one statement.
int16_t refuser(const QString& argument)
{
    LIB_Message(QStringLiteral("xLIB_EcrireVersionBD ( ") + argument + u')', -1);
    return -1;
}

int16_t ecrireCatalogue(const QString& code, int16_t majeure, int16_t mineure, int16_t revision)
{
    const QString table = kPrefixeEntree + code;
    // The exact layout that lireCatalogue cuts by position: KZD, 5, 1, 2 gives "VKZD5102". The
    // revision is padded because two characters are read back.
    const QString loc = QStringLiteral("V") + code + QString::number(majeure) + QString::number(mineure)
                        + QString::number(revision).rightJustified(2, u'0');
    if (!LIB_ExisteDansDDF(table))
        return LIB_ExecSQL(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" USING '") + loc
                               + QStringLiteral("' (FILLER CHARACTER(5))"),
                           false, false, false);
    // The entry exists already, so its location alone is replaced; IN DICTIONARY limits the change
    // to the dictionary.
    return LIB_ExecSQL(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" IN DICTIONARY USING '") + loc + u'\'',
                       true, false, false);
}

int16_t ecrireTable(const QString& code, int16_t majeure, int16_t mineure, int16_t revision)
{
    int16_t statut = 0;
    // The first write creates the table, since lireTable takes a missing one as no version
    // recorded. Each step runs after a status of 0 from the one before.
    if (!LIB_ExisteDansDDF(QStringLiteral("VORSYS02"))) {
        statut = LIB_ExecSQL(QStringLiteral("CREATE TABLE VORSYS02 USING 'VORSYS02.FIC' (LOGICIEL CHARACTER(3), "
                                            "VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), VERREVISION CHARACTER(4)) "),
                             true, false, false);
        if (statut == 0)
            statut = LIB_ExecSQL(QStringLiteral("CREATE UNIQUE INDEX VORSYS02_P ON VORSYS02 (LOGICIEL ASC)"), true,
                                 false, false);
        // Made here, the table keeps its held records from the start, as a conversion's.
        if (statut == 0)
            statut = xLIB_Moteur().garderTable(QStringLiteral("VORSYS02"), [](const QString& sql) {
                return LIB_ExecSQL(sql, true, false, false);
            });
        if (statut != 0)
            return statut;
    }
    // The code was checked as three letters or digits: it may stand as a literal.
    statut = LIB_SupprimerENR(QStringLiteral("VORSYS02"), QStringLiteral("LOGICIEL = '") + code + u'\'', true);
    // The old row must be gone before the new one is added, as the unique index on LOGICIEL allows
    // one row a code.
    if (statut != 0)
        return statut;
    // Fills the CHARACTER(4) columns: 2 is stored as "0002", which partie turns back into "2".
    const auto chiffres = [](int16_t n) { return Remplir(n, QStringLiteral("0"), kChiffres); };
    LigneSQL ligne = {{QStringLiteral("LOGICIEL"), code},
                      {QStringLiteral("VERMAJEUR"), chiffres(majeure)},
                      {QStringLiteral("VERMINEUR"), chiffres(mineure)},
                      {QStringLiteral("VERREVISION"), chiffres(revision)}};
    return xLIB_AjouterLigne(QStringLiteral("VORSYS02"), ligne, QString(), true).statut();
}

} // namespace

// Applies the same mapping as the reading, so a message names the key that was really looked up.
QString xLIB_LieuVersionBD(const QString& code)
{
    const QString reel = codeReel(code);
    return xLIB_Moteur().tablesAvecFichier() ? QStringLiteral("FILE.DDF, ") + kPrefixeEntree + reel
                                              : QStringLiteral("VORSYS02, LOGICIEL = '") + reel + u'\'';
}

int16_t xLIB_LireVersionLogiciel(QString code, QString& majeure, QString& mineure, QString& revision, bool formater)
{
    // Cleared first because both readers can return early without writing, which would leave the
    // caller's former values in place.
    majeure.clear();
    mineure.clear();
    revision.clear();
    code = codeReel(code);
    if (xLIB_Moteur().tablesAvecFichier())
        lireCatalogue(code, majeure, mineure, revision);
    else
        lireTable(code, majeure, mineure, revision);
    if (formater) {
        // Empty texts are converted too, so a caller that must tell an absent version from a
        // recorded one reads without `formater`.
        for (QString* t : {&majeure, &mineure, &revision})
            *t = Remplir(LIB_CInt(*t), QStringLiteral("0"), kChiffres);
    }
    return 0;
}

void xLIB_LireVersionBD(const QString& code, QString& majeure, QString& mineure, QString& revision, bool formater)
{
    xLIB_LireVersionLogiciel(code, majeure, mineure, revision, formater);
}

int16_t xLIB_EcrireVersionBD(const QString& logiciel, int16_t majeure, int16_t mineure, int16_t revision)
{
    // "LOG" is recorded where its readers look for it: under the product's own code.
    const QString code = codeReel(logiciel);
    // Only letters and digits: the code becomes part of a table name and a file location.
    if (code.size() != kLongCode || !codeValide(code))
        return refuser(QStringLiteral("Logiciel = '") + logiciel + u'\'');
    // A part that does not fit its digit would be read back as another version.
    if (majeure >= 10 || majeure < 0)
        return refuser(QStringLiteral("VersionMajeur = ") + QString::number(majeure));
    // For example 1.12.2 would be located as "VKZD11202" and read back as 1.1.20. The limit holds
    // for the table store as well.
    if (mineure >= 10 || mineure < 0)
        return refuser(QStringLiteral("VersionMineure = ") + QString::number(mineure));
    const bool catalogue = xLIB_Moteur().tablesAvecFichier();
    // Only the location has a two-character revision: 100 would be read back as 10. The table's
    // column has four.
    if (catalogue && (revision < 0 || revision > 99))
        return refuser(QStringLiteral("Revision = ") + QString::number(revision));
    const int16_t statut = catalogue ? ecrireCatalogue(code, majeure, mineure, revision)
                                     : ecrireTable(code, majeure, mineure, revision);
    // Status 59 is left out of the message but still returned. A failure of the table store is
    // returned without a message from here.
    if (catalogue && statut > 0 && statut != kTableExisteDeja)
        LIB_Message(EntLib(1014) + u' ' + QString::number(statut), 6);
    return statut;
}

int16_t LIB_EcrireVersionBD(const QString& code, int16_t majeure, int16_t mineure, int16_t revision)
{
    return xLIB_EcrireVersionBD(code, majeure, mineure, revision);
}

int16_t LIB_LireListeLogiciels(QStringList& logiciels)
{
    const MoteurBD& moteur = xLIB_Moteur();
    const bool catalogue = moteur.tablesAvecFichier();
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, catalogue ? moteur.requeteNomsTables(kPrefixeEntree) : QStringLiteral("SELECT LOGICIEL FROM VORSYS02"),
                      true)
        != 0)
        return 0;
    int16_t n = 0;
    // The size is tested before the read, so a full list stops without fetching another row, and
    // an empty list reads none. Both ways out of the loop reach the closing below.
    for (int16_t op = SQL_PREMIER; n < logiciels.size() && LIB_LireSQL(req, op) == 0; op = SQL_SUIVANT) {
        const QString valeur = LIB_Champ(req, 0);
        // A dictionary name such as "yLOGKZD" loses its four-character prefix and gives "KZD"; a
        // table row already starts with the code.
        logiciels[n++] = catalogue ? valeur.mid(kPrefixeEntree.size(), kLongCode) : valeur.left(kLongCode);
    }
    LIB_FermerSQL(req);
    return n;
}

bool xLIB_EntreeVersions(const QString& table)
{
    const QString nom = table.trimmed();
    // The dictionary has one entry a software, so the prefix is enough here; the table store has a
    // single name, compared whole.
    if (xLIB_Moteur().tablesAvecFichier())
        return nom.startsWith(kPrefixeEntree, Qt::CaseInsensitive);
    return nom.compare(QStringLiteral("VORSYS02"), Qt::CaseInsensitive) == 0;
}

QString xLIB_VersionMoteur(QString& type)
{
    type.clear();
    // Tested before the engine is asked for anything, as its version has a meaning only with a
    // database open.
    if (donnees().NbBD == 0)
        return {};
    MoteurBD& moteur = xLIB_Moteur();
    // An engine that answers through a query gets its row first.
    QString reponse;
    // An empty query means that the engine needs none: versionMoteur is then called with an empty
    // answer. A failed read returns before it, with `type` still cleared.
    if (const QString requete = moteur.requeteVersion(); !requete.isEmpty()) {
        QStringList valeurs(1);
        if (LIB_LireEnrSQL(requete, valeurs, SQL_PREMIER) != 0)
            return {};
        reponse = valeurs[0];
    }
    return moteur.versionMoteur(reponse, type);
}

} // namespace vora
