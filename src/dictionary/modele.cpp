// Reading a table's definition from the stored data model, and the create and drop built on it.
#include "dictionary/modele.h"
#include "dictionary/modelelu.h"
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
#include "database/essais.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/typeschamp.h"
#include "database/valeurs.h"
#include "database/versions.h"

#include <QRegularExpression>

#include <algorithm>

namespace vora {

namespace {

// The largest number of indexes a stored model may have: xLireModele takes a model of 101 and
// refuses one of 102 as not defined.
constexpr int16_t kNbIndexMax = 101;

// The tables open to flexible columns are named by a setting, so xLireModele completes a
// definition from VORFLX01 only for a table of that list.
bool tableFlexible(const QString& table)
{
    return listeNommeTable(xLIB_Reglage(QStringLiteral("ListeTablesFlexibles")), table);
}

// "DIC 1.2 révision 3".
QString texteVersion(const QString& module, const QString& majeure, const QString& mineure, const QString& revision)
{
    // Each part goes through a number, so leading zeros are lost ("03" gives 3) and a part that is
    // not a number shows as 0.
    const auto entier = [](const QString& t) { return QString::number(t.toInt()); };
    return module + u' ' + entier(majeure) + u'.' + entier(mineure) + u' ' + EntLib(3550) + u' ' + entier(revision);
}

// The flexible columns of the table closing its definition; the status of the reading. The
// table's fields that the model's columns (`modele`) do not name are its flexible fields.
int16_t colonnesFlexibles(const QString& table, const QStringList& modele, DefinitionModele& d, const OptionsModele& o,
                          QString& colonnes)
{
    // Two requests are compared: the rows of VORFLX01, which say what the flexible columns should
    // be, and the table itself, opened only for the description of its fields; none of its rows is
    // read here.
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
    // extra starts at the count of all the table's fields and loses one for each field the model
    // names, further down; what is left must equal compte, the rows read from VORFLX01.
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
        // A validation skips this search by field, but the count at the end still applies to it.
        // Otherwise the table must hold a field of the same name and physical type, no longer and
        // with no more decimals than the definition: a definition may widen a field (20 in the
        // table, 30 in VORFLX01) but not narrow it (20 against 10).
        if (!o.Validation) {
            bool present = false;
            for (int16_t i = 0; i < nbChamps && !present; ++i) {
                present = memeNomCatalogue(LIB_InfoReq(reqTable, QStringLiteral("NOM"), i).toString(), nom)
                          && LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("TYPE"), i)) == type
                          && LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("LONGUEUR"), i)) <= longueur
                          && LIB_CInt(LIB_InfoReq(reqTable, QStringLiteral("DECPOS"), i)) <= decimales;
            }
            // The search goes on after a missing field, so that the detail names all those that do
            // not fit and not just the first.
            if (!present)
                d.DetailStatut += u' ' + nom;
        }
        // The leading comma lets the text go straight after the model's last column, before the
        // closing bracket.
        colonnes += QStringLiteral(" , ") + nom + u' ' + xTypeChampSQL(type, longueur, decimales);
    }
    // Status 9 is the normal end of the rows; any other one that stopped the loop is a failed read
    // and must not pass for a short list. A type refused in the loop keeps its own status.
    if (statut == 0 && lu != 9)
        statut = lu;
    // With 12 fields in the table and 10 of them named by the model, extra falls to 2, and
    // VORFLX01 must have given 2 rows.
    if (statut == 0) {
        for (int16_t i = 0; i < nbChamps; ++i) {
            const QString nom = LIB_InfoReq(reqTable, QStringLiteral("NOM"), i).toString();
            if (std::any_of(modele.cbegin(), modele.cend(), [&](const QString& c) { return memeNomCatalogue(c, nom); }))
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

// Table and module names are put into statements by plain concatenation, so the methods here test
// them with this before they build any SQL. An empty name is refused.
bool xNomTableValide(const QString& table)
{
    static const QRegularExpression nom(QStringLiteral("^[A-Za-z0-9_]+$"));
    return nom.match(table).hasMatch();
}

// Reads the model at the version the database records for the table's module. TexteVersion is set
// before the model is read, so it is there to show even when that read fails.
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

// Takes the model's row for one module, table and version, parses it into d.Modele, adds the
// flexible columns, then builds the statements from it. On a failure the statements and the model
// are left empty and only DetailStatut may say more, so a caller must test the status before using
// d.
int16_t xLireModele(const QString& module, const QString& table, const QString& majeure, const QString& mineure,
                    const QString& revision, DefinitionModele& d, const OptionsModele& o)
{
    d.DefinitionTable.clear();
    d.IndexTable.clear();
    d.Modele = ModeleLu();
    if (!xNomTableValide(table) || !xNomTableValide(module))
        return kStatutNomInvalide;
    const bool flexible = tableFlexible(table);
    int16_t req = REQNULL;
    // The version parts have their apostrophes doubled because, unlike the module and the table,
    // they have not been through xNomTableValide.
    const QString sql = QStringLiteral("SELECT * FROM VORSYS01 WHERE LOGICIEL = '") + module
                        + QStringLiteral("' AND NOMTABLEBD = '") + table + QStringLiteral("' AND VERMAJEUR = '")
                        + LIB_DoublerApostrophe(majeure) + QStringLiteral("' AND VERMINEUR = '")
                        + LIB_DoublerApostrophe(mineure) + QStringLiteral("' AND VERREVISION = '")
                        + LIB_DoublerApostrophe(revision) + QStringLiteral("' ORDER BY VORSYS01_P");
    // A model that could not be read is no model missing: the read's own status says why.
    if (const int16_t ouverture = LIB_OuvrirSQL(req, sql, true, SQL_LECTURE); ouverture != 0)
        return ouverture;
    ModeleLu& m = d.Modele;
    const int16_t lecture = LIB_LireSQL(req, SQL_PREMIER);
    // No row (9) means that this version has no model for the table; another non-zero status is a
    // read error and is returned as it is.
    int16_t statut = lecture == 9 ? kStatutNonDefini : lecture;
    if (lecture == 0) {
        const QString texte = LIB_Champ(req, QStringLiteral("REQUETE"));
        QString enFaute;
        statut = xLireTexteModele(texte, table, m, enFaute);
        if (statut == kStatutIndexModele || statut == kStatutPasDIndexPrimaire)
            d.DetailStatut = QStringLiteral("modèle ") + texteVersion(module, majeure, mineure, revision) + QStringLiteral(" : ")
                             + enFaute;
        else if (statut == 0 && m.Index.size() > kNbIndexMax)
            statut = kStatutNonDefini;
        // A body "(CODE CHAR(3))" with the columns " , X DATE" becomes "(CODE CHAR(3) , X DATE)".
        // A body that does not end with a bracket is left without them.
        QString colonnes;
        if (statut == 0 && flexible)
            statut = colonnesFlexibles(table, m.Colonnes, d, o, colonnes);
        // The flexible columns close the column list of a definition that ends with it.
        if (statut == 0 && !colonnes.isEmpty() && m.Corps.endsWith(u')'))
            m.Corps.insert(m.Corps.size() - 1, colonnes);
        m.Corps.replace(QStringLiteral(" PAGESIZE 2560 "), QStringLiteral(" PAGESIZE 4096 "));
    }
    // Closed before the status is looked at, so that the failing paths below need no closing of
    // their own.
    LIB_FermerSQL(req);
    if (statut != 0) {
        d.DefinitionTable.clear();
        d.IndexTable.clear();
        m = ModeleLu();
        return statut;
    }
    // Some engines make the indexes within CREATE TABLE. The clause has to join the body before
    // the table's statement is built from m, and xCreerTable later recognises this case by the
    // words WITH INDEX in that statement.
    const bool avecTable = xLIB_Moteur().indexAvecTable();
    if (avecTable && !m.Index.isEmpty())
        m.Corps += QStringLiteral(" WITH INDEX (") + xClauseIndex(m) + u')';
    d.DefinitionTable = xInstructionTable(m, m.Table);
    // The order of IndexTable matters: xCreerTable uses the position of a statement as the number
    // of its index.
    for (const IndexModele& i : m.Index)
        d.IndexTable << xInstructionIndex(i, m.Table, avecTable ? o.CheminMinAccen : QString());
    return 0;
}

// Turns a logical type of the model into a physical type, length and decimals. False when the
// resulting length is not positive, as for type "01" with length 0, or when the type is unknown,
// after the message and LIB_Fin.
bool xConvertirTypeChampLogiqueEnPhysique(const QString& type, int16_t longueur, int16_t decimales, int16_t& typeLib,
                                          int16_t& longueurPhys, int16_t& decimalesPhys)
{
    decimalesPhys = 0;
    if (type == QStringLiteral("01") || type == QStringLiteral("04")) {
        typeLib = 0;
        longueurPhys = longueur;
    } else if (type == QStringLiteral("02") || type == QStringLiteral("03")) {
        // Up to 9 digits without decimals fit type 1, in 1, 2 or 4 bytes: 7 digits take 4. Beyond
        // that, or with decimals, the length is the digits plus 2, halved and rounded down: 10
        // digits give 6, and 5 digits with 2 decimals give 3.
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

// The length is the physical one from the conversion above. Decimals are written only along with a
// length: 6 and 2 give "(6,2)", 6 and 0 give "(6)", and a length of 0 leaves the bare type name.
QString xTypeChampSQL(int16_t type, int16_t longueur, int16_t decimales)
{
    QString t = xLIB_TypeChamp(type).toUpper();
    if (longueur > 0)
        t += u'(' + QString::number(longueur) + (decimales > 0 ? u',' + QString::number(decimales) : QString()) + u')';
    return t;
}

namespace {

// "CREATE [UNIQUE] INDEX " and the name of an index statement.
QRegularExpressionMatch enteteIndex(const QString& index)
{
    // The ON is only looked at, not taken, so the match ends right after the name and the rest of
    // the statement can be put back unchanged from there. A statement without a name, such as
    // "CREATE INDEX ON T (A)", does not match.
    static const QRegularExpression entete(
        QStringLiteral("^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+)([A-Za-z0-9_$]+)(?=\\s+ON\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return entete.match(index);
}

} // namespace

// Names an index that already exists in the file instead of building one: with number 0, "CREATE
// UNIQUE INDEX T_P ON T (A)" becomes "CREATE UNIQUE INDEX T_P USING 0 IN DICTIONARY ON T (A)". An
// empty `nom` keeps the statement's own name; the result is empty when no name can be read.
QString xInstructionNommerIndex(const QString& index, qsizetype numero, const QString& nom)
{
    const QRegularExpressionMatch m = enteteIndex(index);
    if (!m.hasMatch())
        return QString();
    return m.captured(1) + (nom.isEmpty() ? m.captured(2) : nom) + QStringLiteral(" USING ") + QString::number(numero)
           + QStringLiteral(" IN DICTIONARY") + index.mid(m.capturedEnd());
}

namespace {

// One index that WITH INDEX made, named by one statement.
struct Nommage {
    // Both the engine's number for the index and its position in IndexTable; xCreerTable uses it
    // to quote the stored statement when the naming fails.
    qsizetype numero;
    QString instruction;    // empty when the stored statement names no index
};

// The statements naming the indexes that WITH INDEX made (<table>_P, <table>_1 ... by number) as
// their stored statements do, in an order in which no name is asked while another of these
// indexes still holds it: a model may give the second index the name the engine gave the third
// (T_P, T_2, T_3). Indexes asking for each other's names in a ring go round through a name that
// none of them holds or asks for.
QList<Nommage> nommerIndex(const QString& table, const QStringList& index)
{
    const qsizetype n = index.size();
    // For each index, tenu is the name it holds at this point of the sequence and voulu the one
    // its stored statement asks for; restants are those that do not have their final name yet.
    QStringList tenu;
    QStringList voulu;
    QList<qsizetype> restants;
    for (qsizetype i = 0; i < n; ++i) {
        tenu << table + (i == 0 ? QStringLiteral("_P") : u'_' + QString::number(i));
        voulu << enteteIndex(index[i]).captured(2);
        restants << i;
    }
    // An index that already holds the name it wants does not block itself. Names are compared
    // without regard to case.
    const auto tenuParUnAutre = [&](qsizetype i) {
        return std::any_of(restants.cbegin(), restants.cend(), [&](qsizetype autre) {
            return autre != i && tenu[autre].compare(voulu[i], Qt::CaseInsensitive) == 0;
        });
    };
    QList<Nommage> nommages;
    while (!restants.isEmpty()) {
        // Takes the first index whose wanted name is free. For the wishes T_P, T_2, T_3 the order
        // is 0, 2, 1: index 2 must leave T_2 before index 1 can take it.
        const auto libre = std::find_if_not(restants.cbegin(), restants.cend(), tenuParUnAutre);
        if (libre != restants.cend()) {
            const qsizetype i = *libre;
            nommages.append({i, xInstructionNommerIndex(index[i], i)});
            // Giving the new name frees the old one, which may unblock an index passed over
            // before.
            tenu[i] = voulu[i];
            restants.erase(libre);
            continue;
        }
        // Nothing is free: take the wishes T_P, T_2, T_1, where 1 and 2 want each other's name.
        // Index 1 goes to T_3, index 2 takes T_1, then index 1 takes T_2.
        const qsizetype i = restants.first();
        QString detour;
        // The search starts at n because the engine's own names stop at n - 1. Wanted names are
        // avoided as well as held ones, or the detour would block another index.
        for (qsizetype k = n; detour.isEmpty() || tenu.contains(detour, Qt::CaseInsensitive)
                              || voulu.contains(detour, Qt::CaseInsensitive);
             ++k)
            detour = table + u'_' + QString::number(k);
        // The index stays in restants: it still needs a second statement for its final name.
        nommages.append({i, xInstructionNommerIndex(index[i], i, detour)});
        tenu[i] = detour;
    }
    return nommages;
}

} // namespace

QString xEnFaute(const QString& instruction, int16_t statut)
{
    return instruction + QStringLiteral("( Statut = ") + QString::number(statut) + QStringLiteral(" )");
}

// Makes the table anew from the statements of d, dropping one of the same name first. The first
// failing status ends the work, with the statement at fault in DetailStatut; what was made before
// it is not undone here.
int16_t xCreerTable(const QString& table, DefinitionModele& d)
{
    if (!xNomTableValide(table))
        return kStatutNomInvalide;
    if (LIB_ExisteDansDDF(table)) {
        // A table another program still holds is in use: nothing is made over it.
        const int16_t suppression = LIB_ExecSQL(QStringLiteral("DROP TABLE ") + table, false, false, false);
        // Only a busy table stops the work here; another failure of the drop is passed over and
        // the CREATE is still tried.
        if (xLIB_StatutOccupe(suppression)) {
            d.DetailStatut = table;
            return suppression;
        }
    }
    int16_t statut = LIB_ExecSQL(d.DefinitionTable, true, false, false);
    if (statut != 0) {
        d.DetailStatut = xEnFaute(d.DefinitionTable, statut);
        return statut;
    }
    // The indexes made with the table are numbered in the order of their statements, and then
    // named; the server makes each with its statement.
    QList<Nommage> nommages;
    if (d.DefinitionTable.contains(QStringLiteral(" WITH INDEX "))) {
        nommages = nommerIndex(table, d.IndexTable);
    } else {
        for (qsizetype i = 0; i < d.IndexTable.size(); ++i)
            nommages.append({i, d.IndexTable[i]});
    }
    for (const Nommage& n : nommages) {
        // An empty statement comes from nommerIndex when no name could be read; it is reported as
        // a failed index creation without going to the engine.
        statut = n.instruction.isEmpty() ? kStatutCreationIndex : LIB_ExecSQL(n.instruction, true, false, false);
        if (statut != 0) {
            // The stored statement is quoted, not the one that ran, which may be empty or carry a
            // detour name.
            d.DetailStatut = xEnFaute(d.IndexTable[n.numero], statut);
            return statut;
        }
    }
    // The table gets what keeps its held records while it is still only its maker's.
    return xLIB_Moteur().garderTable(table, [](const QString& sql) { return LIB_ExecSQL(sql, true, false, false); });
}

int16_t xSupprimerTable(const QString& table)
{
    if (!xNomTableValide(table))
        return kStatutNomInvalide;
    return LIB_ExecSQL(QStringLiteral("DROP TABLE ") + table, false, false, false);
}

// The file named in a CREATE TABLE: "CREATE TABLE T USING 'T.DAT' (...)" gives T.DAT. The quote is
// part of what is searched for, so an index's "USING 0" is not taken for a file. Empty when there
// is no such clause or its closing quote is missing.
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
