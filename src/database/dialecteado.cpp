// What the server engine's SQL and catalogue are: its dictionary's queries, its dialect's
// conversions, its names and texts.
#include "database/moteurado.h"

#include "core/textes.h"
#include "database/analyse.h"
#include "database/typeschamp.h"
#include "database/valeursado.h"

namespace vora {

QString MoteurADO::dateVide() const
{
    return kDateVideServeur;
}

// Zero, the success status, is returned without translation; other results become the layer's own
// status through xLIB_StatutSqlServer.
int16_t MoteurADO::statutNormalise(int32_t resultat) const
{
    return resultat == 0 ? 0 : xLIB_StatutSqlServer(resultat, this);
}

QString MoteurADO::heureSQL(const QString& heure) const
{
    // Padding goes on the right before the cut, so the result has exactly 8 characters: "1230"
    // gives "12300000", an empty time gives "00000000", and anything past the eighth character is
    // dropped.
    return (heure + QStringLiteral("00000000")).left(8);
}

RequeteCatalogue MoteurADO::catalogueTable() const
{
    // The catalogue names a table in capitals, however the user writes it (the server folds
    // an unquoted name).
    return {QStringLiteral("SELECT NAME,ID FROM SYSOBJECTS WHERE NAME = UPPER(@Nom)"), {QStringLiteral("ID"), QString()}};
}

RequeteCatalogue MoteurADO::catalogueChamp(int32_t idTable) const
{
    // The table number is an integer and is written into the text; the name stays the parameter
    // @Nom, folded to capitals as in the table query.
    return {QStringLiteral("SELECT * FROM SYSCOLUMNS WHERE ID = ") + QString::number(idTable)
                + QStringLiteral(" AND NAME = UPPER(@Nom)"),
            {QStringLiteral("ID"), QStringLiteral("XTYPE"), QStringLiteral("LENGTH"), QStringLiteral("SCALE")}};
}

// Gives the version number as the result and the full description in `type`. A first line "Serveur
// - 8.00.194 (X86)" returns "8.00.194".
QString MoteurADO::versionMoteur(const QString& reponse, QString& type) const
{
    const QString texte = reponse.section(u'\n', 0, 0);
    type = texte + QStringLiteral(", MDAC ") + connexion_->Version();
    const qsizetype tiret = texte.indexOf(u'-');
    // Without a dash the version is empty, but `type` has already been filled.
    if (tiret < 0)
        return {};
    // Sought only after the dash, so a parenthesis earlier in the line does not cut the version.
    // When there is none, the length -1 takes the rest of the line.
    const qsizetype parenthese = texte.indexOf(u'(', tiret + 1);
    return texte.mid(tiret + 1, parenthese < 0 ? -1 : parenthese - tiret - 1).trimmed();
}

QString MoteurADO::catalogueIndex() const
{
    // One row per column of an index. The order keeps an index's rows together, in key order, so a
    // reader can build each field list by appending.
    return QStringLiteral("SELECT SYSINDEXES.NAME, SYSCOLUMNS.NAME FROM SYSINDEXKEYS, SYSINDEXES, SYSCOLUMNS "
                          "WHERE SYSINDEXES.ID = SYSINDEXKEYS.ID and SYSINDEXES.INDID = SYSINDEXKEYS.INDID "
                          "AND ( SYSCOLUMNS.ID = SYSINDEXKEYS.ID and SYSCOLUMNS.COLID = SYSINDEXKEYS.COLID ) "
                          "ORDER BY SYSINDEXKEYS.ID, SYSINDEXES.INDID, SYSINDEXKEYS.KEYNO");
}

// The second argument is ignored: the catalogue's type alone decides.
int16_t MoteurADO::typeCatalogue(int16_t type, int16_t) const
{
    return xLIB_TypeSqlServerToTypeMKE(type);
}

CatalogueDictionnaire MoteurADO::catalogueDictionnaire() const
{
    CatalogueDictionnaire c;
    c.Prefixe = QStringLiteral("SYSOBJECTS.");
    c.TableNom = QStringLiteral("NAME");
    c.TableId = QStringLiteral("ID");
    // The name is compared as given, without the UPPER that catalogueChamp applies.
    c.UnChamp = QStringLiteral("SELECT * FROM SYSCOLUMNS WHERE ID = @NOFICHIER AND NAME = @NOMCHAMP ORDER BY ID,COLID");
    c.Champs = QStringLiteral("SELECT * FROM SYSCOLUMNS WHERE ID = @NOFICHIER ORDER BY ID,COLID");
    c.ChampNom = QStringLiteral("NAME");
    c.ChampId = QStringLiteral("COLID");
    c.ChampType = QStringLiteral("XTYPE");
    c.ChampLongueur = QStringLiteral("LENGTH");
    c.ChampDecimales = QStringLiteral("SCALE");
    // Gives numbers, not names: COLID is also the ChampId above, which links an index's column to
    // its field. KEYNO puts the columns of an index in key order.
    c.Index = QStringLiteral("SELECT SYSINDEXKEYS.INDID, SYSCOLUMNS.COLID "
                             "FROM SYSINDEXKEYS, SYSINDEXES, SYSCOLUMNS "
                             "WHERE   SYSINDEXKEYS.ID = @NOFICHIER AND "
                             "        SYSINDEXES.ID = SYSINDEXKEYS.ID AND "
                             "        SYSINDEXES.INDID = SYSINDEXKEYS.INDID AND "
                             "        SYSCOLUMNS.ID = SYSINDEXKEYS.ID AND "
                             "        SYSCOLUMNS.COLID = SYSINDEXKEYS.COLID "
                             "ORDER BY SYSINDEXKEYS.ID, SYSINDEXES.INDID, SYSINDEXKEYS.KEYNO ");
    // Qualified by table, since INDID and COLID each occur in two of the joined tables.
    c.IndexNumero = QStringLiteral("SYSINDEXKEYS.INDID");
    c.IndexChamp = QStringLiteral("SYSCOLUMNS.COLID");
    c.ChampExiste = QStringLiteral("SELECT SYSOBJECTS.NAME FROM SYSOBJECTS, SYSCOLUMNS WHERE SYSOBJECTS.NAME = @NomTable "
                                   "AND SYSOBJECTS.ID = SYSCOLUMNS.ID AND SYSCOLUMNS.NAME = @NomChamp");
    return c;
}

QString MoteurADO::requeteTablesDictionnaire(const QStringList& champs, bool ddf) const
{
    QString sql;
    if (champs.isEmpty()) {
        sql = QStringLiteral("SELECT * FROM SYSOBJECTS ");
    } else {
        sql = QStringLiteral("SELECT * FROM SYSOBJECTS, SYSCOLUMNS WHERE (");
        // For A and B this makes "(SYSCOLUMNS.NAME = 'A' OR SYSCOLUMNS.NAME = 'B')". The
        // parentheses keep the join condition that follows applied to both names. A table holding
        // both fields comes back twice, once per matching column.
        for (qsizetype i = 0; i < champs.size(); ++i)
            sql += QStringLiteral("SYSCOLUMNS.NAME = '") + champs[i]
                   + (i + 1 < champs.size() ? QStringLiteral("' OR ") : QStringLiteral("') "));
        sql += QStringLiteral("AND SYSCOLUMNS.ID = SYSOBJECTS.ID ");
    }
    // This form keeps objects of every type, not user tables only.
    if (ddf)
        return sql + QStringLiteral("ORDER BY SYSOBJECTS.NAME");
    // The text holds WHERE only when field names were given, which decides how the last conditions
    // are joined on.
    return sql + (sql.contains(QStringLiteral("WHERE")) ? QStringLiteral("AND ") : QStringLiteral("WHERE "))
           + QStringLiteral("SYSOBJECTS.NAME < 'X$' AND SYSOBJECTS.TYPE = 'U' ORDER BY SYSOBJECTS.NAME");
}

namespace {

// `texte` as a LIKE pattern matching itself, "!" escaping its wildcards.
QString echapperLike(const QString& texte)
{
    QString r;
    r.reserve(texte.size() + 2);
    for (const QChar c : texte) {
        // "!" is escaped too, or one in the text would be read as the start of an escape: "A_B!"
        // becomes "A!_B!!".
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            r += u'!';
        r += c;
    }
    return r;
}

// Must follow each pattern made by echapperLike; without it the server would take "!" as an
// ordinary character.
const QString kEchappement = QStringLiteral(" ESCAPE '!'");

} // namespace

void MoteurADO::convertirDialecte(Requete& req) const
{
    xLIB_ConvertirRequeteSqlServer(req);
}

QString MoteurADO::conditionDebutePar(const QString& colonne, const QString& parametre, QString& valeur) const
{
    // Rewrites the caller's value, so it must be bound after this call: "A_1" becomes "A!_1%". An
    // empty value becomes "%", which matches any text.
    valeur = echapperLike(valeur) + u'%';
    return colonne + QStringLiteral(" LIKE @") + parametre + kEchappement;
}

QString MoteurADO::emplacementOuverture(const BaseDonnees& bd) const
{
    return bd.Emplacement + u';' + bd.NomBDAdo + u';' + bd.NomServeurAdo;
}

QString MoteurADO::requeteNomsTables(const QString& prefixe) const
{
    // The prefix goes into the statement as a literal, so it is escaped for LIKE first and its
    // apostrophes are doubled after. "T_" gives LIKE 'T!_%' ESCAPE '!'; an empty prefix lists all
    // user tables.
    QString sql = QStringLiteral("SELECT NAME FROM SYSOBJECTS WHERE XTYPE = 'U' ");
    if (!prefixe.isEmpty())
        sql += QStringLiteral("AND NAME LIKE '") + LIB_DoublerApostrophe(echapperLike(prefixe)) + QStringLiteral("%'")
               + kEchappement + u' ';
    return sql + QStringLiteral("ORDER BY NAME");
}

QString MoteurADO::instructionRenommerTable(const QString& de, const QString& vers) const
{
    // Called without EXEC, which the server accepts only for the first statement of a batch:
    // nothing may be put before it.
    return QStringLiteral("sp_rename '") + de + QStringLiteral("','") + vers + u'\'';
}

} // namespace vora
