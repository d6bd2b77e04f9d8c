// A delimited export file read back by a standard CSV reader: Python's csv module, the file
// taken as Windows-1252. Each record is the list of its fields; an empty line is an empty
// record.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testgp {

// The delimiter codes the export's file tab offers.
inline const QStringList kDelimiteursCsv = {QStringLiteral("009"), QStringLiteral("032"), QStringLiteral("044"),
                                            QStringLiteral("059"), QStringLiteral("126"), QStringLiteral("064")};

inline QList<QStringList> lireCsv(const QString& chemin, QChar delimiteur)
{
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True))))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, chemin, QString(delimiteur)});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<QStringList> lignes;
    for (const QJsonValue& ligne : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList champs;
        for (const QJsonValue& champ : ligne.toArray())
            champs << champ.toString();
        lignes << champs;
    }
    return lignes;
}

// The records of a file whose every field is followed by the delimiter: the empty field
// after the last delimiter dropped (and checked to be empty), empty records left out.
inline QList<QStringList> lireChampsCsv(const QString& chemin, QChar delimiteur)
{
    QList<QStringList> r;
    for (QStringList champs : lireCsv(chemin, delimiteur)) {
        if (champs.isEmpty())
            continue;
        EXPECT_EQ(champs.last(), QString()) << champs.join(u'|').toStdString();
        champs.removeLast();
        r << champs;
    }
    return r;
}

} // namespace testgp
