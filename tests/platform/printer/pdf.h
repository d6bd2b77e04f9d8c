// Reads back what the tests need of a PDF file that QPrinter wrote: its pages' media boxes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtEndian>
#include <QList>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

namespace testpdf {

// The size in points of each page, in the order the pages were written.
inline QList<QSizeF> pageSizes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QList<QSizeF> sizes;
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    auto it = box.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return sizes;
}

// The page content streams of the file, inflated and joined (drawing operators in clear).
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    QByteArray joined;
    for (qsizetype pos = all.indexOf("stream\n"); pos >= 0; pos = all.indexOf("stream\n", pos)) {
        pos += 7;
        const qsizetype end = all.indexOf("endstream", pos);
        if (end < 0)
            break;
        // qUncompress wants the inflated size first; an upper bound will do.
        QByteArray framed(4, '\0');
        qToBigEndian<quint32>(1u << 24, framed.data());
        framed += all.mid(pos, end - pos);
        joined += qUncompress(framed);
        pos = end + 9; // past "endstream", which holds "stream" itself
    }
    return joined;
}

inline bool isPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// What one of poppler's tools (pdftotext, pdftoppm, pdfinfo) made of a file.
struct Poppler {
    int exitCode = -1;
    QByteArray out;
    QByteArray errors; // poppler reports a damaged file here, whatever its exit code
};

inline Poppler poppler(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(tool, arguments);
    Poppler result;
    if (!p.waitForFinished(60000))
        return result;
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = p.readAllStandardOutput();
    result.errors = p.readAllStandardError();
    return result;
}

} // namespace testpdf
