// What the upkeep form's tests share: a database opened without the library's own requests
// (the exclusive mode wants none open), the rows of a query, and a label as the program wrote it.
#pragma once

#include "database/bases.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/controls.h"
#include "support/database/serveur.h"
#include "support/postgres/pgenv.h"
#include "winapi/codepage.h"

#include <QFile>
#include <QStringList>

namespace gestionbdtest {

inline QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// The stored data model's table, empty.
inline TableTest tableModele()
{
    return {s("VORSYS01"),
            s("LOGICIEL CHARACTER(3), NOMTABLEBD CHARACTER(8), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), "
              "VERREVISION CHARACTER(4), REQUETE CHARACTER(250)"),
            {s("LOGICIEL"), s("NOMTABLEBD"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION")},
            {}};
}

// A label's text as the program wrote it (the label keeps its blanks as non-breaking ones).
inline QString affiche(const rt::Label* l)
{
    QString t = l->caption();
    return t.replace(QChar(0xA0), u' ');
}

// A journal of the upkeep's jobs as lines (CR LF apart); none when it was not written.
inline QStringList lignesJournal(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return winapi::fromWindows1252(fichier.readAll()).split(QStringLiteral("\r\n"));
}

// Opens the database as "BASE" without the library's requests (the server's login is the fixture's).
inline int16_t ouvrirSansRequetesLibrairie(const QString& emplacement, bool serveur)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    QString nom = s("BASE"), usager = serveur ? env.value("PGUSER") : QString(),
            secret = serveur ? env.value("PGPASSWORD") : QString(), e = emplacement, c = emplacement, code, chemin;
    return vora::LIB_OuvrirBD(nom, usager, secret, e, c, false, false, false, false, code, chemin);
}

// The trimmed values of one field of every row of the query; {"open failed"} when it does not open.
inline QStringList lignesDe(const QString& sql, const char* champ)
{
    QStringList l;
    int16_t req = vora::REQNULL;
    if (vora::LIB_OuvrirSQL(req, sql) != 0)
        return {s("open failed")};
    for (int16_t st = vora::LIB_LireSQL(req, vora::SQL_PREMIER); st == 0; st = vora::LIB_LireSQL(req, vora::SQL_SUIVANT))
        l << vora::LIB_Champ(req, s(champ)).trimmed();
    vora::LIB_FermerSQL(req);
    return l;
}

} // namespace gestionbdtest
