// The finance tables of the scripts, made through the data layer on either engine.
#include "testharness/finance/basefinance.h"

#include "testharness/finance/constructeur.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace vora::finance {

namespace {

// Describes a small set of invoicing tables as column lists plus literal rows, and hands them to
// creerTables to be made. tablesFinance is the single source: creerBaseFinance makes what it
// returns and tablesBaseFinance reads the names from it, so a table added there reaches both. Rows
// are matched to these column lists by position, so adding, removing or moving a column here means
// changing the rows in tablesFinance as well.
const QList<Colonne> kFactures = {
    {"NOFACTCR", "INTEGER(4)"},  {"NOCLIENT", "INTEGER(4)"},      {"DATEFACT", "DATE(4)"},
    {"DATEVERSE", "DATE(4)"},       {"DATEANNULEE", "DATE(4)"},         {"MNTSOUSTOT", "DECIMAL(10,2)"},
    {"ANNEEFIN", "INTEGER(2)"},  {"RECURRENT", "LOGICAL(1)"},     {"REFERENCE1", "CHARACTER(10)"},
};
// CODEITEM needs its 14 characters because the scripts read the item kind at positions 12 to 14:
// three letters, eight blanks, then "DA3" in the first rows.
const QList<Colonne> kItems = {
    {"NOFACTCR", "INTEGER(4)"}, {"NOITEMFACTCR", "INTEGER(2)"}, {"CODEITEM", "CHARACTER(14)"},
    {"MNTSOUSTOT", "DECIMAL(10,2)"}, {"DESCITEM", "LVAR(2000)"},
};
// NOENCAIS is part of the key so that one item can have several receipts: item 1 of invoice 1001
// has 1000.00 and 500.00, which settle its 1500.00.
const QList<Colonne> kEncaissements = {
    {"NOFACTCR", "INTEGER(4)"}, {"NOITEMFACTCR", "INTEGER(2)"}, {"NOENCAIS", "INTEGER(2)"},
    {"MNTENCAISVERSE", "DECIMAL(10,2)"},
};
// NIC leads to the address through kLiens: client 10000101 has NIC 1, the link row gives NOADR
// 501, and that address is in Lévis.
const QList<Colonne> kClients = {
    {"NOCLIENT", "INTEGER(4)"}, {"NOMCLIENT", "CHARACTER(30)"}, {"ACTIF", "LOGICAL(1)"}, {"NIC", "INTEGER(4)"},
};
const QList<Colonne> kLiens = {
    {"LOGICIEL", "CHARACTER(3)"}, {"TYPENIC", "CHARACTER(3)"}, {"TYPEADR", "CHARACTER(3)"},
    {"NIC", "INTEGER(4)"},        {"NOADR", "INTEGER(4)"},
};
const QList<Colonne> kAdresses = {
    {"NOADR", "INTEGER(4)"}, {"VILLE", "CHARACTER(20)"}, {"TEL1", "CHARACTER(20)"},
};
// The year belongs to the key, so the same item can differ from year to year: 100100 has category
// "SAL" in 2003 and none in 2004.
const QList<Colonne> kPostes = {
    {"ANNEEFIN", "INTEGER(2)"},       {"POSTEBUD", "CHARACTER(6)"},     {"ACTIF", "LOGICAL(1)"},
    {"DESCRIPTION", "CHARACTER(30)"}, {"CATEGPOSTEBUD", "CHARACTER(3)"},
};
// CLIENTPRIN holds another client's number as text, hence a character column beside the integer
// key: 10000105 refers to 10000104.
const QList<Colonne> kClientsAutreProduit = {
    {"NOCLIENTCA", "INTEGER(4)"}, {"NUMERODECL", "INTEGER(4)"}, {"DESCRIPTIO", "CHARACTER(40)"},
    {"CLIENTPRIN", "CHARACTER(8)"},
};

// Three clients (the last one inactive) and invoices from 2001 to 2005: each report of the
// scripts' own periods finds some of them. No invoice of an active client dated from January
// to November 2005 is settled and not cancelled, which would stop "Contrat 3 ans".
} // namespace

