// SQL analysis, index-name expansion, the Pervasive join rewrite, the SQL Server dialect and
// the two query editors of the grids. Relies on the current database's engine kind and index
// dictionary, and on the development switches.
#include "database/analyse.h"

#include <cctype>

#include "core/contexte.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/moteur.h"
#include "database/motsClesSql.h"
#include "sqltext/scanner.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace vora {
namespace {

const QString kMarqueurAnsi = QStringLiteral("//ANSI_SQL");

QString s(const char* texte)
{
    return QString::fromUtf8(texte);
}

// The run time's Trim: blanks only, at both ends.
QString rogner(const QString& texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut] == u' ')
        ++debut;
    while (fin > debut && texte[fin - 1] == u' ')
        --fin;
    return texte.mid(debut, fin - debut);
}

// Where the first white space of any kind stands; -1 for none.
qsizetype premierBlanc(const QString& texte)
{
    const auto blanc = std::find_if(texte.cbegin(), texte.cend(), [](QChar c) { return c.isSpace(); });
    return blanc == texte.cend() ? -1 : blanc - texte.cbegin();
}

// texte[debut, fin) without the white space at its ends; empty when fin is not past debut.
QString partie(const QString& texte, qsizetype debut, qsizetype fin)
{
    return fin > debut ? texte.mid(debut, fin - debut).trimmed() : QString();
}

// A clause's keyword as the analysis takes it: xChercherMotCle's, white space before it (a
// keyword glued to what precedes it, ")ORDER BY", is a clause written wrong).
PositionMotCle clause(const QString& texte, const QString& motCle, qsizetype depuis = 0)
{
    for (PositionMotCle p = xChercherMotCle(texte, motCle, depuis); p.trouve(); p = xChercherMotCle(texte, motCle, p.fin())) {
        if (p.debut > 0 && texte[p.debut - 1].isSpace())
            return p;
    }
    return {};
}

void montrer(const QString& message, const QString& sql, int32_t genre = -1)
{
    LIB_Message(message + LIB_SautLigne(2) + sql, genre);
}

void montrer(const char* message, const QString& sql, int32_t genre = -1)
{
    montrer(s(message), sql, genre);
}

int16_t refuser(const char* message, const QString& sql)
{
    montrer(message, sql);
    return 1;
}

// The message, then the program's end. Returns only when the end is already under way.
void fatal(const char* message, const QString& sql)
{
    montrer(message, sql);
    LIB_Fin();
}

// Where `cherche` next begins, in any case (SQL's words are case-blind), at or after `depuis`
// in the statement's code (outside its texts, names and comments); -1 when nowhere.
qsizetype chercherHorsChaine(const QString& texte, const QString& cherche, qsizetype depuis = 0)
{
    qsizetype trouve = -1;
    sqltext::forEachCode(texte, [&](qsizetype i) {
        if (i >= depuis && QStringView(texte).mid(i).startsWith(cherche, Qt::CaseInsensitive))
            trouve = i;
        return trouve < 0;
    });
    return trouve;
}

// Whether texte[debut, fin) ends where a piece of the statement ends or inside code: a
// replacement that takes a text's opening never leaves the rest of it behind ("= 'True'" is not
// the start of "= 'Trueman'").
bool finitEntre(const QString& texte, qsizetype debut, qsizetype fin)
{
    for (qsizetype i = debut; i < fin;) {
        const sqltext::Piece p = sqltext::pieceAt(texte, i);
        if (p.end > fin)
            return p.kind == sqltext::Kind::Code;
        i = p.end;
    }
    return true;
}

// Every occurrence, in any case, that begins in the statement's code or at a text's opening
// quote and ends where a piece ends or in code, left to right, never
// looking again at what was inserted. With `literalEntier`, a text whose whole content is
// `cherche` is replaced too (an empty date written as a date constant).
QString remplacerHorsChaines(const QString& texte, const QString& cherche, const QString& remplacement,
                             bool literalEntier = false)
{
    QString resultat;
    resultat.reserve(texte.size());
    qsizetype i = 0;
    while (i < texte.size()) {
        const sqltext::Piece p = sqltext::pieceAt(texte, i);
        // Only at a piece's start (a text's opening quote included), never inside a comment.
        if (p.kind != sqltext::Kind::Comment && QStringView(texte).mid(i).startsWith(cherche, Qt::CaseInsensitive)
            && finitEntre(texte, i, i + cherche.size())) {
            resultat += remplacement;
            i += cherche.size();
            continue;
        }
        const QStringView contenu = QStringView(texte).mid(p.begin + 1, p.end - p.begin - 2);
        if (literalEntier && p.kind == sqltext::Kind::Text && p.closed && contenu.compare(cherche, Qt::CaseInsensitive) == 0)
            resultat += u'\'' + remplacement + u'\'';
        else
            resultat += QStringView(texte).mid(p.begin, p.end - p.begin);
        i = p.end;
    }
    return resultat;
}

