// Text utilities of the library: search and replace, capitals without accents, apostrophe
// doubling for SQL literals, list splitting and the Windows/DOS accent conversion.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

// Replaces every occurrence, case-sensitively; the search resumes after each inserted
// replacement. An empty searched text leaves the text unchanged.
QString LIB_RemplacerTexte(const QString& texte, const QString& cherche, const QString& remplacement);

// LIB_RemplacerTexte with three switches: sansCasse searches the text in capitals without
// accents (pass `cherche` in that form); recommencer restarts from the start after each
// replacement, so patterns that a replacement creates go too; premierSeul replaces only the
// first occurrence. An empty searched text leaves the text unchanged; a restart whose
// replacement holds the searched text (which never ends) makes one pass instead.
QString LIB_Remplacer(const QString& texte, const QString& cherche, const QString& remplacement,
                      bool sansCasse = false, bool recommencer = false, bool premierSeul = false);

// What follows (LIB_TexteApres) or precedes (LIB_TexteAvant) the first occurrence of the
// marker, compared in capitals; when the marker is absent, an empty text with videSiAbsent,
// else the whole text.
QString LIB_TexteApres(const QString& texte, const QString& marqueur, bool videSiAbsent = false);
QString LIB_TexteAvant(const QString& texte, const QString& marqueur, bool videSiAbsent = false);

// Capitals, with "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ" made plain; other letters stay. Keeps the
// text's length, character for character.
QString LIB_MajSansAccent(const QString& texte);

// Where `cherche` (given in capitals without accents) stands in `texte` read in capitals
// without accents, from `depart`: LIB_MajSansAccent(texte).indexOf(cherche, depart) without
// making that copy of the text. -1 when absent.
qsizetype xLIB_ChercherSansAccent(QStringView texte, QStringView cherche, qsizetype depart = 0);

// Every "'" doubled.
QString LIB_DoublerApostrophe(const QString& texte);

// `nombre` times CR LF; empty for 0 or less.
QString LIB_SautLigne(int16_t nombre);

// Every "," inside parentheses (from a "(" to the next ")") becomes "@".
QString xLIB_ProtegerVirgules(const QString& texte);

// Splits a text at a one-character separator into `tableau`, whose size is the room the
// caller gave it (the routine does not enlarge it; more items raise the run time's error 9
// after the room is filled). With effacer, every element is emptied first. Items are trimmed
// when `trim` is set; with proteger, commas inside parentheses do not split. A text ending in
// the separator gives no empty last item. Returns the number of items.
int16_t LIB_ExtraireValeur(const QString& texte, QStringList& tableau, const QString& separateur = QStringLiteral(","),
                           bool proteger = false, bool trim = true, bool effacer = false);

// Accent conversion between Windows-1252 and a DOS code page (850 default, 863; any other
// code page uses the 21 shared pairs). versDos true converts Windows to DOS. A DOS text is a
// text whose characters carry the DOS codes read as Windows-1252.
QString LIB_ConvCodePage(const QString& texte, int16_t codePage = 850, bool versDos = false);
QString LIB_ConvDos(const QString& texte, int16_t codePage = 850);

} // namespace vora
