// The version check.
#include "database/verifierversion.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/textes.h"

#include <algorithm>

namespace vora {
namespace {

// Two comparisons run in sequence on what the caller's reader returns: the "VOR" record against
// the context's database version and, once these agree, the software's record against the
// program's version. memeVersion decides and ecart words the difference. That text alone tells
// xLIB_VerifierVersion whether to return quietly or to show it and call LIB_Fin, so the context's
// versions must be set beforehand.
constexpr int kNbParties = 3;

// Parts are compared as numbers, so "0005" and "5" agree. value() gives an empty string for a part
// that a short list lacks, where an index would fail.
bool memeVersion(const QStringList& attendue, const QStringList& enregistree)
{
    for (int i = 0; i < kNbParties; ++i) {
        if (LIB_CInt(attendue.value(i)) != LIB_CInt(enregistree.value(i)))
            return false;
    }
    return true;
}

QString ecart(int32_t texte, const QStringList& attendue, const QStringList& enregistree, const QString& logiciel,
              const LieuVersion& lieu)
{
    QString message = EntLib(texte) + QStringLiteral(" = ") + attendue.mid(0, kNbParties).join(u'.') + LIB_SautLigne(2)
                      + EntLib(470) + QStringLiteral(" = ") + enregistree.mid(0, kNbParties).join(u'.');
    // No version recorded at all: the place it was looked for is what the database lacks.
    const bool absente = std::all_of(enregistree.begin(), enregistree.end(),
                                     [](const QString& partie) { return partie.trimmed().isEmpty(); });
    // An empty list counts as absent too, since all_of is true on it. `lieu` may be left out by
    // the caller, and calling an empty std::function throws, hence the test.
    if (absente && lieu)
        message += LIB_SautLigne(2) + lieu(logiciel) + QStringLiteral(" : version absente / version missing");
    return message;
}

} // namespace

void xLIB_VerifierVersion(const LecteurVersion& lireVersion, const LieuVersion& lieu)
{
    const ContexteLibrairie& c = ctx();
    QString texte;
    const QStringList attendueBD = {c.VersionBDMajeure, c.VersionBDMineure, c.RevisionBD};
    const QStringList vor = lireVersion(QStringLiteral("VOR"));
    if (!memeVersion(attendueBD, vor)) {
        texte = ecart(243, attendueBD, vor, QStringLiteral("VOR"), lieu);
    } else {
        // For the product VOR the same record is read again, this time against the program's
        // version.
        const QString logiciel = c.CodeProjet.startsWith(QStringLiteral("VOR")) ? QStringLiteral("VOR") : QStringLiteral("LOG");
        const QStringList programme = {c.VersionMajeure, c.VersionMineure, c.VersionRevision};
        const QStringList enregistree = lireVersion(logiciel);
        if (!memeVersion(programme, enregistree))
            texte = ecart(71, programme, enregistree, logiciel, lieu);
    }
    // ecart's text holds at least its " = " signs, so an empty text means that both comparisons
    // agreed.
    if (texte.isEmpty())
        return;
    LIB_Message(texte, 14, EntLib(1149));
    LIB_Fin();
}

} // namespace vora
