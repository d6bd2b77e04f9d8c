// Tables described in code, made through the data layer on either engine.
#include "testharness/finance/constructeur.h"

#include "database/lecture.h"
#include "database/lignes.h"
#include "database/moteur.h"
#include "database/structure.h"

namespace vora::finance {

// Turns a table description into SQL, runs it and inserts the described rows. creerTables skips
// the tables already present and passes the others to creer, which makes the table and its
// indexes, has the engine keep its records, then adds the rows; the first status other than 0
// stops everything. requeteModele joins the statements from this same function, so the stored
// model cannot drift from what was run.
QStringList instructionsTable(const Table& t)
{
    QStringList colonnes;
    for (const Colonne& c : t.colonnes)
        colonnes << QString::fromLatin1(c.nom) + u' ' + QString::fromLatin1(c.type);
    QStringList instructions = {
        QStringLiteral("CREATE TABLE %1 USING '%1.MKD' (%2)").arg(t.nom, colonnes.join(QStringLiteral(", "))),
        QStringLiteral("CREATE UNIQUE INDEX %1_P ON %1 (%2)").arg(t.nom, t.cle),
    };
    for (const QString& index : t.index) {
        // Splits "QWDFAC01_A5 (DATEFACT, NOFACTCR)" into the index name and the column list with
        // its parentheses. Each entry must therefore contain a parenthesis.
        const qsizetype parenthese = index.indexOf(u'(');
        instructions << QStringLiteral("CREATE INDEX %1 ON %2 %3").arg(index.left(parenthese).trimmed(), t.nom,
                                                                       index.mid(parenthese));
    }
    return instructions;
}

QString requeteModele(const Table& t)
{
    return instructionsTable(t).join(QStringLiteral(";\r\n"));
}

namespace {

int16_t creer(const Table& t)
{
    // Shared with garderTable below, so the engine's own statements run with the same options as
    // these.
    const auto executer = [](const QString& sql) { return LIB_ExecSQL(sql, true, false, false); };
    for (const QString& sql : instructionsTable(t))
        if (const int16_t statut = executer(sql); statut != 0)
            return statut;
    // Made by the library, the table keeps its held records from the start, as a conversion's.
    if (const int16_t statut = xLIB_Moteur().garderTable(t.nom, executer); statut != 0)
        return statut;
    for (const QStringList& valeurs : t.lignes) {
        LigneSQL ligne;
        // Pairs names and values by position. value(i) gives an empty text when a row is shorter
        // than the column list, where an index would go out of range.
        for (qsizetype i = 0; i < t.colonnes.size(); ++i)
            ligne.append({QString::fromLatin1(t.colonnes[i].nom), valeurs.value(i)});
        if (const int16_t statut = xLIB_AjouterLigne(t.nom, ligne, QString(), true).statut(); statut != 0)
            return statut;
    }
    return 0;
}

} // namespace

int16_t creerTables(const QList<Table>& tables)
{
    for (const Table& t : tables) {
        if (LIB_ExisteDansDDF(t.nom))
            continue;
        // Returning at once leaves the tables made earlier in the list in place.
        if (const int16_t statut = creer(t); statut != 0)
            return statut;
    }
    return 0;
}

} // namespace vora::finance