// Index name to field list. False after a fatal message.
bool convertirIndex(QString& texte, Requete& req)
{
    const QString orderBy = req.ClauseOrderBy;
    const qsizetype souligne = orderBy.indexOf(u'_');
    if (souligne < 0)
        return true;
    const QString table = orderBy.left(souligne);
    if (ctx().ModeDeveloppement && donnees().VerifierRequetes && !req.NomTable.contains(table, Qt::CaseInsensitive)) {
        fatal("xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Order BY' ", req.TexteSQL);
        return false;
    }
    const BaseDonnees& bd = xLIB_BD();
    if (bd.NbIndex <= 0)
        return true;
    const int16_t n = bd.chercherIndex(orderBy);
    if (n < 0) {
        // The index and its table named: a database without the table (or made by an older
        // version, without the index) is what the user has to put right.
        fatal("xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Index non trouvé' ",
              req.TexteSQL + LIB_SautLigne(2) + orderBy + QStringLiteral(" : index absent (table ") + table
                  + QStringLiteral(" absente ou sans cet index) / index missing (table ") + table
                  + QStringLiteral(" missing or without this index)"));
        return false;
    }
    QString champs = bd.champsIndex(n);
    if (xLIB_Moteur().dialecte().OrdreQualifie && req.PlusieursTables) {
        if (!req.NomTable.startsWith(table, Qt::CaseInsensitive)) {
            fatal("xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Trié sur table secondaire' ", req.TexteSQL);
            return false;
        }
        QString qualificatif;
        if (req.AnsiSQL) {
            qualificatif = rogner(LIB_TexteAvant(LIB_TexteApres(req.NomTable, QStringLiteral(" AS "), true),
                                                 QStringLiteral(" LEFT "), true));
        } else {
            const QString reste = rogner(req.NomTable.mid(table.size()));
            qualificatif = req.AvecJoin ? LIB_TexteAvant(reste, QStringLiteral(" LEFT "), true)
                                        : LIB_TexteAvant(reste, QStringLiteral(","));
            qualificatif = rogner(qualificatif);
            // "T1 AS A": the alias is A, not "AS A".
            if (qualificatif.startsWith(QStringLiteral("AS ")))
                qualificatif = rogner(qualificatif.mid(3));
        }
        if (qualificatif.isEmpty())
            qualificatif = table;
        champs = qualificatif + u'.'
                 + LIB_RemplacerTexte(champs, QStringLiteral(", "), QStringLiteral(", ") + qualificatif + u'.');
    }
    texte = LIB_RemplacerTexte(texte, orderBy, champs);
    req.ClauseOrderBy = champs;
    return true;
}

// The "@" names of the WHERE clause `where` become "?" markers, in order: each name's first
// occurrence in TexteMoteur, matched whole. False after a refusal.
bool extraireParametres(Requete& req, const QString& where)
{
    for (const QString& nom : xParametresNommes(where)) {
        if (!req.ajouterParametre(nom)) {
            refuser("xLIB_AnalyserRequete : Plus de 21 paramètres", req.TexteSQL);
            return false;
        }
        for (const PositionMotCle& p : xMotsArobase(req.TexteMoteur)) {
            if (xMemeParametre(QStringView(req.TexteMoteur).mid(p.debut + 1, p.longueur - 1), nom)) {
                req.TexteMoteur.replace(p.debut, p.longueur, QStringLiteral("?"));
                break;
            }
        }
    }
    return true;
}

// The "@" names of a statement's WHERE clause become markers as a SELECT's do. False after a
// refusal.
bool marquerInstruction(Requete& req)
{
    const PositionMotCle where = clause(req.TexteMoteur, QStringLiteral("WHERE"));
    return !where.trouve() || extraireParametres(req, partie(req.TexteMoteur, where.fin(), req.TexteMoteur.size()));
}