QList<Table> tablesFinance(const QString& tableClientsAutreProduit)
{
    // Dates are compared as eight-character text by some scripts, so a missing date must be these
    // eight zeros and not an empty value.
    const QString aucune = QStringLiteral("00000000");
    // The rows depend on one another. Item amounts add up to their invoice's MNTSOUSTOT (invoice
    // 1002: 500.00 + 300.00 = 800.00), and each invoice names a client of the first table. Invoice
    // 1004 is the only uncancelled one settled in 2005; it has a "DA3" item but RECURRENT at
    // "FALSE", so ChampRecurrent counts 1 for its default period. Invoice 1007 gives Contrat3Ans
    // an open "DA3" item whose text holds "2004". Changing a row can change these results.
    QList<Table> t = {
        {QStringLiteral("QWDCLI01"), kClients, QStringLiteral("NOCLIENT"), {},
         {{"10000101", "Ville de Lévis", "TRUE", "1"},
          {"10000102", "Commission scolaire des Rives", "TRUE", "2"},
          {"10000103", "Régie intermunicipale", "FALSE", "3"}}},
        {QStringLiteral("QWDFAC01"), kFactures, QStringLiteral("NOFACTCR"),
         {QStringLiteral("QWDFAC01_A5 (DATEFACT, NOFACTCR)")},
         {{"901", "10000101", "20010715", "20010810", aucune, "350.00", "2001", "TRUE", ""},
          {"1001", "10000101", "20031115", "20031210", aucune, "1500.00", "2004", "TRUE", ""},
          {"1002", "10000101", "20040115", aucune, aucune, "800.00", "2004", "FALSE", ""},
          {"1003", "10000102", "20040120", aucune, aucune, "250.00", "2004", "TRUE", ""},
          {"1004", "10000102", "20041115", "20050110", aucune, "1200.00", "2005", "FALSE", ""},
          {"1005", "10000101", "20041201", "20041215", aucune, "600.00", "2005", "TRUE", ""},
          {"1006", "10000103", "20040610", "20040620", aucune, "400.00", "2004", "FALSE", ""},
          {"1007", "10000102", "20050301", aucune, aucune, "900.00", "2005", "TRUE", ""},
          {"1008", "10000101", "20050215", "20050301", "20050310", "300.00", "2005", "FALSE", ""}}},
        {QStringLiteral("QWDFAC02"), kItems, QStringLiteral("NOFACTCR, NOITEMFACTCR"), {},
         {{"901", "1", "ABC        DA3", "350.00", "Soutien\r\nJuillet 2001"},
          {"1001", "1", "ABC        DA3", "1500.00", "Droits d'utilisation 2003-2004"},
          {"1002", "1", "ABC        FOR", "500.00", "Formation janvier 2004"},
          {"1002", "2", "ABC        DA0", "300.00", "Soutien première année"},
          {"1003", "1", "XYZ     JQZTRS", "250.00", "Transfert JQZ"},
          {"1004", "1", "XYZ        DA3", "1000.00", "Droits 2005\r\nrenouvellement"},
          {"1004", "2", "XYZ        DEV", "200.00", "Développement  d'un rapport"},
          {"1005", "1", "PSQL       DEV", "600.00", "Licence Pervasive"},
          {"1006", "1", "ABC        TRS", "400.00", "Transfert des données"},
          {"1007", "1", "XYZ        DA3", "900.00", "Droits 2004-2007"},
          {"1008", "1", "ABC        FOR", "300.00", "Formation annulée"}}},
        {QStringLiteral("QWDFAC04"), kEncaissements, QStringLiteral("NOFACTCR, NOITEMFACTCR, NOENCAIS"), {},
         {{"1001", "1", "1", "1000.00"}, {"1001", "1", "2", "500.00"}, {"1004", "1", "1", "1000.00"}}},
        {QStringLiteral("VORADR02"), kLiens, QStringLiteral("LOGICIEL, TYPENIC, TYPEADR, NIC"), {},
         {{"QWA", "CLI", "PRI", "1", "501"}}},
        {QStringLiteral("VORADR01"), kAdresses, QStringLiteral("NOADR"), {}, {{"501", "Lévis", "4185550101"}}},
        {QStringLiteral("QWCPOS01"), kPostes, QStringLiteral("ANNEEFIN, POSTEBUD"), {},
         {{"2003", "100100", "TRUE", "Salaires", "SAL"},
          {"2004", "100100", "TRUE", "Salaires (à revoir)", ""},
          {"2004", "200200", "TRUE", "Nouveau poste", "DIV"}}},
    };
    // Only a named table is added, so an empty argument gives the seven fixed tables. One of its
    // rows reuses client number 10000101 from QWDCLI01, while the two others exist only here.
    if (!tableClientsAutreProduit.isEmpty())
        t << Table{tableClientsAutreProduit, kClientsAutreProduit, QStringLiteral("NOCLIENTCA"), {},
                   {{"10000101", "1", "VILLE DE LEVIS", ""},
                    {"10000104", "2", "MUNICIPALITE DE SAINT-HENRI", ""},
                    {"10000105", "3", "BIBLIOTHEQUE DE SAINT-HENRI", "10000104"}}};
    return t;
}

int16_t creerBaseFinance(const QString& tableClientsAutreProduit)
{
    // The name goes into the statements: a plain name only.
    static const QRegularExpression nomSimple(QStringLiteral("^[A-Za-z0-9_]*$"));
    // The pattern accepts an empty name, which stands for no extra table. A name with a blank, a
    // quote or a hyphen is refused before any statement is built.
    if (!nomSimple.match(tableClientsAutreProduit).hasMatch())
        return -1;
    // The upper-case form is the one given to the statements and to the existence check;
    // tablesBaseFinance applies the same conversion so that both use one spelling.
    return creerTables(tablesFinance(tableClientsAutreProduit.toUpper()));
}

QStringList tablesBaseFinance(const QString& tableClientsAutreProduit)
{
    // The names come from the descriptions and not from the database, so they are the same whether
    // or not the tables have been made.
    QStringList noms;
    for (const Table& t : tablesFinance(tableClientsAutreProduit.toUpper()))
        noms << t.nom;
    return noms;
}

} // namespace vora::finance
