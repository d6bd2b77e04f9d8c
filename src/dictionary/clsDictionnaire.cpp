// The data dictionary: the catalogue's tables, fields and index keys, and the labels of the
// fields, over the current database's driver.
#include "dictionary/clsDictionnaire.h"
#include "dictionary/nomscatalogue.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/sablier.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/substitution.h"
#include "database/valeurs.h"

#include <QRegularExpression>
#include <QSet>

namespace vora {

namespace {

// Runs prepared requests on the engine's catalogue and keeps their rows in three lists, each with
// a current position that the getters read. Initialise must come first: it fills the table list
// and opens the two requests that InitUnChamp and InitChamp run again with new parameters.
// Selecting a table empties the field list, so the order is table, then fields, then index keys,
// because InitIndex turns field identifiers into positions in the loaded field list. Labels are
// fetched for one field at a time, when a getter first asks, and kept in that field's entry.
const QString kTableNotice = QStringLiteral("KZDNOT02");

// Gives a name the form in which the lists hold it and the lookups search for it. A name stored
// without this step could be missed by PosiTable or PosiChamp.
QString nomCatalogue(const QString& nom)
{
    return LIB_MajSansAccent(nom).trimmed();
}

// A substitution list: each item followed by NUL.
QString liste(const QStringList& items)
{
    QString texte;
    for (const QString& item : items)
        texte += item + QChar(0);
    return texte;
}

// Gives an open request new parameter values. The two lists are parallel: the count is taken from
// the names, so there must be one value for each name, in the same order. Callers go on to read
// only when the status is 0.
int16_t substituer(int16_t requete, const QStringList& noms, const QStringList& valeurs)
{
    return LIB_SubstSQL(requete, static_cast<int16_t>(noms.size()), liste(noms), liste(valeurs));
}

// An empty name fails as well, since the pattern asks for at least one character.
bool nomSimple(const QString& nom)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9_$]+$"));
    return simple.match(nom).hasMatch();
}

} // namespace

clsDictionnaire::clsDictionnaire() = default;

clsDictionnaire::~clsDictionnaire()
{
    fermer();
}

// ReqNotice, ReqExiste and ReqIndex are opened only when first needed, so this may run while some
// of them were never opened.
void clsDictionnaire::fermer()
{
    LIB_FermerSQL(ReqNotice);
    LIB_FermerSQL(ReqExiste);
    LIB_FermerSQL(ReqUnChamp);
    LIB_FermerSQL(ReqChamps);
    LIB_FermerSQL(ReqIndex);
}

// A position outside the list, such as 0 while the list is empty, reads as a blank entry with
// identifier 0, so the getters need no check of their own.
const clsDictionnaire::Table& clsDictionnaire::table() const
{
    static const Table vide;
    return noTable_ >= 0 && noTable_ < tables_.size() ? tables_[noTable_] : vide;
}

const clsDictionnaire::Champ& clsDictionnaire::champ() const
{
    static const Champ vide;
    return noChamp_ >= 0 && noChamp_ < champs_.size() ? champs_[noChamp_] : vide;
}

// The writable form used to store labels. With no current field it hands out one shared spare
// entry, blanked at each call so that labels written there earlier do not come back as those of a
// real field.
clsDictionnaire::Champ& clsDictionnaire::champ()
{
    static Champ vide;
    if (noChamp_ >= 0 && noChamp_ < champs_.size())
        return champs_[noChamp_];
    vide = Champ();
    return vide;
}

const clsDictionnaire::Index& clsDictionnaire::index() const
{
    static const Index vide;
    return noIndex_ >= 0 && noIndex_ < index_.size() ? index_[noIndex_] : vide;
}