// An engine that marks its parameters would read an "@" left in the text as its own (an
// operator, a variable never declared) and compute with it: refused before it is sent. The
// server's version query is the one "@" word the engine's dialect takes.
int16_t refuserArobasesRestantes(const Requete& req)
{
    const QList<PositionMotCle> mots = xMotsArobase(req.TexteMoteur);
    if (mots.isEmpty()
        || xBlancsSimples(req.TexteMoteur).compare(QStringLiteral("SELECT @@version"), Qt::CaseInsensitive) == 0)
        return 0;
    const PositionMotCle& premier = mots.first();
    montrer(QStringLiteral("xLIB_AnalyserRequete : Paramètre hors de la clause WHERE ( ")
                + req.TexteMoteur.mid(premier.debut, premier.longueur) + QStringLiteral(" )"),
            req.TexteSQL);
    return 1;
}

bool tableSansOrderBy(const Requete& req)
{
    static const char* const tables[] = {"LIBTMP01", "WDNSYS01", "JRVGEN01", "SYSOBJECTS", "X$FIELD", "X$FILE"};
    const QString nom = req.NomTable.toUpper();
    for (const char* t : tables) {
        if (nom.contains(QLatin1String(t)))
            return true;
    }
    return (req.TexteMoteurMaj + u' ').contains(QStringLiteral("SELECT 0 FROM"));
}

// The SELECT steps. 0 or 1 as the analysis.
int16_t analyserSelect(Requete& req, const DialecteSQL& dialecte)
{
    const bool dev = ctx().ModeDeveloppement;
    const DonneesBD& d = donnees();
    const bool verifier = dev && d.VerifierRequetes;

    for (const char* agregat : {"COUNT(", "SUM(", "MIN(", "MAX(", "AVG("}) {
        if (req.TexteMoteur.contains(QLatin1String(agregat), Qt::CaseInsensitive))
            req.IncluCount = true;
    }
    if (dev && req.IncluCount && xChercherMotCle(req.TexteMoteur, QStringLiteral("ORDER BY")).trouve()) {
        if (d.VerifierRequetes)
            montrer("xLIB_AnalyserRequete : 'Syntaxe invalide: Aggregate Function avec ORDER BY'", req.TexteSQL);
        if (const PositionMotCle tri = clause(req.TexteMoteur, QStringLiteral("ORDER BY")); tri.trouve())
            req.TexteMoteur = partie(req.TexteMoteur, 0, tri.debut);
    }
    if (verifier) {
        const bool jointure = req.TexteMoteur.contains(QStringLiteral(" LEFT OUTER JOIN "));
        const bool plus = req.TexteMoteur.contains(QStringLiteral("(+)"));
        if (jointure && !plus)
            montrer("xLIB_AnalyserRequete : 'Syntaxe invalide pour Outer join : LEFT OUTER JOIN sans (+)'", req.TexteSQL);
        if (plus && !jointure)
            montrer("xLIB_AnalyserRequete : 'Syntaxe invalide pour Outer join : (+) sans LEFT OUTER JOIN'", req.TexteSQL);
    }
    if (!dialecte.JointuresMarquees)
        req.TexteMoteur.remove(QStringLiteral("(+)"));

    if (!xChercherMotCle(req.TexteMoteur, QStringLiteral("FROM")).trouve()) {
        if (req.TexteMoteur.contains(QStringLiteral("@@version")))
            return 0;
        return refuser("xLIB_AnalyserRequete : 'Erreur : SELECT sans FROM", req.TexteSQL);
    }

    // The clauses as keywords of the statement: any case, any white space around them (the
    // server engine binds the @names of the WHERE clause found here).
    const QString& texte = req.TexteMoteur;
    const PositionMotCle from = clause(texte, QStringLiteral("FROM"));
    const qsizetype apresFrom = from.trouve() ? from.fin() : texte.size();
    const PositionMotCle where = clause(texte, QStringLiteral("WHERE"), apresFrom);
    const PositionMotCle orderBy = clause(texte, QStringLiteral("ORDER BY"), apresFrom);
    const qsizetype finWhere = orderBy.trouve() && orderBy.debut > where.debut ? orderBy.debut : texte.size();
    req.ListeSelect = partie(texte, 7, from.trouve() ? from.debut : texte.size());
    req.NomTable = partie(texte, apresFrom, where.trouve() ? where.debut : orderBy.trouve() ? orderBy.debut : texte.size());
    req.ClauseWhere = where.trouve() ? partie(texte, where.fin(), finWhere) : QString();
    if (dev) {
        req.TexteMoteurMaj = req.TexteMoteur.toUpper();
        const QString table = req.NomTable.toUpper();
        for (const char* mot : {" FOR ", " FOR,", " OFF ", " OFF,"}) {
            if (table.contains(QLatin1String(mot)))
                return refuser("xLIB_AnalyserRequete : 'Syntaxe invalide' = Mot réservé ( OFF, FOR )", req.TexteSQL);
        }
    }
    req.AvecJoin = (req.NomTable + u' ').contains(QStringLiteral(" JOIN "));
    req.PlusieursTables = req.NomTable.contains(u',') || req.AvecJoin;
    req.ClauseOrderBy = orderBy.trouve() ? partie(texte, orderBy.fin(), texte.size()) : QString();
    if (req.ClauseOrderBy.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive))
        return refuser("xLIB_AnalyserRequete : 'Order BY avec DESC non supporté'", req.TexteSQL);
    if (dialecte.JointuresMarquees && req.AvecJoin && xLIB_RequeteConvertirEnRequeteAvecJoin(req) != 0)
        return 1;

    if (req.ClauseOrderBy.isEmpty()) {
        if (verifier) {
            if (req.TexteMoteurMaj.contains(QStringLiteral("ORDER BY")))
                return refuser("xLIB_AnalyserRequete : Erreur 'Order BY'", req.TexteSQL);
            if (d.VerifierOrderBy && !req.IncluCount && !tableSansOrderBy(req))
                montrer("xLIB_AnalyserRequete : Requete sans 'Order BY'", req.TexteSQL);
        }
    } else if (!convertirIndex(req.TexteMoteur, req)) {
        return 1;
    }

    req.NbParametres = 0;
    if (dialecte.ParametresMarques && !extraireParametres(req, req.ClauseWhere))
        return 1;
    return 0;
}

