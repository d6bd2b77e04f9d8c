// Symbolic links a test makes from a short description: "<link>=<its text>", both relative to a
// base folder, "%" in the text standing for that folder (an absolute link).
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Makes each link; false at the first that could not be made.
inline bool makeLinks(const QString& base, const QStringList& links)
{
    for (const QString& link : links) {
        const QString to = QString(link.section(u'=', 1)).replace(u'%', base);
        const QString from = base + u'/' + link.section(u'=', 0, 0);
        if (::symlink(QFile::encodeName(to).constData(), QFile::encodeName(from).constData()) != 0)
            return false;
    }
    return true;
}

// The links' own paths, relative to the base folder.
inline QStringList linkNames(const QStringList& links)
{
    QStringList names;
    for (const QString& link : links)
        names << link.section(u'=', 0, 0);
    return names;
}
