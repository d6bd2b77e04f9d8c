// Structure and meaning of the current database's tables and fields: catalogue (through the
// database's driver), index and description queries.
#include "database/structure.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/reglages.h"
#include "database/moteur.h"
#include "database/requeteinterne.h"
#include "database/suspension.h"
#include "database/typeschamp.h"
#include "database/valeurs.h"

namespace vora {
namespace {

// Answers questions about tables, fields and indexes from three sources: catalogue queries worded
// by the engine's driver, the index dictionary held with the current database, and description
// rows. Existence checks find the table first and pass its identifier on to the field lookup.
// Labels and masks come through the database's one prepared description request, which is given
// new values and read again at each lookup, or from VORFLX01 for non-key fields of flexible
// tables. Results are copied into the caller's structure, so none of them depends on the shared
// request afterwards.
constexpr int kLongNomIndex = 12;

// Whether the flexible-table setting names the table.
bool tableFlexible(const QString& table)
{
    // The star closes the name, so a table whose name merely begins a listed one is not matched:
    // with "ABCD*" in the setting, "ABC" is not found.
    return xLIB_Reglage(QStringLiteral("ListeTablesFlexibles")).contains(table + u'*', Qt::CaseInsensitive);
}

// A name looked up in the description table: after a table prefix, before a sort word.
QString nomRecherche(const QString& nom)
{
    // The prefix goes first, then what follows the blank: "T.NOM DESC" becomes "NOM DESC", then
    // "NOM".
    QString n = nom;
    const qsizetype point = n.indexOf(u'.');
    if (point >= 0)
        n = n.mid(point + 1);
    // A blank in first place would leave an empty name, so the name must arrive without leading
    // blanks.
    const qsizetype blanc = n.indexOf(u' ');
    if (blanc >= 0)
        n = n.left(blanc);
    return n;
}

} // namespace

bool xLIB_InfoTableCatalogue(const QString& table, InfoTableDDF& info)
{
    // The driver gives the query text together with the columns to read, in a fixed order: the
    // identifier first, then the file.
    const RequeteCatalogue q = xLIB_Moteur().catalogueTable();
    // The name as the user wrote it, blanks and line ends around it left out.
    RequeteInterne req(q.Texte, {{QStringLiteral("Nom"), table.trimmed()}});
    // Any status but 0 counts as not found, whether the table is missing or the read failed;
    // `info` is then left as it was.
    if (req.lire() != 0)
        return false;
    info.IdTable = LIB_CLng(req.champ(q.Colonnes.value(0)));
    // A driver without a file column leaves this entry empty or out of the list; value() answers
    // both with an empty value, and Chemin keeps its content.
    if (!q.Colonnes.value(1).isEmpty())
        info.Chemin = req.champ(q.Colonnes.value(1));
    return true;
}

bool LIB_InfoTable(const QString& table, InfoTableDDF& info, bool descriptionSeulement)
{
    // Cleared first because the steps below fill in just what they find; labels of an earlier
    // table would otherwise remain.
    info = InfoTableDDF();
    bool trouve = true;
    if (!descriptionSeulement)
        trouve = xLIB_InfoTableCatalogue(table, info);
    DescChamp desc;
    const QString abreviation = xLIB_InitDescChamp(REQNULL, 0, desc, table, false);
    // Without a row, xLIB_InitDescChamp returns the name it looked up, so its answer is an
    // abbreviation only when Trouve is set.
    if (desc.Trouve) {
        info.Abreviation = abreviation;
        info.Description = desc.Description;
    }
    return trouve;
}

bool xLIB_InfoChampDDF(int32_t idTable, const QString& champ, InfoChampDDF& info)
{
    // Holds VerifierOrderBy at false while the query runs. The object needs its name: an unnamed
    // temporary would end with its own statement, before the read.
    const ValeurTemporaire orderBy(donnees().VerifierOrderBy, false);
    const MoteurBD& moteur = xLIB_Moteur();
    const RequeteCatalogue q = moteur.catalogueChamp(idTable);
    RequeteInterne req(q.Texte, {{QStringLiteral("Nom"), champ}});
    if (req.lire() != 0)
        return false;
    info.IdChamp = LIB_CLng(req.champ(q.Colonnes.value(0)));
    // Read ahead of the type because typeCatalogue needs the size as well as the raw type code.
    info.Taille = LIB_CInt(req.champ(q.Colonnes.value(2)));
    info.Type = moteur.typeCatalogue(LIB_CInt(req.champ(q.Colonnes.value(1))), info.Taille);
    info.NbDecimales = LIB_CInt(req.champ(q.Colonnes.value(3)));
    return true;
}

bool LIB_ExisteDansDDF(const QString& table, const QString& champ, const QString& index)
{
    const ValeurTemporaire orderBy(donnees().VerifierOrderBy, false);
    InfoTableDDF info;
    if (!xLIB_InfoTableCatalogue(table, info))
        return false;
    // A given field settles the answer, so an index passed along with it is not examined.
    if (!champ.isEmpty()) {
        InfoChampDDF infoChamp;
        return xLIB_InfoChampDDF(info.IdTable, champ, infoChamp);
    }
    // The index is searched by its exact name in the whole dictionary; the table's identifier
    // takes no part. An index without fields counts as absent.
    if (!index.isEmpty())
        return !LIB_ChampsIndex(index).isEmpty();
    return true;
}

QString LIB_InfoChamp(const QString& champ, InfoChampDesc& info, const QString& nomTableBD)
{
    info = InfoChampDesc();
    // Table and field names are case-blind; the tables hold the table's name in capitals.
    const QString table = nomTableBD.trimmed().toUpper();
    // Key fields, listed by the index named after the table with "_P", keep their ordinary
    // description. Separators are put around both the list and the field so that whole names are
    // compared: the list "AB, C" becomes ", AB, C,", where ", C," is found and ", B," is not.
    const bool flexible = !table.isEmpty() && tableFlexible(table)
                          && !(QStringLiteral(", ") + LIB_ChampsIndex(table + QStringLiteral("_P")) + u',')
                                  .contains(QStringLiteral(", ") + champ.trimmed() + u',', Qt::CaseInsensitive);
    if (flexible) {
        RequeteInterne req(QStringLiteral("SELECT ABREVIATION, DESCRIPTION, TYPECHAMP FROM VORFLX01 "
                                          "WHERE NOMTABLEBD = @NomTable AND NOMCHAMPBD = @NomChamp AND LANGUE = @Langue"),
                           {{QStringLiteral("NomTable"), table},
                            {QStringLiteral("NomChamp"), champ},
                            {QStringLiteral("Langue"), ctx().LangueUsager}});
        // Without a row the labels stay empty and the answer is empty; there is no second attempt
        // in the ordinary descriptions.
        if (req.lire() == 0) {
            info.Abreviation = req.champ(0);
            info.Description = req.champ(1);
            if (req.champ(2) == u"04") {
                info.NomTableValidation = QStringLiteral("VORFLX02");
                info.NomCodeValidation = table;
            }
        }
        return info.Abreviation;
    }
    DescChamp desc;
    const QString abreviation = xLIB_InitDescChamp(REQNULL, 0, desc, champ);
    if (desc.Trouve) {
        info.CodeMasque = desc.NomMasque;
        info.Masque = desc.Masque;
        info.Abreviation = abreviation;
        info.Description = desc.Description;
        info.NomTableValidation = desc.TableCode;
        info.NomCodeValidation = desc.NomListe;
    }
    return info.Abreviation;
}

QString xLIB_ChercherIndex(const QString& texte, bool champs)
{
    const BaseDonnees& bd = xLIB_BD();
    // An empty text must stop here, because it is contained in any name and would list all the
    // indexes.
    if (bd.NbIndex == 0 || texte.isEmpty())
        return QString();
    // Whole slots only: a text found across two names, or inside another index's name, must
    // not answer for that index.
    if (champs)
        return bd.champsIndex(bd.chercherIndex(texte));
    QStringList noms;
    for (int16_t n = 0; n < bd.NbIndex; ++n) {
        // Names sit end to end in slots of 12 characters, so index 2 occupies characters 24 to 35.
        // The comparison respects case.
        if (QStringView(bd.NomIndex).mid(n * kLongNomIndex, kLongNomIndex).contains(texte))
            noms << bd.nomIndex(n);
    }
    return noms.join(QStringLiteral(", "));
}

QString LIB_NomsIndex(const QString& texte)
{
    return xLIB_ChercherIndex(texte, false);
}

QString LIB_ChampsIndex(const QString& nomIndex)
{
    return xLIB_ChercherIndex(nomIndex, true);
}

QString xLIB_InitDescChamp(int16_t noRequete, int16_t noChamp, DescChamp& desc, const QString& nom, bool champ)
{
    QString cherche = nom;
    // A real request number takes precedence over `nom`, which is then ignored.
    if (noRequete != REQNULL) {
        const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
        // A negative LongNom means that the whole name is used; otherwise it gives the number of
        // leading characters to keep.
        cherche = c.LongNom >= 0 ? c.Nom.left(c.LongNom) : c.Nom;
    }
    cherche = nomRecherche(cherche);
    // Cleared before the first early return, so a failed lookup cannot leave an older Trouve or
    // mask behind.
    desc = DescChamp();
    const int16_t req = xLIB_BD().ReqDescChamp;
    if (req == REQNULL)
        return cherche;
    if (xLIB_SubstParametres(req, {{QStringLiteral("Champ"), champ ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
                                   {QStringLiteral("NomChamp"), cherche}})
        >= 1)
        return cherche;
    if (LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true) != 0)
        return cherche;
    const auto valeur = [req](const char* colonne) { return LIB_Champ(req, QString::fromLatin1(colonne)).trimmed(); };
    const QString abreviation = valeur("ABREVIATION");
    desc.Description = valeur("DESCRIPTION");
    desc.TableCode = valeur("NOMTABLEBD");
    desc.NomListe = valeur("NOMTABLE");
    desc.Masque = valeur("MASQUE");
    desc.MasqueAffichage = desc.Masque;
    // With MASQUEVAR set, the MASQUE column holds a mask's name, not the mask. The name is saved
    // in NomMasque before Masque is overwritten with the real pattern.
    if (LIB_CBool(valeur("MASQUEVAR"))) {
        desc.NomMasque = desc.Masque;
        const MasqueNomme m = LIB_Masque(desc.NomMasque);
        desc.Masque = m.Masque;
        desc.MasqueAffichage = m.FormatEspace;
    }
    // Set last, so each early return above leaves it false.
    desc.Trouve = true;
    return abreviation;
}

bool xLIB_IdentifiantsConnus(const QString& routine, const QString& table, const QStringList& champs)
{
    const ValeurTemporaire orderBy(donnees().VerifierOrderBy, false);
    // Returns false after showing the message, so that a check can report and leave in one
    // statement.
    const auto refuser = [&routine](const QString& nom) {
        LIB_Message(routine + QStringLiteral(" : ") + nom + QStringLiteral(" inexistant"), -2);
        return false;
    };
    InfoTableDDF info;
    if (!xLIB_InfoTableCatalogue(table, info))
        return refuser(table);
    for (const QString& champ : champs) {
        // Without a dot indexOf gives -1, and adding 1 keeps the name from position 0; "T.NOM" has
        // its dot at 1 and is read from 2, giving "NOM".
        const QString nom = champ.mid(champ.indexOf(u'.') + 1);
        InfoChampDDF infoChamp;
        if (!xLIB_InfoChampDDF(info.IdTable, nom, infoChamp))
            return refuser(table + u'.' + nom);
    }
    // An empty field list comes straight here, so the table alone has been checked.
    return true;
}

} // namespace vora