// The development checks that close the analysis.
int16_t dernieresVerifications(const Requete& req)
{
    const QString& liste = req.ListeSelect;
    if (req.PlusieursTables && !liste.isEmpty() && liste != QStringLiteral("*") && liste != QStringLiteral("0")
        && !req.IncluCount && !liste.contains(u'.'))
        montrer("xLIB_AnalyserRequete : Nom de colonne ambiguë", req.TexteSQL);
    if (req.ModeOuverture == SQL_ECRITURE) {
        if (req.PlusieursTables) {
            montrer("xLIB_AnalyserRequete : SQL_ECRITURE avec un JOIN", req.TexteSQL);
            return 0;
        }
        if (liste != QStringLiteral("*")) {
            montrer("xLIB_AnalyserRequete : SQL_ECRITURE <> SELECT * FROM", req.TexteSQL);
            return 0;
        }
    }
    if (liste.contains(QStringLiteral("??"))) {
        montrer("xLIB_AnalyserRequete : SELECT avec ??", req.TexteSQL);
        return 0;
    }
    if (req.TexteMoteurMaj.contains(QStringLiteral(" UNION SELECT ")))
        return refuser("xLIB_AnalyserRequete : Erreur 'UNION' = ", req.TexteSQL);
    const QString& sql = req.TexteSQL;
    const qsizetype moinsUn = sql.indexOf(QStringLiteral("-1"));
    if (moinsUn > 0) {
        const bool avant = QStringLiteral("><=' ").contains(sql[moinsUn - 1]);
        const qsizetype suite = moinsUn + 2;
        const bool apres = suite >= sql.size() || sql[suite] == u'\'' || sql[suite] == u' ';
        if (avant && apres)
            montrer("xLIB_AnalyserRequete : Si la valeur -1 représente un booléen, la remplacer par 'TRUE'", sql, 6);
    }
    return 0;
}

// The analysis's own fields, back to their fresh values.
void viderAnalyse(Requete& req)
{
    const Requete neuve;
    req.Commande = neuve.Commande;
    req.TexteSQL = neuve.TexteSQL;
    req.TexteMoteur = neuve.TexteMoteur;
    req.TexteMoteurMaj = neuve.TexteMoteurMaj;
    req.ListeSelect = neuve.ListeSelect;
    req.NomTable = neuve.NomTable;
    req.ClauseWhere = neuve.ClauseWhere;
    req.ClauseOrderBy = neuve.ClauseOrderBy;
    req.PlusieursTables = neuve.PlusieursTables;
    req.AvecJoin = neuve.AvecJoin;
    req.IncluCount = neuve.IncluCount;
    req.NbParametres = neuve.NbParametres;
    req.Parametres = neuve.Parametres;
}

QString doublerDecimales(QString t)
{
    const QString motif = QStringLiteral("DECIMAL(");
    qsizetype i = t.indexOf(motif, 0, Qt::CaseInsensitive);
    while (i >= 0) {
        const qsizetype debut = i + motif.size();
        const qsizetype fin = t.indexOf(u')', debut);
        if (fin < 0)
            break;
        const QString dedans = t.mid(debut, fin - debut);
        const qsizetype virgule = dedans.indexOf(u',');
        const QString nombre = virgule < 0 ? dedans : dedans.left(virgule);
        bool ok = false;
        const int valeur = nombre.toInt(&ok);
        if (ok)
            t.replace(debut, nombre.size(), QString::number(valeur * 2));
        i = t.indexOf(motif, i + 1, Qt::CaseInsensitive);
    }
    return t;
}