bool clsDictionnaire::Initialise(int16_t& DDF, const QString& RestrLogiciel, const QString& RestrChamp)
{
    tables_.clear();
    noTable_ = 0;
    QStringList prefixes;
    if (!RestrLogiciel.isEmpty()) {
        // The list is given room for the largest possible count, then cut to the number of values
        // really extracted: "AB,CD" has one comma, hence two places.
        prefixes = QStringList(RestrLogiciel.count(u',') + 1);
        prefixes.resize(LIB_ExtraireValeur(RestrLogiciel, prefixes));
    }
    QStringList champs;
    if (!RestrChamp.isEmpty()) {
        champs = QStringList(RestrChamp.count(u',') + 1);
        champs.resize(LIB_ExtraireValeur(RestrChamp, champs));
        for (QString& c : champs) {
            // One refused name ends the call before any request is opened, with the table list
            // already emptied.
            if (!nomSimple(c))
                return false;
            c = nomCatalogue(c);   // the server's catalogue, like the engine's, in capitals
        }
    }
    const Sablier sablier;
    MoteurBD& moteur = xLIB_Moteur();
    const CatalogueDictionnaire cat = moteur.catalogueDictionnaire();
    int16_t req = REQNULL;
    // A request that fails to open leaves the table list empty, and the return value then reports
    // it as false.
    if (LIB_OuvrirSQL(req, moteur.requeteTablesDictionnaire(champs, DDF != 0), true, SQL_LECTURE) == 0) {
        QSet<QString> cles;
        const QString listeFlexibles = xLIB_Reglage(QStringLiteral("ListeTablesFlexibles"));
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
            const QString nom = LIB_Champ(req, cat.Prefixe + cat.TableNom);
            // The engine's own tables begin with "X$"; names after them are left out too (a
            // name in small letters counts in capitals, as the engine reads it).
            if (cat.ListeMoteur && !(nomCatalogue(nom) < QStringLiteral("X$")))
                continue;
            if (!prefixes.isEmpty()
                && std::none_of(prefixes.cbegin(), prefixes.cend(), [&](const QString& p) { return nomCommencePar(nom, p); }))
                continue;
            // Two tables whose first eight characters agree share their key: the second is left out.
            const QString cle = (nomCatalogue(nom) + QStringLiteral("        ")).left(8);
            // The first table in the order of the request wins: "CLIENTS1A" and "CLIENTS1B" both
            // give "CLIENTS1". Shorter names are padded with spaces to eight characters.
            if (cles.contains(cle))
                continue;
            cles.insert(cle);
            Table t;
            t.Nom = nomCatalogue(nom);
            t.Id = LIB_CLng(LIB_Champ(req, cat.Prefixe + cat.TableId));
            // An engine whose catalogue names no path column leaves Chemin empty.
            if (!cat.TableChemin.isEmpty())
                t.Chemin = LIB_Champ(req, cat.Prefixe + cat.TableChemin).trimmed();
            t.ChampFlexible = listeNommeTable(listeFlexibles, t.Nom);
            tables_.append(t);
        }
        LIB_FermerSQL(req);
    }
    // A second call opens them again.
    LIB_FermerSQL(ReqUnChamp);
    LIB_FermerSQL(ReqChamps);
    int16_t st = LIB_OuvrirSQL(ReqUnChamp, cat.UnChamp, true, SQL_LECTURE);
    // Tried only when the first request opened, so st keeps the first failure for the result
    // below.
    if (st == 0)
        st = LIB_OuvrirSQL(ReqChamps, cat.Champs, true, SQL_LECTURE);
    return !tables_.isEmpty() && st == 0;
}

QString clsDictionnaire::IndexDuneTable(const QString& NomTable) const
{
    return LIB_NomsIndex(NomTable);
}

QString clsDictionnaire::ChampsDunIndex(const QString& NomIndex) const
{
    return LIB_ChampsIndex(NomIndex);
}

// For type 1, sizes 1, 2 and 3 give 2, 4 and 6, size 4 gives 9 and any other size 11. For type 5,
// a size of 5 gives 2 * 5 + 2 = 12. Types 3, 4 and 7 have a fixed width whatever the size, and a
// type not listed here keeps its size as its width.
int16_t clsDictionnaire::LongueurAffichage(int32_t type, int16_t longueur)
{
    switch (type) {
    case 1:
        if (longueur >= 1 && longueur <= 3)
            return static_cast<int16_t>(2 * longueur);
        return longueur == 4 ? 9 : 11;
    case 3:
        return 8;
    case 4:
        return 6;
    case 5:
        return static_cast<int16_t>(2 * longueur + 2);
    case 7:
        return 1;
    default:
        return longueur;
    }
}

// Reads the row on which the request now stands. The entry is reset first, which also clears
// LibellesLus, so its labels will be fetched anew. The order matters: typeCatalogue is given the
// length, and the display length needs both type and length.
void clsDictionnaire::xLireChamp(int16_t requete, Champ& c) const
{
    const CatalogueDictionnaire cat = xLIB_Moteur().catalogueDictionnaire();
    c = Champ();
    c.Nom = nomCatalogue(LIB_Champ(requete, cat.ChampNom));
    c.Id = LIB_CLng(LIB_Champ(requete, cat.ChampId));
    c.Longueur = LIB_CInt(LIB_Champ(requete, cat.ChampLongueur));
    c.Type = xLIB_Moteur().typeCatalogue(LIB_CInt(LIB_Champ(requete, cat.ChampType)), c.Longueur);
    c.NbDecimale = LIB_CInt(LIB_Champ(requete, cat.ChampDecimales));
    c.LongueurAff = LongueurAffichage(c.Type, c.Longueur);
}

