// A DOS text file rewritten in the Windows code page.
#include "testharness/finance/convascii.h"

#include "core/textes.h"
#include "testharness/finance/cadre.h"
#include "winapi/codepage.h"

#include <QFile>
#include <QRegularExpression>

namespace vora::finance {

// Reads the whole source, cuts it into lines and writes each one converted through FichierRapport.
bool ConvertirAsciiAnsi(const QString& source, const QString& destination)
{
    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly))
        return false;
    QString texte = winapi::fromWindows1252(entree.readAll());
    // Removes one final line end, since split would otherwise add an empty last line.
    if (texte.endsWith(u'\n') || texte.endsWith(u'\r'))
        texte.chop(texte.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    FichierRapport sortie(destination);
    // The destination already exists by now, so an empty source gives an empty file.
    if (texte.isEmpty())
        return true;
    // CR LF comes first so that the pair counts as one line end.
    static const QRegularExpression finLigne(QStringLiteral("\r\n|\n|\r"));
    for (const QString& ligne : texte.split(finLigne))
        sortie.ligne(LIB_ConvCodePage(ligne));
    return true;
}

} // namespace vora::finance
