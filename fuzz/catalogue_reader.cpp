// Fuzzes the catalogue readers and the LIBSSQL.ERR indexer: any bytes must be read without
// leaving the file, the cache must agree with reading one text at a time, and every index
// entry must name bytes inside the file.
#include "core/erreurssql.h"
#include "core/lecteurcatalogue.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer tampon(&octets);
    tampon.open(QIODevice::ReadOnly);

    const vora::LecteurCatalogue lecteur(tampon);
    const std::optional<int32_t> n = lecteur.nombre();
    const std::optional<vora::CatalogueMemoire> cache = vora::chargerCatalogue(tampon);
    if (n.has_value() != cache.has_value())
        std::abort();
    if (n) {
        if (cache->nombre != *n || cache->positions.size() != *n + 10)
            std::abort();
        for (int32_t k = 0; k <= *n + 1 && k <= 256; ++k) {
            const QString enMemoire = cache->texte(k);
            if (!enMemoire.isEmpty() && enMemoire != lecteur.texte(k))
                std::abort();
        }
    }
    for (int32_t k = 0; k <= 3; ++k)
        (void)vora::lireEnregistrementDev(tampon, k, QStringLiteral("FRA"));

    const vora::IndexErreursSQL index = vora::xLIB_IndexerErreursSQL(octets);
    const int16_t nombre = index.nombre();
    if (nombre < 0 || nombre > vora::kMaxErreursSQL)
        std::abort();
    for (int16_t i = 1; i <= nombre; ++i) {
        const vora::EntreeErreurSQL& e = index.entrees[i];
        if (e.code == 0 || e.position < 1 || e.longueur < 0 || e.suite < 0 ||
            int64_t(e.position) - 1 + e.longueur + e.suite > octets.size())
            std::abort();
    }
    return 0;
}