QVariant clsDictionnaire::InitUnChamp(const QString& NomTable, const QString& NomChamp)
{
    // Emptied before the table is looked up, so after any failure no field of an earlier call
    // remains current.
    noChamp_ = 0;
    champs_.clear();
    const int16_t pos = PosiTable(NomTable);
    if (pos < 0)
        return QVariant::fromValue<int16_t>(-1);
    // The table becomes the current one here, and stays so even when the field is not found. The
    // identifier substituted below is read from it.
    NoTable(pos);
    int16_t st = substituer(ReqUnChamp, {QStringLiteral("NOFICHIER"), QStringLiteral("NOMCHAMP")},
                            {QString::number(table().Id), nomCatalogue(NomChamp)});
    if (st == 0)
        st = LIB_LireSQL(ReqUnChamp, SQL_PREMIER);
    if (st == 0) {
        Champ c;
        xLireChamp(ReqUnChamp, c);
        champs_.append(c);
    }
    return QVariant::fromValue<int16_t>(st);
}

void clsDictionnaire::InitChamp()
{
    noChamp_ = 0;
    champs_.clear();
    const Sablier sablier;
    // The request was opened by Initialise and only its parameter changes here. A failed
    // substitution leaves the field list empty.
    if (substituer(ReqChamps, {QStringLiteral("NOFICHIER")}, {QString::number(table().Id)}) != 0)
        return;
    for (int16_t st = LIB_LireSQL(ReqChamps, SQL_PREMIER); st == 0; st = LIB_LireSQL(ReqChamps, SQL_SUIVANT)) {
        Champ c;
        xLireChamp(ReqChamps, c);
        champs_.append(c);
    }
}

// The catalogue gives one row per field of an index, and rows are grouped as long as the index
// number stays the same, so the rows of one index must follow each other. Rows (0, A), (0, B), (1,
// A) give two entries, with Desc "A,B" and "A". When loading ends, the last index is the current
// one.
void clsDictionnaire::InitIndex()
{
    noIndex_ = 0;
    index_.clear();
    const Sablier sablier;
    const CatalogueDictionnaire cat = xLIB_Moteur().catalogueDictionnaire();
    if (ReqIndex == REQNULL)
        LIB_OuvrirSQL(ReqIndex, cat.Index, true, SQL_LECTURE);
    // The first test also covers an opening that has just failed.
    if (ReqIndex == REQNULL || substituer(ReqIndex, {QStringLiteral("NOFICHIER")}, {QString::number(table().Id)}) != 0)
        return;
    // The first row must differ from this start value, because that difference appends the entry
    // which the rest of the loop then fills.
    QString precedent = QStringLiteral("-1");
    for (int16_t st = LIB_LireSQL(ReqIndex, SQL_PREMIER); st == 0; st = LIB_LireSQL(ReqIndex, SQL_SUIVANT)) {
        const QString numero = LIB_Champ(ReqIndex, cat.IndexNumero).trimmed();
        const int16_t idChamp = LIB_CInt(LIB_Champ(ReqIndex, cat.IndexChamp));
        if (numero != precedent) {
            Index nouvel;
            nouvel.Nom = numero;
            index_.append(nouvel);
            noIndex_ = static_cast<int16_t>(index_.size() - 1);
            precedent = numero;
        }
        Index& i = index_[noIndex_];
        // Searched by identifier, so the name is left empty. A field missing from the loaded list
        // gives -1, which is stored all the same with an empty name in Desc, so that NoChampTable,
        // Desc and NbChamp still agree on the number of fields.
        const int16_t pos = PosiChamp(QString(), idChamp);
        i.NoChampTable.append(pos);
        const QString nom = pos >= 0 ? champs_[pos].Nom : QString();
        i.Desc += (i.NbChamp > 0 ? QStringLiteral(",") : QString()) + nom;
        ++i.NbChamp;
    }
}

