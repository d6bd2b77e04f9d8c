// Reading a table's definition from the stored data model, and the create and drop built on it.
#include "dictionary/modele.h"
#include "dictionary/nomscatalogue.h"

#include "core/aide.h"
#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/typeschamp.h"
#include "database/valeurs.h"
#include "database/versions.h"

#include <QRegularExpression>
#include <optional>

namespace vora {

namespace {

constexpr int16_t kNbIndexMax = 101;

bool tableFlexible(const QString& table)
{
    return listeNommeTable(xLIB_Reglage(QStringLiteral("ListeTablesFlexibles")), table);
}

// The stored statements on one line: CRs gone, LFs and runs of blanks as one blank.
QString nettoyer(const QString& requete)
{
    QString t = requete.trimmed();
    t.remove(u'\r');
    t.replace(u'\n', u' ');
    static const QRegularExpression blancs(QStringLiteral(" {2,}"));
    t.replace(blancs, QStringLiteral(" "));
    return t.trimmed();
}

// The segment list of an index statement for the embedded engine's WITH INDEX clause.
QString segments(QString index)
{
    if (index.contains(QStringLiteral(" UNIQUE "), Qt::CaseInsensitive)) {
        index.replace(u',', QStringLiteral(" UNIQUE,"));
        index.replace(u')', QStringLiteral(" UNIQUE)"));
    }
    const qsizetype debut = index.indexOf(u'(');
    if (debut < 0)
        return QString();
    const qsizetype fin = index.indexOf(u')', debut + 1);
    QString liste = index.mid(debut + 1, fin < 0 ? -1 : fin - debut - 1);
    liste.replace(u',', QStringLiteral(" SEG,"));
    return liste;
}

// An index as a statement or a WITH INDEX clause makes it.
struct IndexLu {
    QStringList champs;   // in capitals
    bool unique = false;
    bool operator==(const IndexLu&) const = default;
};

struct InstructionIndex {
    QString nom, table;
    IndexLu index;
};

bool nomSimple(const QString& nom)
{
    static const QRegularExpression forme(QStringLiteral("^[A-Za-z0-9_$]+$"));
    return forme.match(nom).hasMatch();
}

QStringList mots(const QString& texte)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    return texte.split(blancs, Qt::SkipEmptyParts);
}

// "CREATE [UNIQUE] INDEX <name> ON <table> (<field> [options], ...) [options]", keywords in any
// case; nothing for another text.
std::optional<InstructionIndex> lireInstructionIndex(const QString& instruction)
{
    static const QRegularExpression forme(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\S+)\\s+ON\\s+(\\S+?)\\s*\\(([^()]*)\\)[^()]*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forme.match(instruction);
    if (!m.hasMatch() || !nomSimple(m.captured(2)) || !nomSimple(m.captured(3)))
        return std::nullopt;
    InstructionIndex lu{m.captured(2), m.captured(3), {{}, !m.captured(1).isEmpty()}};
    for (const QString& segment : m.captured(4).split(u',')) {
        const QStringList champ = mots(segment);
        if (champ.isEmpty() || !nomSimple(champ.first()))
            return std::nullopt;
        lu.index.champs << champ.first().toUpper();
    }
    return lu;
}

// The indexes of a WITH INDEX segment list: a segment without SEG ends its index, which is
// unique when one of its segments says so (as the engine reads it).
QList<IndexLu> lireClause(const QString& liste)
{
    QList<IndexLu> indexes;
    bool suite = false;
    for (const QString& segment : liste.split(u',')) {
        if (!suite)
            indexes.append(IndexLu());
        const QStringList m = mots(segment);
        indexes.last().champs << (m.isEmpty() ? QString() : m.first().toUpper());
        suite = false;
        for (const QString& option : m.mid(1)) {
            indexes.last().unique |= option.compare(QStringLiteral("UNIQUE"), Qt::CaseInsensitive) == 0;
            suite |= option.compare(QStringLiteral("SEG"), Qt::CaseInsensitive) == 0;
        }
    }
    return indexes;
}

// 0 when every index statement makes an index of the table that its part of the WITH INDEX
// clause makes too, the first one <table>_P; else the refusal's status, and `detail` names the
// model and what is at fault. Checked on either engine: one stored model serves both.
int16_t verifierIndex(const QString& table, const QStringList& instructions, const QString& modele, QString& detail)
{
    for (const QString& instruction : instructions) {
        const std::optional<InstructionIndex> lu = lireInstructionIndex(instruction);
        const QList<IndexLu> clause = lireClause(segments(instruction));
        if (!lu || lu->table.compare(table, Qt::CaseInsensitive) != 0 || clause != QList<IndexLu>{lu->index}) {
            detail = modele + QStringLiteral(" : ") + (instruction.isEmpty() ? QStringLiteral("instruction vide") : instruction);
            return kStatutIndexModele;
        }
    }
    const QString cle = table + QStringLiteral("_P");
    if (instructions.isEmpty() || lireInstructionIndex(instructions.first())->nom.compare(cle, Qt::CaseInsensitive) != 0) {
        detail = modele + QStringLiteral(" : ") + cle;
        return kStatutPasDIndexPrimaire;
    }
    return 0;
}

// "DIC 1.2 révision 3".
QString texteVersion(const QString& module, const QString& majeure, const QString& mineure, const QString& revision)
{
    const auto entier = [](const QString& t) { return QString::number(t.toInt()); };
    return module + u' ' + entier(majeure) + u'.' + entier(mineure) + u' ' + EntLib(3550) + u' ' + entier(revision);
}

// The flexible columns of the table closing its definition; the status of the reading.
int16_t colonnesFlexibles(const QString& table, const QString& requete, DefinitionModele& d, const OptionsModele& o,
                          QString& colonnes)
{
    int16_t reqFlx = REQNULL;
    int16_t reqTable = REQNULL;
    int16_t statut = LIB_OuvrirSQL(reqFlx,
                                   QStringLiteral("SELECT * FROM VORFLX01 WHERE NOMTABLEBD = '") + table
                                       + QStringLiteral("' AND LANGUE = 'FRA' ORDER BY VORFLX01_P"),
                                   true, SQL_LECTURE);
    if (statut == 0)
        statut = LIB_OuvrirSQL(reqTable,
                               QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + table
                                   + QStringLiteral("_P"),
                               true, SQL_LECTURE);
    if (statut != 0) {
        LIB_FermerSQL(reqFlx);
        return statut;
    }
    const int16_t nbChamps = LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("NBCHAMPS")));
    int16_t extra = nbChamps;
    int16_t compte = 0;
    int16_t lu = LIB_LireSQL(reqFlx, SQL_PREMIER);
    for (; lu == 0; lu = LIB_LireSQL(reqFlx, SQL_SUIVANT)) {
        ++compte;
        const QString nom = LIB_Champ(reqFlx, QStringLiteral("NOMCHAMPBD")).trimmed();
        int16_t type = 0, longueur = 0, decimales = 0;
        if (!xConvertirTypeChampLogiqueEnPhysique(LIB_Champ(reqFlx, QStringLiteral("TYPECHAMP")).trimmed(),
                                                  LIB_CInt(LIB_Champ(reqFlx, QStringLiteral("LONGUEUR"))),
                                                  LIB_CInt(LIB_Champ(reqFlx, QStringLiteral("NBDECIMAL"))), type, longueur,
                                                  decimales)) {
            statut = kStatutTypeNonSupporte;
            break;
        }
        if (!o.Validation) {
            bool present = false;
            for (int16_t i = 0; i < nbChamps && !present; ++i) {
                present = memeNomCatalogue(LIB_InfoReq(reqTable, QStringLiteral("NOM"), i).toString(), nom)
                          && LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("TYPE"), i)) == type
                          && LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("LONGUEUR"), i)) <= longueur
                          && LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("DECPOS"), i)) <= decimales;
            }
            if (!present)
                d.DetailStatut += u' ' + nom;
        }
        colonnes += QStringLiteral(" , ") + nom + u' ' + xTypeChampSQL(type, longueur, decimales);
    }
    if (statut == 0 && lu != 9)
        statut = lu;
    if (statut == 0) {
        for (int16_t i = 0; i < nbChamps; ++i) {
            if (requeteNommeChamp(requete, LIB_InfoReq(reqTable, QStringLiteral("NOM"), i).toString()))
                --extra;
        }
    }
    LIB_FermerSQL(reqFlx);
    LIB_FermerSQL(reqTable);
    if (statut != 0)
        return statut;
    if (!d.DetailStatut.isEmpty())
        return kStatutIncoherenceFlexible;
    if (compte != extra) {
        d.DetailStatut = QStringLiteral("Nb. champs VORFLX01 : ") + QString::number(compte) + QStringLiteral(", ") + table
                         + QStringLiteral(" : ") + QString::number(extra);
        return kStatutIncoherenceFlexible;
    }
    return 0;
}

} // namespace

