// Writes a binary text catalogue from its text source.
//   ecrirecatalogue SOURCE.txt CATALOGUE
// The source holds one text a line, "number<TAB>text", in UTF-8; blank lines and lines that
// start with "#" are skipped. The catalogue is the text count N (the highest number), an
// index of N pairs (position counted from 1 in the file, length), then the texts, in
// Windows-1252, all integers 32-bit little-endian. Numbers without text get a length of 0.
#include "winapi/codepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>
#include <cstdio>
#include <map>

namespace {

void ajouterEntier(QByteArray& octets, int32_t valeur)
{
    char b[4];
    qToLittleEndian<int32_t>(valeur, b);
    octets.append(b, 4);
}

int echec(const QString& texte)
{
    std::fprintf(stderr, "ecrirecatalogue: %s\n", qPrintable(texte));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return echec(QStringLiteral("usage: ecrirecatalogue SOURCE CATALOGUE"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return echec(QStringLiteral("cannot read ") + args.at(1));
    std::map<int32_t, QByteArray> textes;
    const QStringList lignes = QString::fromUtf8(source.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString ligne = lignes.at(i);
        if (ligne.trimmed().isEmpty() || ligne.startsWith(u'#'))
            continue;
        const qsizetype tab = ligne.indexOf(u'\t');
        bool ok = false;
        const int32_t numero = tab > 0 ? ligne.left(tab).toInt(&ok) : 0;
        if (!ok || numero < 1)
            return echec(args.at(1) + QStringLiteral(":") + QString::number(i + 1) + QStringLiteral(": bad line"));
        if (textes.count(numero))
            return echec(args.at(1) + QStringLiteral(": text ") + QString::number(numero) + QStringLiteral(" twice"));
        textes[numero] = winapi::toWindows1252(ligne.mid(tab + 1));
    }
    if (textes.empty())
        return echec(args.at(1) + QStringLiteral(": no text"));

    const int32_t nombre = textes.rbegin()->first;
    QByteArray index;
    QByteArray bloc;
    const int32_t debut = 4 + 8 * nombre + 1;
    for (int32_t k = 1; k <= nombre; ++k) {
        const auto it = textes.find(k);
        const QByteArray t = it == textes.end() ? QByteArray() : it->second;
        ajouterEntier(index, debut + int32_t(bloc.size()));
        ajouterEntier(index, int32_t(t.size()));
        bloc += t;
    }
    QByteArray octets;
    ajouterEntier(octets, nombre);
    octets += index + bloc;

    QSaveFile cible(args.at(2));
    if (!cible.open(QIODevice::WriteOnly) || cible.write(octets) != octets.size() || !cible.commit())
        return echec(QStringLiteral("cannot write ") + args.at(2));
    return 0;
}
