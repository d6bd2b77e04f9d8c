// Where a test or bench program finds what the build made for it: the sources, its data, the
// fixtures' facts, the programs it starts. The build writes them beside the program, in
// "<program>.paths" (cmake/VoraHelpers.cmake, vora_test_paths), one KEY=VALUE a line; they are
// read at run time rather than compiled in, so that the program compiles alike in every clone.
#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test {

// The value of KEY in the program's paths file. A key the build did not write is a fault of the
// build, not of the case: the program stops, naming the key and the file.
inline QString chemin(const char* cle)
{
    struct Fichier {
        QString nom;
        QHash<QString, QString> valeurs;
    };
    static const Fichier fichier = [] {
        Fichier f;
        f.nom = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")) + QStringLiteral(".paths");
        QFile in(f.nom);
        if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray& ligne : in.readAll().split('\n')) {
                const qsizetype egal = ligne.indexOf('=');
                if (egal > 0)
                    f.valeurs.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)));
            }
        }
        return f;
    }();
    const auto it = fichier.valeurs.constFind(QLatin1String(cle));
    if (it == fichier.valeurs.cend()) {
        std::fprintf(stderr, "no %s in %s: build the program again\n", cle, qPrintable(fichier.nom));
        std::abort();
    }
    return *it;
}

// The same, as a file system path for the standard library.
inline std::string cheminStd(const char* cle)
{
    return chemin(cle).toStdString();
}

} // namespace test
