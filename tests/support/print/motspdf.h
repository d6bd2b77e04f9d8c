// The words of a PDF with their page and their boxes in points from the paper's top-left
// corner, read by poppler's pdftotext -bbox.
#pragma once

#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace test {

struct Mot {
    QString texte;
    QRectF boite;
    int page = 0; // from 1
};

// `html` receives pdftotext's output.
inline QList<Mot> motsDuPdf(const QString& pdf, const QString& html)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
    EXPECT_TRUE(p.waitForFinished(60000));
    QFile f(html);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(f.readAll());
    static const QRegularExpression element(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Mot> mots;
    int page = 0;
    for (auto it = element.globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        mots.append({m.captured(5),
                     QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                     page});
    }
    return mots;
}

} // namespace test