bool xNomTableValide(const QString& table)
{
    static const QRegularExpression nom(QStringLiteral("^[A-Za-z0-9_]+$"));
    return nom.match(table).hasMatch();
}

int16_t xLireDefinitionTable(const QString& table, DefinitionModele& d, const OptionsModele& o)
{
    d.DefinitionTable.clear();
    d.IndexTable.clear();
    if (!xNomTableValide(table))
        return kStatutNomInvalide;
    QString sousCode;
    const QString module = xLIB_CodeModule(table, sousCode);
    QString majeure, mineure, revision;
    xLIB_LireVersionBD(module, majeure, mineure, revision, true);
    d.TexteVersion = texteVersion(module, majeure, mineure, revision);
    return xLireModele(module, table, majeure, mineure, revision, d, o);
}

int16_t xLireModele(const QString& module, const QString& table, const QString& majeure, const QString& mineure,
                    const QString& revision, DefinitionModele& d, const OptionsModele& o)
{
    d.DefinitionTable.clear();
    d.IndexTable.clear();
    if (!xNomTableValide(table) || !xNomTableValide(module))
        return kStatutNomInvalide;
    const bool flexible = tableFlexible(table);
    int16_t req = REQNULL;
    const QString sql = QStringLiteral("SELECT * FROM VORSYS01 WHERE LOGICIEL = '") + module
                        + QStringLiteral("' AND NOMTABLEBD = '") + table + QStringLiteral("' AND VERMAJEUR = '")
                        + LIB_DoublerApostrophe(majeure) + QStringLiteral("' AND VERMINEUR = '")
                        + LIB_DoublerApostrophe(mineure) + QStringLiteral("' AND VERREVISION = '")
                        + LIB_DoublerApostrophe(revision) + QStringLiteral("' ORDER BY VORSYS01_P");
    if (LIB_OuvrirSQL(req, sql, true, SQL_LECTURE) != 0)
        return kStatutNonDefini;
    int16_t statut = kStatutNonDefini;
    QString clauseIndex;
    if (LIB_LireSQL(req, SQL_PREMIER) == 0) {
        const QString requete = nettoyer(LIB_Champ(req, QStringLiteral("REQUETE")));
        QStringList items(requete.count(u';') + 1);
        items.resize(LIB_ExtraireValeur(requete, items, QStringLiteral(";")));
        if (!items.isEmpty() && items.size() - 1 <= kNbIndexMax) {
            d.DefinitionTable = items[0];
            d.IndexTable = items.mid(1);
            statut = verifierIndex(table, d.IndexTable,
                                   QStringLiteral("modèle ") + texteVersion(module, majeure, mineure, revision),
                                   d.DetailStatut);
            if (statut == 0 && xLIB_Moteur().indexAvecTable()) {
                QStringList listes;
                for (QString& index : d.IndexTable) {
                    const QString stocke = index;
                    if (!o.CheminMinAccen.isEmpty())
                        index.replace(QStringLiteral("MINACCEN.ALT"), o.CheminMinAccen);
                    listes << segments(stocke);
                }
                clauseIndex = listes.join(u',');
            }
            QString colonnes;
            if (statut == 0 && flexible)
                statut = colonnesFlexibles(table, requete, d, o, colonnes);
            if (statut == 0 && !colonnes.isEmpty()) {
                QString definition = d.DefinitionTable.trimmed() + u';';
                d.DefinitionTable = definition.replace(QStringLiteral(");"), colonnes + u')');
            }
            d.DefinitionTable.replace(QStringLiteral(" PAGESIZE 2560 "), QStringLiteral(" PAGESIZE 4096 "),
                                      Qt::CaseInsensitive);
        }
    }
    LIB_FermerSQL(req);
    if (statut != 0) {
        d.DefinitionTable.clear();
        d.IndexTable.clear();
    } else if (!clauseIndex.isEmpty()) {
        d.DefinitionTable += QStringLiteral(" WITH INDEX (") + clauseIndex + u')';
    }
    return statut;
}