// A position out of range changes nothing. A valid one drops the loaded fields, even when the same
// table is chosen again, so InitChamp or InitUnChamp must follow before a field is read.
void clsDictionnaire::NoTable(int16_t Numero)
{
    if (Numero < 0 || Numero >= tables_.size())
        return;
    noTable_ = Numero;
    noChamp_ = 0;
    champs_.clear();
    // Opened when the notice table is first selected, then kept for xChargerLibelles, which gives
    // up while this request is not open.
    if (tables_[Numero].Nom == kTableNotice && ReqNotice == REQNULL) {
        // The notice table's labels are kept in French only.
        LIB_OuvrirSQL(ReqNotice,
                      QStringLiteral("SELECT KZDDEF02.ABREVIATION, KZDDEF02.DESCRIPTION, KZDDEF01.MASQUE, KZDDEF01.TYPECHAMP "
                                     "FROM KZDDEF02, KZDDEF01 WHERE KZDDEF02.NOMCHAMPNOT = @NOMCHAMPNOT AND "
                                     "KZDDEF02.LANGUE = 'FRA' AND KZDDEF02.NOMCHAMPNOT = KZDDEF01.NOMCHAMPNOT "
                                     "ORDER BY KZDDEF02_P"),
                      true, SQL_LECTURE);
    }
}

// A position out of range is ignored and the current one stays, as in NoChamp below.
void clsDictionnaire::NoIndex(int16_t Numero)
{
    if (Numero >= 0 && Numero < index_.size())
        noIndex_ = Numero;
}

void clsDictionnaire::NoChamp(int16_t Numero)
{
    if (Numero >= 0 && Numero < champs_.size())
        noChamp_ = Numero;
}

// Past the last field of the index the result is 0, which is also the position of the first field,
// so callers should keep NoChamp below IndexNbChamp. A result of -1 marks a field that was not in
// the loaded field list.
int16_t clsDictionnaire::IndexNoChampTable(int16_t NoChamp) const
{
    const Index& i = index();
    return NoChamp >= 0 && NoChamp < i.NoChampTable.size() ? i.NoChampTable[NoChamp] : int16_t(0);
}

void clsDictionnaire::ChampCourant(const QString& NomChamp)
{
    const int16_t pos = PosiChamp(NomChamp);
    if (pos >= 0)
        NoChamp(pos);
}

void clsDictionnaire::TableCourante(const QString& NomTable)
{
    const int16_t pos = PosiTable(NomTable);
    if (pos < 0)
        return;
    NoTable(pos);
    InitChamp();
}

// The table's name is looked up in the place of a field name. Nothing is kept, unlike the labels
// of a field: each call of TableAbreviation or TableDescription searches again.
void clsDictionnaire::xLibellesTable(const Table& t, QString& abreviation, QString& description) const
{
    DescChamp desc;
    abreviation = xLIB_InitDescChamp(REQNULL, 0, desc, t.Nom, false);
    description = desc.Trouve ? desc.Description : abreviation;
}

QString clsDictionnaire::TableAbreviation() const
{
    QString abreviation, description;
    xLibellesTable(table(), abreviation, description);
    return abreviation;
}

QString clsDictionnaire::TableDescription() const
{
    QString abreviation, description;
    xLibellesTable(table(), abreviation, description);
    return description;
}

void clsDictionnaire::xChargerLibelles()
{
    Champ& c = champ();
    if (c.LibellesLus)
        return;
    const Table& t = table();
    // The notice table's own NONOTICE field takes the ordinary path too; only its other fields are
    // described by the definition tables.
    if (t.Nom != kTableNotice || c.Nom == QStringLiteral("NONOTICE")) {
        // The table name is passed on only for a table listed in ListeTablesFlexibles; for any
        // other it stays empty.
        const QString flexible = !t.Nom.isEmpty() && listeNommeTable(xLIB_Reglage(QStringLiteral("ListeTablesFlexibles")), t.Nom)
                                     ? t.Nom
                                     : QString();
        InfoChampDesc info;
        LIB_InfoChamp(c.Nom, info, flexible);
        c.CodeMasque = info.CodeMasque;
        c.Masque = info.Masque;
        c.Abreviation = info.Abreviation;
        c.Description = info.Description;
        c.NomTableValidation = info.NomTableValidation;
        c.NomCodeValidation = info.NomCodeValidation;
        // Set whatever the lookup found, so a field without a description is not searched again at
        // each getter.
        c.LibellesLus = true;
        return;
    }
    // Leaving here keeps LibellesLus false, so the next getter tries again.
    if (ReqNotice == REQNULL || substituer(ReqNotice, {QStringLiteral("NOMCHAMPNOT")}, {c.Nom}) != 0
        || LIB_LireSQL(ReqNotice, SQL_PREMIER) != 0)
        return;
    c.Abreviation = LIB_Champ(ReqNotice, QStringLiteral("KZDDEF02.ABREVIATION")).trimmed();
    c.Description = LIB_Champ(ReqNotice, QStringLiteral("KZDDEF02.DESCRIPTION")).trimmed();
    c.CodeMasque.clear();
    c.Masque = LIB_Champ(ReqNotice, QStringLiteral("KZDDEF01.MASQUE")).trimmed();
    c.LibellesLus = true;
    // Only type "04" gets a validation table, with the field's own name as the code; for other
    // types both names stay empty.
    if (LIB_Champ(ReqNotice, QStringLiteral("KZDDEF01.TYPECHAMP")).trimmed() == QStringLiteral("04")) {
        c.NomTableValidation = QStringLiteral("KZDDEF04");
        c.NomCodeValidation = c.Nom;
    }
}