// Each column type of the definition's code with its size as one word: "DECIMAL ( 6 , 2 )" is
// "DECIMAL(6,2)", "integer (4)" is "integer(4)", as the conversions below read them and as the
// model reader writes them.
QString typesEnUnMot(const QString& t)
{
    static const QRegularExpression type(
        QStringLiteral(R"(\b(LOGICAL|INTEGER|INT|DATE|TIME|LVAR|DECIMAL|CHARACTER|CHAR|FLOAT)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"),
        QRegularExpression::CaseInsensitiveOption);
    QString resultat;
    resultat.reserve(t.size());
    sqltext::forEachPiece(t, [&](const sqltext::Piece& p) {
        const QString piece = t.mid(p.begin, p.end - p.begin);
        if (p.kind != sqltext::Kind::Code) {
            resultat += piece;
            return true;
        }
        qsizetype suite = 0;
        for (const QRegularExpressionMatch& m : type.globalMatch(piece)) {
            resultat += piece.mid(suite, m.capturedStart() - suite) + m.captured(1) + u'(' + m.captured(2)
                        + (m.hasCaptured(3) && !m.captured(3).isEmpty() ? u',' + m.captured(3) : QString()) + u')';
            suite = m.capturedEnd();
        }
        resultat += piece.mid(suite);
        return true;
    });
    return resultat;
}

// Whether the character at `position` is code, outside texts, names and comments.
bool estCode(const QString& t, qsizetype position)
{
    bool code = false;
    sqltext::forEachPiece(t, [&](const sqltext::Piece& p) {
        if (position >= p.end)
            return true;
        code = p.kind == sqltext::Kind::Code;
        return false;
    });
    return code;
}