bool xConvertirTypeChampLogiqueEnPhysique(const QString& type, int16_t longueur, int16_t decimales, int16_t& typeLib,
                                          int16_t& longueurPhys, int16_t& decimalesPhys)
{
    decimalesPhys = 0;
    if (type == QStringLiteral("01") || type == QStringLiteral("04")) {
        typeLib = 0;
        longueurPhys = longueur;
    } else if (type == QStringLiteral("02") || type == QStringLiteral("03")) {
        if (decimales != 0 || longueur > 9) {
            typeLib = 5;
            longueurPhys = static_cast<int16_t>((longueur + 2) / 2);
            decimalesPhys = decimales;
        } else {
            typeLib = 1;
            longueurPhys = longueur <= 2 ? 1 : longueur <= 4 ? 2 : 4;
        }
    } else if (type == QStringLiteral("05")) {
        typeLib = 7;
        longueurPhys = 1;
    } else if (type == QStringLiteral("06")) {
        typeLib = 3;
        longueurPhys = 4;
    } else if (type == QStringLiteral("07")) {
        typeLib = 4;
        longueurPhys = 4;
    } else if (type == QStringLiteral("08")) {
        typeLib = 13;
        longueurPhys = static_cast<int16_t>(longueur + 4);
    } else {
        LIB_Message(QStringLiteral("xConvertirTypeChampLogiqueEnPhysique : Type de champ invalide : ") + type, -2);
        LIB_Fin();
        return false;
    }
    return longueurPhys > 0;
}

