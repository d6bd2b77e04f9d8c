// Finding the clauses of a statement: SELECT, WHERE, ORDER BY, FROM, OR ... are looked for as
// keywords of the statement itself, whatever their case, never inside a text between
// apostrophes, a name between double quotes or brackets, a comment ("--" to the end of its line,
// "/* */"), a sub-query or a longer word (NOWHERE, FROMAGE, ORDER_BY, whereabouts): the one
// scanner of SQL text (sqltext/scanner.h) tells them apart. Every part of the library that looks for a keyword in a
// statement goes through xChercherMotCle, and every part that finds, reads or matches an "@"
// parameter's name through xMotsArobase, xFinParametre and xMemeParametre: a name is always
// matched whole (@NOM is never found inside @NOMCLIENT) and in any case.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vora {

// A keyword's place in a statement: its first character and its length; -1 when absent.
struct PositionMotCle {
    qsizetype debut = -1;
    qsizetype longueur = 0;
    bool trouve() const { return debut >= 0; }
    qsizetype fin() const { return debut + longueur; }
};

// The first `motCle` ("WHERE", "ORDER BY": one blank between words stands for any run of white
// space) at or after `depuis`, case ignored, outside texts, names and parentheses.
PositionMotCle xChercherMotCle(const QString& requete, const QString& motCle, qsizetype depuis = 0);

// The statement with each run of white space (blank, tab, CR, LF) and comments outside its texts
// and names as one blank, and none at its ends (a comment never closed stays as written).
QString xBlancsSimples(const QString& instruction);

// A character that continues a parameter's name after its "@": a letter, a digit, "_", "#" or
// "$". A name ends at the first other one: any white space (blank, tab, CR, LF), ",", ")",
// an operator ...
bool xCaractereDeParametre(QChar c);

// Where the "@" name whose "@" stands at `arobase` ends: the first character after it that
// cannot be part of a name, or the end of the text.
qsizetype xFinParametre(const QString& texte, qsizetype arobase);

// Whether `nom`, a name given for a request's values (without "@"), names the request's
// parameter `parametre` (as the analysis found it, with its "@"): case and the white space
// around `nom` ignored.
bool xMemeParametre(QStringView nom, QStringView parametre);

// The "@" words of a statement outside its texts between apostrophes, its names between
// double quotes or brackets and its comments, left to right: an "@" and the name after it (up to xFinParametre),
// "@@" and a name (a variable of the server's, @@version), or an "@" that no name follows.
QList<PositionMotCle> xMotsArobase(const QString& instruction);

// The parameters of a statement (with their "@", as written), left to right, a name as often
// as it is written.
QStringList xParametresNommes(const QString& instruction);

// `requete` with `pieces` added to its WHERE clause (made when it has none) just before its
// ORDER BY, or at its end without one. Each piece brings its own blanks (" ( X = @A ) "): the
// first follows " WHERE " or " AND ", the others are joined by " AND ". A WHERE clause that
// holds an OR of its own is put between parentheses first, so that the pieces restrict all its
// rows. No pieces: the statement unchanged. Its comments and the pieces' are left out, so that
// no piece, and nothing added after the result, ends up inside one.
QString xAjouterConditionsWhere(const QString& requete, const QStringList& pieces);

// `requete` restricted by a caller's condition, which stays one term (between parentheses, its
// comments left out) whatever its ORs: it never widens the statement's own conditions.
QString xAjouterConditionAppelant(const QString& requete, const QString& condition);

// `requete` followed by `suite` (" ORDER BY NOM"): its comments left out first, and the blanks
// at its end, so that a "--" comment at its end never takes in what is added.
QString xAjouterALaFin(const QString& requete, const QString& suite);

// Whether a statement of the text (its first, or one after a ";") begins with one of the
// keywords `mots` (single words, in capitals), looked for as xChercherMotCle finds them.
bool xInstructionCommencePar(const QString& instruction, const QStringList& mots);

} // namespace vora
