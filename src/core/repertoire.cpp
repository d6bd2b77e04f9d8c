// The folder listing over the run time's Dir and GetAttr.
#include "core/repertoire.h"

#include "core/dates.h"
#include "core/fichiers.h"
#include "core/systeme.h"
#include "runtime/reset.h"
#include "winapi/paths.h"
#include "winapi/vbfiles.h"

#include <QFileInfo>
#include <limits>

namespace vora {
namespace {

// Lists a folder one entry per call: LIB_Dir gets a name from Dir, remplir reads its attributes,
// date and size, and accepte decides whether it is returned or passed over. The folder is kept
// here between calls because Dir gives bare names and a continuing call brings no pattern to take
// it from.
QString& dossierCourant()
{
    static QString d;
    return d;
}

// `sauter` counts only with filter 0. The filter is compared whole, not bit by bit: 18 (hidden
// plus folder) matches no case and accepts nothing.
bool accepte(const EntreeRepertoire& e, bool sauter, int32_t filtre)
{
    switch (filtre) {
    case 0: return !sauter || (!e.Repertoire && !e.Cache);
    case winapi::vbArchive: return e.Archive;
    case winapi::vbReadOnly: return e.LectureSeule;
    case winapi::vbDirectory: return e.Repertoire;
    case winapi::vbHidden: return e.Cache;
    case winapi::vbSystem: return e.Systeme;
    default: return false;
    }
}

// Fills the entry from the file system; false when the entry is gone.
bool remplir(EntreeRepertoire& e, const QString& chemin)
{
    const int32_t attributs = winapi::GetAttr(chemin);
    const QFileInfo info(winapi::resolveCase(winapi::toUnixSeparators(chemin)));
    if (attributs < 0 || !info.exists())
        return false;
    const QDateTime modifie = info.lastModified();
    e.Date = LIB_DateVersAAAAMMJJ(modifie);
    // Keeps hhmmss and drops the two digits of hundredths.
    e.Heure = LIB_HeureVersHHMMSSCC(modifie).left(6);
    // Capped before the cast, which could otherwise turn a large size negative: a file of
    // 3000000000 bytes gives 2147483647.
    e.Taille = static_cast<int32_t>(std::min<qint64>(info.size(), std::numeric_limits<int32_t>::max()));
    e.Archive = attributs & winapi::vbArchive;
    e.Cache = attributs & winapi::vbHidden;
    e.LectureSeule = attributs & winapi::vbReadOnly;
    e.Repertoire = attributs & winapi::vbDirectory;
    e.Systeme = attributs & winapi::vbSystem;
    return true;
}

} // namespace

bool LIB_Dir(QString& motif, EntreeRepertoire& entree, bool sauter, int32_t filtre)
{
    for (;;) {
        entree.Nom = QString(15, u' ');
        entree.Date = QString(8, u' ');
        entree.Heure = QString(6, u' ');
        entree.Taille = 0;
        QString nom;
        if (!motif.isEmpty()) {
            nom = winapi::Dir(motif, filtre);
            const QString dossier = LIB_ExtraireChemin(winapi::toUnixSeparators(motif), true);
            // Without a folder the names are the current folder's, as Dir found them.
            dossierCourant() = dossier.isEmpty() ? QString() : LIB_AjouterBarre(dossier);
            // Emptied only once the folder is taken from it. A pattern left in place would restart
            // the listing at each turn, endlessly if its first entry is rejected.
            motif.clear();
        } else {
            nom = winapi::Dir();
        }
        entree.Nom = nom;
        if (nom.isEmpty())
            return false;
        if (!remplir(entree, dossierCourant() + nom))
            continue;
        if (accepte(entree, sauter, filtre))
            return true;
    }
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { dossierCourant().clear(); });
} // namespace

} // namespace vora
