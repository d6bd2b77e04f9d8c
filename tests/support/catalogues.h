// Builds small catalogue files for tests: binary catalogues (count, index, text block) and
// development record files, both in Windows-1252.
#pragma once

#include "core/catalogue.h"
#include "core/contexte.h"
#include "winapi/codepage.h"

#include <QDir>
#include <QFile>

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <map>
#include <utility>

namespace test {

inline void ajouterEntier(QByteArray& octets, int32_t valeur)
{
    char b[4];
    qToLittleEndian<int32_t>(valeur, b);
    octets.append(b, 4);
}

// A binary catalogue of `nombre` texts; numbers missing from `textes` get a length of 0.
// Texts are stored in number order right after the index.
inline QByteArray catalogueBinaire(const std::map<int32_t, QString>& textes, int32_t nombre)
{
    QByteArray bloc;
    QByteArray index;
    const int32_t debut = 4 + 8 * nombre + 1;
    for (int32_t k = 1; k <= nombre; ++k) {
        const auto it = textes.find(k);
        const QByteArray t = it == textes.end() ? QByteArray() : winapi::toWindows1252(it->second);
        ajouterEntier(index, debut + static_cast<int32_t>(bloc.size()));
        ajouterEntier(index, static_cast<int32_t>(t.size()));
        bloc += t;
    }
    QByteArray octets;
    ajouterEntier(octets, nombre);
    return octets + index + bloc;
}

// A catalogue whose text k is `prefixe` followed by k, for every k from 1 to `nombre`.
inline QByteArray catalogueNumerote(const QString& prefixe, int32_t nombre)
{
    std::map<int32_t, QString> textes;
    for (int32_t k = 1; k <= nombre; ++k)
        textes[k] = prefixe + QString::number(k);
    return catalogueBinaire(textes, nombre);
}

// A development record file: record k holds the French then the English text, each padded
// to 80 bytes.
inline QByteArray enregistrementsDev(const std::map<int32_t, std::pair<QString, QString>>& textes, int32_t nombre)
{
    QByteArray octets;
    for (int32_t k = 1; k <= nombre; ++k) {
        const auto it = textes.find(k);
        const std::pair<QString, QString> t = it == textes.end() ? std::pair<QString, QString>() : it->second;
        octets += winapi::toWindows1252(t.first).leftJustified(80, ' ', true);
        octets += winapi::toWindows1252(t.second).leftJustified(80, ' ', true);
    }
    return octets;
}

// Opens <base>.FRA or .ENG as the library catalogue, cached, as the start-up does.
inline void ouvrirCatalogueLibrairie(const QString& base, const QString& langue)
{
    vora::ContexteLibrairie& c = vora::ctx();
    c.BaseCatalogueLibrairie = base;
    c.LangueUsager = langue;
    c.CatalogueEnMemoire = true;
    c.NbTextesLibrairie = vora::xLIB_OuvrirEntete(vora::FichierCatalogueLibrairie(), c.BaseCatalogueLibrairie, langue,
                                                  QStringLiteral("VOR"));
}

// Writes <dossier>/<nom>.FRA ("L<k>" texts) and .ENG ("E<k>") for k from 1 to `nombre`, and opens
// the French or English one as the library catalogue, cached, as the start-up does.
inline void chargerCatalogueLibrairieNumerote(const QString& dossier, const QString& langue = QStringLiteral("FRA"),
                                              const QString& nom = QStringLiteral("VORLIB"), int32_t nombre = 5000)
{
    const QString base = QDir(dossier).filePath(nom);
    for (const auto& [ext, prefixe] : {std::pair{".FRA", "L"}, std::pair{".ENG", "E"}}) {
        QFile f(base + QLatin1String(ext));
        if (f.open(QIODevice::WriteOnly))
            f.write(catalogueNumerote(QLatin1String(prefixe), nombre));
    }
    ouvrirCatalogueLibrairie(base, langue);
}

// Writes <dossier>/<nom>.FRA holding `textes` only (every other number up to `nombre` empty)
// and opens it, uncached, as the French library catalogue in place of the one open: a form's
// captions then get the words, and the access letters, of these texts alone.
inline void chargerCatalogueLibrairieTextes(const QString& dossier, const std::map<int32_t, QString>& textes,
                                            const QString& nom = QStringLiteral("VORLIB"), int32_t nombre = 5000)
{
    const QString base = QDir(dossier).filePath(nom);
    QFile f(base + QStringLiteral(".FRA"));
    if (f.open(QIODevice::WriteOnly))
        f.write(catalogueBinaire(textes, nombre));
    f.close();
    // Read from its file: the cache would keep the catalogue open before under the same
    // prefix and language.
    vora::ContexteLibrairie& c = vora::ctx();
    c.CatalogueEnMemoire = false;
    c.BaseCatalogueLibrairie = base;
    c.LangueUsager = QStringLiteral("FRA");
    vora::xLIB_FermerEntete(vora::FichierCatalogueLibrairie());
    c.NbTextesLibrairie = vora::xLIB_OuvrirEntete(vora::FichierCatalogueLibrairie(), base, c.LangueUsager, QStringLiteral("VOR"));
}

} // namespace test