// DATE and TIME given without their size, which the embedded engine fixes at 4, with it: the
// column is then the one the size's rule below makes, as a definition that gives the size gets
// (the server's own date and time columns read otherwise). A type stands after its column's name;
// a keyword of the statement before it (ADD TIME ..., TABLE DATE ...) makes it a name.
QString taillesImplicites(const QString& t)
{
    static const QRegularExpression type(
        QStringLiteral(R"((?:^|[\s(,])([A-Za-z_][\w$#]*|"(?:[^"]|"")*"|\[[^\]]*\])\s+(TIME|DATE)\b(?!\s*\())"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList motsCles = {QStringLiteral("ADD"),    QStringLiteral("COLUMN"), QStringLiteral("TABLE"),
                                         QStringLiteral("MODIFY"), QStringLiteral("ALTER"),  QStringLiteral("DROP")};
    static const QString taille = QStringLiteral("(%1)").arg(4); // the size the embedded engine gives both
    QString resultat = t;
    qsizetype decalage = 0;
    for (const QRegularExpressionMatch& m : type.globalMatch(t)) {
        if (motsCles.contains(m.captured(1), Qt::CaseInsensitive) || !estCode(t, m.capturedStart(2)))
            continue;
        resultat.insert(m.capturedEnd(2) + decalage, taille);
        decalage += taille.size();
    }
    return resultat;
}

QString convertirTable(QString t)
{
    t = taillesImplicites(typesEnUnMot(t));
    static const std::pair<const char*, const char*> types[] = {
        {" LOGICAL(1)", " BIT"},    {" INTEGER(1)", " INT"},  {" INTEGER(2)", " INT"},
        {" INTEGER(3)", " INT"},    {" INTEGER(4)", " INT"},  {" DATE(4)", " DATETIME"},
        {" TIME(4)", "  FLOAT"},    {" LVAR(20004)", " TEXT"},
    };
    for (const auto& [de, vers] : types)
        t = remplacerHorsChaines(t, s(de), s(vers));
    if (t.startsWith(QStringLiteral("ALTER "), Qt::CaseInsensitive))
        t = remplacerHorsChaines(t, QStringLiteral("DROP "), QStringLiteral("DROP COLUMN "));
    t = doublerDecimales(t);
    qsizetype lvar = t.indexOf(QStringLiteral("LVAR("), 0, Qt::CaseInsensitive);
    while (lvar >= 0) {
        const qsizetype fin = t.indexOf(u')', lvar);
        if (fin < 0)
            break;   // no closing ")": left as written
        t.replace(lvar, fin - lvar + 1, QStringLiteral("TEXT"));
        lvar = t.indexOf(QStringLiteral("LVAR("), lvar + 4, Qt::CaseInsensitive);
    }
    const qsizetype using_ = t.indexOf(QStringLiteral(" USING "), 0, Qt::CaseInsensitive);
    if (using_ >= 0) {
        const qsizetype parenthese = t.indexOf(u'(', using_);
        if (parenthese >= 0)
            t.remove(using_ + 1, parenthese - using_ - 1);
    }
    // The data file's page size, wherever it stands before the column list: the server has none.
    static const QRegularExpression pageSize(QStringLiteral(" PAGESIZE \\d+\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const qsizetype colonnes = t.indexOf(u'(');
    if (colonnes >= 0)
        t = t.left(colonnes).remove(pageSize) + t.mid(colonnes);
    return t;
}

QString convertirDebutePar(QString t)
{
    const QString motif = QStringLiteral(" BEGINS WITH '");
    // Nowhere in the text, it is nowhere in its code either.
    if (!t.contains(motif, Qt::CaseInsensitive))
        return t;
    qsizetype i = chercherHorsChaine(t, motif);
    while (i >= 0) {
        const qsizetype debut = i + motif.size();
        const sqltext::Piece valeur = sqltext::pieceAt(t, debut - 1);
        if (!valeur.closed)
            break;   // no closing quote: left as written
        const QString like = QStringLiteral(" LIKE '") + t.mid(debut, valeur.end - 1 - debut) + QStringLiteral("%'");
        t.replace(i, valeur.end - i, like);
        i = chercherHorsChaine(t, motif, i + like.size());
    }
    return t;
}

} // namespace

int16_t xLIB_AnalyserRequete(const QString& texteSQL, Requete& req)
{
    const bool dev = ctx().ModeDeveloppement;
    const MoteurBD& moteur = xLIB_Moteur();
    viderAnalyse(req);

    // A tab or a line break is a blank here too: "SELECT" followed by a line break is a SELECT.
    if (dev && premierBlanc(texteSQL) <= 0)
        return refuser("xLIB_AnalyserRequete : Commande invalide ( car. blanc )", texteSQL);
    req.TexteSQL = texteSQL.trimmed();
    // A comment is white space: every step below, and the engine, read the code alone, so that
    // no step takes a comment for code nor adds anything inside one.
    const QString code = sqltext::withoutComments(req.TexteSQL).trimmed();
    const qsizetype blanc = premierBlanc(code);
    const QString commande = blanc < 0 ? QString() : code.left(blanc);
    req.TexteMoteur = code;
    if (dev && commande != commande.toUpper())
        return refuser("xLIB_AnalyserRequete : Commande invalide ( Minuscule )", req.TexteSQL);
    // The command is a keyword: "select" is a SELECT.
    req.Commande = commande.toUpper();
    if (xLIB_ValeurTelleQuelle(req))
        req.TexteMoteur = req.TexteSQL;

    const DialecteSQL dialecte = moteur.dialecte();
    if (req.Commande == QStringLiteral("SELECT") && analyserSelect(req, dialecte) != 0)
        return 1;
    moteur.convertirDialecte(req);
    // Another statement's names stay as written until it runs (xLIB_MarquerParametresInstruction).
    if (req.Commande == QStringLiteral("SELECT") && dialecte.ParametresMarques && refuserArobasesRestantes(req) != 0)
        return 1;
    if (!dev || !donnees().VerifierRequetes)
        return 0;
    return dernieresVerifications(req);
}

bool xLIB_NommeDesParametres(const Requete& req)
{
    return req.Commande != QStringLiteral("SET");
}

bool xLIB_ValeurTelleQuelle(const Requete& req)
{
    return req.Commande == QStringLiteral("SET") || req.Commande == QStringLiteral("GRANT");
}

int16_t xLIB_MarquerParametresInstruction(Requete& req)
{
    if (req.Commande == QStringLiteral("SELECT") || !xLIB_NommeDesParametres(req)
        || !xLIB_Moteur().dialecte().ParametresMarques)
        return 0;
    return marquerInstruction(req) ? refuserArobasesRestantes(req) : 1;
}

int16_t xLIB_ConvertirRequeteSqlServer(Requete& req)
{
    QString t = rogner(req.TexteMoteur);
    if (req.Commande == QStringLiteral("CREATE") || req.Commande == QStringLiteral("ALTER")) {
        // The conversions below read words between blanks: a definition laid out with tabs
        // and line breaks is the same definition.
        t = xBlancsSimples(t);
        if (t.left(15).contains(QStringLiteral(" TABLE"), Qt::CaseInsensitive)) {
            t = convertirTable(t);
        } else if (t.left(25).contains(QStringLiteral(" INDEX "), Qt::CaseInsensitive)) {
            static const std::pair<const char*, const char*> options[] = {
                {" MOD ", " "}, {" MOD)", ")"}, {" MOD,", ","}, {"'MINACCEN.ALT'", " "},
            };
            for (const auto& [de, vers] : options)
                t = remplacerHorsChaines(t, s(de), s(vers));
        }
    } else if (req.Commande == QStringLiteral("SELECT")) {
        t = convertirDebutePar(t);
        if (t.left(8).compare(QStringLiteral("SELECT 0"), Qt::CaseInsensitive) == 0)
            t = QStringLiteral("SELECT 0 AS NB") + t.mid(8);
    }
    // The embedded dialect's own transaction statements, whole, become SQL Server's. One that says
    // more (an isolation level, READ WRITE, a savepoint, AND CHAIN) has no SQL Server form: it goes
    // as written, for the server to take as its own, rather than with a name in its middle.
    static const std::pair<const char*, const char*> etapes[] = {
        {"START TRANSACTION", "BEGIN TRANSACTION TVORA"}, {"ROLLBACK WORK", "ROLLBACK TRANSACTION TVORA"},
        {"COMMIT WORK", "COMMIT TRANSACTION TVORA"},
    };
    // The text in capitals tells at once whether a pattern (plain ASCII) can be in it at all: most
    // are in no statement, and each look reads the whole text.
    QString capitales = t.toUpper();
    if (capitales.contains(QLatin1String("START")) || capitales.contains(QLatin1String("ROLLBACK"))
        || capitales.contains(QLatin1String("COMMIT"))) {
        QString seule = xBlancsSimples(t);
        while (seule.endsWith(u';'))
            seule = seule.chopped(1).trimmed();
        for (const auto& [de, vers] : etapes) {
            if (seule.compare(s(de), Qt::CaseInsensitive) == 0)
                t = s(vers);
        }
        capitales = t.toUpper();
    }
    static const std::pair<const char*, const char*> toutes[] = {
        {"= 'True'", "= 1"}, {"= 'False'", "= 0"}, {"= True", "= 1"}, {"= False", "= 0"},
        {"= 'true'", "= 1"}, {"= 'false'", "= 0"}, {"= 'TRUE'", "= 1"}, {"= 'FALSE'", "= 0"},
        {"= true", "= 1"}, {"= false", "= 0"}, {"= TRUE", "= 1"}, {"= FALSE", "= 0"},
        {"SUBSTR(", "SUBSTRING("}, {"SUBSTR (", "SUBSTRING ("},
    };
    const auto remplacer = [&t, &capitales](const char* de, const char* vers, bool literalEntier) {
        char haut[16];
        qsizetype n = 0;
        for (; de[n] && n < qsizetype(sizeof haut); ++n)
            haut[n] = char(std::toupper(static_cast<unsigned char>(de[n])));
        if (!capitales.contains(QLatin1StringView(haut, n)))
            return;
        const QString avant = t;
        t = remplacerHorsChaines(t, s(de), s(vers), literalEntier);
        if (t != avant)
            capitales = t.toUpper();
    };
    for (const auto& [de, vers] : toutes)
        remplacer(de, vers, false);
    static const std::pair<const char*, const char*> dates[] = {
        {"00/00/0000", "01/01/1800"}, {"01/01/0001", "01/02/1800"}, {"00/00/00", "01/01/1800"}, {"01/01/01", "01/01/1800"},
    };
    for (const auto& [de, vers] : dates)
        remplacer(de, vers, true);
    req.TexteMoteur = t;
    return 0;
}

int16_t xLIB_RequeteConvertirEnRequeteAvecJoin(Requete& req)
{
    QString tables = req.NomTable;
    tables.remove(QStringLiteral("(+)"));
    tables += u' ';
    tables = LIB_RemplacerTexte(tables, QStringLiteral(" LEFT OUTER JOIN "), QString(QChar(1)) + u'O');
    QStringList items = tables.split(QChar(1));
    for (QString& item : items)
        item = rogner(item);
    if (items.size() < 2) {
        montrer("xLIB_RequeteConvertirEnRequeteAvecJoin : Syntaxe invalide ", req.TexteSQL);
        return 0;
    }
    if (items.size() - 1 > kNbJointuresMax) {
        montrer("xLIB_RequeteConvertirEnRequeteAvecJoin : Plus de 10 jointures", req.TexteSQL);
        return 1;
    }

    const QString on = QStringLiteral(" ON ");
    const QString as = QStringLiteral(" AS ");
    QString liste = rogner(LIB_RemplacerTexte(items[0], as, QStringLiteral(" ")));
    QStringList conditions;
    for (qsizetype n = 1; n < items.size(); ++n) {
        const QString& item = items[n];
        if (!item.contains(on))
            continue;
        liste += u',' + rogner(LIB_RemplacerTexte(LIB_TexteAvant(item.mid(1), on), as, QStringLiteral(" ")));
        QString condition = rogner(LIB_TexteApres(item, on));
        if (ctx().ModeDeveloppement) {
            QString nue = condition;
            nue.remove(QStringLiteral("(+)"));
            if (nue.contains(u'(') || nue.contains(QStringLiteral(" OR "))) {
                fatal("xLIB_RequeteConvertirEnRequeteAvecJoin : Syntaxe invalide ", req.TexteSQL);
                return 1;
            }
        }
        if (item.startsWith(u'O')) {
            condition += QStringLiteral("(+)");
            condition = LIB_RemplacerTexte(condition, QStringLiteral(" AND "), QStringLiteral("(+) AND "));
        }
        conditions << condition;
    }
    if (!req.ClauseWhere.isEmpty())
        conditions << req.ClauseWhere;
    req.ClauseWhere = conditions.join(QStringLiteral(" AND "));
    req.NomTable = rogner(liste);
    req.TexteMoteur = QStringLiteral("SELECT ") + req.ListeSelect + QStringLiteral(" FROM ") + req.NomTable;
    if (!req.ClauseWhere.isEmpty())
        req.TexteMoteur += QStringLiteral(" WHERE ") + req.ClauseWhere;
    // Without a sort the text ends with its conditions, not with an empty ORDER BY.
    if (!req.ClauseOrderBy.isEmpty())
        req.TexteMoteur += QStringLiteral(" ORDER BY ") + req.ClauseOrderBy;
    return 0;
}

QString xLIB_ConvertirNomDindexEnListeDeChamps(QString& texte, Requete& req)
{
    convertirIndex(texte, req);
    return texte;
}

QString xLIB_InsererApresSelect(const QString& requete, const QString& insertion)
{
    // Where the select list of the statement at or after `depuis` begins: after "SELECT " or
    // "SELECT DISTINCT ", whatever their case; -1 when there is no SELECT.
    const auto debutListe = [](const QString& r, qsizetype depuis) -> qsizetype {
        const PositionMotCle select = xChercherMotCle(r, QStringLiteral("SELECT"), depuis);
        if (!select.trouve())
            return -1;
        const PositionMotCle distinct = xChercherMotCle(r, QStringLiteral("SELECT DISTINCT"), select.debut);
        const PositionMotCle mot = distinct.debut == select.debut ? distinct : select;
        return std::min(mot.fin() + 1, r.size());
    };
    const qsizetype tete = debutListe(requete.left(requete.indexOf(kMarqueurAnsi)), 0);
    QString r = requete;
    r.insert(tete < 0 ? std::min<qsizetype>(7, r.size()) : tete, insertion);
    const qsizetype marqueur = r.indexOf(kMarqueurAnsi);
    if (marqueur < 0)
        return r;
    const qsizetype position = debutListe(r, marqueur);
    if (position >= 0)
        r.insert(position, insertion);
    return r;
}

QString xLIB_AjouterUneConditionDansLaClauseWhere(const QString& requete, const QString& condition)
{
    if (!xChercherMotCle(requete, QStringLiteral("ORDER BY")).trouve()) {
        fatal("xLIB_AjouterUneConditionDansLaClauseWhere : Order by obligatoire", requete);
        return requete;
    }
    const auto ajouter = [&](const QString& partie) {
        const PositionMotCle orderBy = xChercherMotCle(partie, QStringLiteral("ORDER BY"));
        if (!orderBy.trouve())
            return partie;
        // The blank before ORDER BY comes back after the condition.
        qsizetype fin = orderBy.debut;
        if (fin > 0 && partie[fin - 1].isSpace())
            --fin;
        return xAjouterConditionsWhere(partie.left(fin), {condition}) + u' ' + partie.mid(orderBy.debut);
    };
    const qsizetype marqueur = requete.indexOf(kMarqueurAnsi);
    if (marqueur < 0)
        return ajouter(requete);
    return ajouter(rogner(requete.left(marqueur))) + u' ' + kMarqueurAnsi + u' '
           + ajouter(rogner(requete.mid(marqueur + kMarqueurAnsi.size())));
}

} // namespace vora
