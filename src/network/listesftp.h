// The file lists that callers hand to the FTP transfer dialog, and the path helpers of its
// requests. A list is one text whose items are separated by NUL characters (a NUL after the
// last item is optional); items are trimmed; an empty text is a list of no item.
// Names that come from a server (a listing's entries, and remote lists built from them) are
// untrusted: one names a local file only as xNomFichierSeul of it, accepted by nomLocalSur.
#pragma once

#include <QString>
#include <QStringList>

namespace vora {

// Splits `texte` at `separateur` (the separator is added at the end when missing); items are
// trimmed of blanks when `rogner` is set. An empty text gives no item.
QStringList xDecouperListe(const QString& texte, QChar separateur, bool rogner);

// In a text that is not blank, every "/" and "\" becomes `separateur` ("/" or "\").
QString xNormaliserSeparateurs(const QString& texte, QChar separateur);

// The part after the last "/" or "\", the whole text when it holds neither.
QString xNomFichierSeul(const QString& chemin);

// True when a bare name can be put after a local folder without leaving it: not empty,
// not "." or "..", and holding no separator.
bool nomLocalSur(const QString& nom);

} // namespace vora