QString xTypeChampSQL(int16_t type, int16_t longueur, int16_t decimales)
{
    QString t = xLIB_TypeChamp(type).toUpper();
    if (longueur > 0)
        t += u'(' + QString::number(longueur) + (decimales > 0 ? u',' + QString::number(decimales) : QString()) + u')';
    return t;
}

QString xInstructionNommerIndex(const QString& index, qsizetype numero)
{
    static const QRegularExpression entete(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+[A-Za-z0-9_$]+(?=\\s+ON\\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = entete.match(index);
    if (!m.hasMatch())
        return QString();
    return index.left(m.capturedEnd()) + QStringLiteral(" USING ") + QString::number(numero)
           + QStringLiteral(" IN DICTIONARY") + index.mid(m.capturedEnd());
}

QString xEnFaute(const QString& instruction, int16_t statut)
{
    return instruction + QStringLiteral("( Statut = ") + QString::number(statut) + QStringLiteral(" )");
}

int16_t xCreerTable(const QString& table, DefinitionModele& d)
{
    if (!xNomTableValide(table))
        return kStatutNomInvalide;
    LIB_ExecSQL(QStringLiteral("DROP TABLE ") + table, false, false, false);
    int16_t statut = LIB_ExecSQL(d.DefinitionTable, true, false, false);
    if (statut != 0) {
        d.DetailStatut = xEnFaute(d.DefinitionTable, statut);
        return statut;
    }
    const bool avecTable = d.DefinitionTable.contains(QStringLiteral(" WITH INDEX "));
    for (qsizetype i = 0; i < d.IndexTable.size(); ++i) {
        // The indexes made with the table are numbered in the order of their statements.
        const QString instruction = avecTable ? xInstructionNommerIndex(d.IndexTable[i], i) : d.IndexTable[i];
        statut = instruction.isEmpty() ? kStatutCreationIndex : LIB_ExecSQL(instruction, true, false, false);
        if (statut != 0) {
            d.DetailStatut = xEnFaute(d.IndexTable[i], statut);
            return statut;
        }
    }
    return 0;
}

int16_t xSupprimerTable(const QString& table)
{
    if (!xNomTableValide(table))
        return kStatutNomInvalide;
    return LIB_ExecSQL(QStringLiteral("DROP TABLE ") + table, false, false, false);
}

QString xFichierDonnees(const QString& definition)
{
    const QString using_ = QStringLiteral(" USING '");
    const qsizetype debut = definition.indexOf(using_, 0, Qt::CaseInsensitive);
    if (debut < 0)
        return QString();
    const qsizetype fin = definition.indexOf(u'\'', debut + using_.size());
    return fin < 0 ? QString() : definition.mid(debut + using_.size(), fin - debut - using_.size());
}

} // namespace vora