// This getter and the five after it load the labels first, then read the current entry again, so
// the first call on a field may run a request and the following ones use the stored labels.
QString clsDictionnaire::ChampAbreviation()
{
    xChargerLibelles();
    return champ().Abreviation;
}

QString clsDictionnaire::ChampDescription()
{
    xChargerLibelles();
    return champ().Description;
}

QString clsDictionnaire::ChampCodeMasque()
{
    xChargerLibelles();
    return champ().CodeMasque;
}

QString clsDictionnaire::ChampMasque()
{
    xChargerLibelles();
    return champ().Masque;
}

QString clsDictionnaire::ChampNomTableValidation()
{
    xChargerLibelles();
    return champ().NomTableValidation;
}

QString clsDictionnaire::ChampNomCodeValidation()
{
    xChargerLibelles();
    return champ().NomCodeValidation;
}

// The number shown is the display length, not the stored one: type 5 with size 5 and 2 decimals
// gives "NOMBRE(12,2)", and type 1 with size 2 and no decimals gives "NOMBRE(4)".
QString clsDictionnaire::GetStringTypeChamp() const
{
    const Champ& c = champ();
    switch (c.Type) {
    case 1:
    case 5:
        return QStringLiteral("NOMBRE(") + QString::number(c.LongueurAff)
               + (c.NbDecimale > 0 ? u',' + QString::number(c.NbDecimale) : QString()) + u')';
    case 3:
        return QStringLiteral("DATE");
    case 4:
        return QStringLiteral("HRMIN");
    default:
        return QString();
    }
}

// Index entries carry as Nom the number read from the catalogue, so the text to search for is that
// number, such as "1".
int16_t clsDictionnaire::PosiIndex(const QString& NomIndex) const
{
    const QString nom = nomCatalogue(NomIndex);
    for (qsizetype i = 0; i < index_.size(); ++i) {
        if (memeNomCatalogue(index_[i].Nom, nom))
            return static_cast<int16_t>(i);
    }
    return -1;
}

int16_t clsDictionnaire::PosiTable(const QString& NomTable) const
{
    const QString nom = nomCatalogue(NomTable);
    for (qsizetype i = 0; i < tables_.size(); ++i) {
        if (memeNomCatalogue(tables_[i].Nom, nom))
            return static_cast<int16_t>(i);
    }
    return -1;
}

// Only the loaded fields are searched, and the first match wins. With a FieldId other than -1 the
// name plays no part, which lets InitIndex pass an empty one.
int16_t clsDictionnaire::PosiChamp(const QString& NomChamp, int16_t FieldId) const
{
    const QString nom = nomCatalogue(NomChamp);
    for (qsizetype i = 0; i < champs_.size(); ++i) {
        if (FieldId != -1 ? champs_[i].Id == FieldId : memeNomCatalogue(champs_[i].Nom, nom))
            return static_cast<int16_t>(i);
    }
    return -1;
}

// Asks the catalogue itself rather than the loaded lists, so it also answers for a table that
// Initialise left out, and it moves no current position. The request is opened at the first call
// and kept.
bool clsDictionnaire::ChampExiste(const QString& NomTable, const QString& NomChamp)
{
    if (ReqExiste == REQNULL
        && LIB_OuvrirSQL(ReqExiste, xLIB_Moteur().catalogueDictionnaire().ChampExiste, true, SQL_LECTURE) != 0) {
        LIB_Message(QStringLiteral("clsDictionnaire.ChampExiste: ") + EntLib(3117), -2);
        return false;
    }
    // False covers a failed substitution or read as well as a missing field.
    return substituer(ReqExiste, {QStringLiteral("NOMTABLE"), QStringLiteral("NOMCHAMP")},
                      {nomCatalogue(NomTable), nomCatalogue(NomChamp)})
               == 0
           && LIB_LireSQL(ReqExiste, SQL_PREMIER) == 0;
}

} // namespace vora
