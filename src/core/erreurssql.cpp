// Indexing LIBSSQL.ERR.
#include "core/erreurssql.h"

#include "core/conversions.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QFile>
#include <QFileInfo>

namespace vora {
namespace {

// The code of a line that starts an entry, else 0.
int16_t codeDeLigne(const QByteArray& ligne)
{
    const qsizetype deuxPoints = ligne.indexOf(':');
    if (deuxPoints < 0 || deuxPoints > 4)
        return 0;
    try {
        return LIB_CInt(winapi::Val(winapi::fromWindows1252(ligne.left(deuxPoints))));
    } catch (const winapi::RuntimeError&) {
        // A number beyond an Integer ("1E9:") is no code: the line continues the text.
        return 0;
    }
}

} // namespace

IndexErreursSQL& ErreursSQL()
{
    static IndexErreursSQL index;
    return index;
}

IndexErreursSQL xLIB_IndexerErreursSQL(const QByteArray& octets)
{
    IndexErreursSQL index;
    int16_t nombre = 0;
    bool complet = false;
    // Positions are the lines' real offsets, which is what CR LF files give.
    qsizetype debut = 0;
    while (debut < octets.size() && !complet) {
        qsizetype fin = octets.indexOf('\n', debut);
        const qsizetype suivante = fin < 0 ? octets.size() : fin + 1;
        if (fin < 0)
            fin = octets.size();
        if (fin > debut && octets[fin - 1] == '\r')
            --fin;
        const QByteArray ligne = octets.mid(debut, fin - debut);
        const int16_t code = codeDeLigne(ligne);
        if (code != 0) {
            if (nombre > 0) {
                EntreeErreurSQL& avant = index.entrees[nombre];
                avant.suite = static_cast<int32_t>(debut + 1 - (avant.position + avant.longueur));
            }
            if (nombre == kMaxErreursSQL) {
                complet = true;
                break;
            }
            EntreeErreurSQL& e = index.entrees[++nombre];
            // A line that ends at its ":" has an empty text at its end.
            const qsizetype texte = std::min(ligne.indexOf(':') + 2, ligne.size());
            e.code = code;
            e.position = static_cast<int32_t>(debut + texte + 1);
            e.longueur = static_cast<int32_t>(std::max<qsizetype>(0, ligne.size() - texte));
        }
        debut = suivante;
    }
    if (nombre > 0 && !complet) {
        EntreeErreurSQL& dernier = index.entrees[nombre];
        dernier.suite = static_cast<int32_t>(octets.size() + 1 - (dernier.position + dernier.longueur));
    }
    index.entrees[0].code = nombre;
    return index;
}

int16_t xLIB_ChargerErreursSQL(const QString& chemin)
{
    QFile f(winapi::resolveCase(winapi::toUnixSeparators(chemin)));
    if (chemin.isEmpty() || !QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly)) {
        ErreursSQL() = IndexErreursSQL{};
        return 0;
    }
    ErreursSQL() = xLIB_IndexerErreursSQL(f.readAll());
    return 0;
}

} // namespace vora
