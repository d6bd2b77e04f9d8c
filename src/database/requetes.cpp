// The request table's life cycle.
#include "database/requetes.h"
#include "database/motsClesSql.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/frmsplash.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/analyse.h"
#include "database/apiado.h"
#include "database/bases.h"
#include "database/champs.h"
#include "database/structure.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/journal.h"
#include "database/moteur.h"
#include "database/apimoteur.h"
#include "database/requeteslib.h"
#include "database/substitution.h"
#include "database/suspension.h"
#include "database/trace.h"
#include "database/transactions.h"

#include <QRegularExpression>

#include <limits>

namespace vora {
namespace {

// Takes a SQL text into a numbered position of the current database and carries it to a compiled
// cursor with field descriptors. LIB_OuvrirSQL reserves the position, xLIB_OuvrirSQL analyses the
// text, xLIB_CompilerRequete opens the cursor and xLIB_DefiniSQL fills the descriptors in one of
// two ways, depending on the engine. These steps hand on the request's number and share the
// Requete record behind it, so the record must be filled before the first of them runs. Closing or
// a failed open resets the record and lowers NbRequete, which keeps that count in step with the
// reserved positions.
constexpr int32_t kRejetsSignales = 1000;
constexpr int16_t kLongAfficheAgregat = 20;
const QString kMarqueurAnsi = QStringLiteral("//ANSI_SQL");

// The text the request keeps of a text holding "//ANSI_SQL".
QString partieRetenue(const QString& texte)
{
    // The caller has already found the marker. In "SELECT A //ANSI_SQL SELECT B" it stands at 9
    // and is 10 long: the left part gives "SELECT A", the part from 19 gives "SELECT B".
    const qsizetype marqueur = texte.indexOf(kMarqueurAnsi);
    const bool partieAnsi = ctx().CodeProjet == QStringLiteral("VORRAP") && xLIB_Moteur().dialecte().PartieAnsi;
    return (partieAnsi ? texte.mid(marqueur + kMarqueurAnsi.size()) : texte.left(marqueur)).trimmed();
}

// The report of a request the layer cannot hold, then the end of the program.
void requeteIngerable(const Requete& req, const QString& raison)
{
    xLIB_ErreurBD(REQNULL, 0, raison + QStringLiteral("\r\n\r\nRequête = ") + req.TexteSQL,
                  QStringLiteral("xLIB_DefiniSQL"), false, QString());
    LIB_Fin();
}

// The describe of an engine that exchanges records: each field has its place in the record
// and its display column; the engine's list ends with 804.
int16_t definirEnregistrement(int16_t noRequete, const std::vector<ColonneMoteur>& colonnes, int16_t fin)
{
    Requete& req = xLIB_Req(noRequete);
    int16_t index = 0;
    // Places in the record and display columns both count from 1. Fields of lengths 4 and 10 shown
    // 6 and 10 wide get positions 1 and 5, columns 1 and 8 (one blank between them), and a record
    // length of 14.
    int16_t position = 1;
    int16_t colonne = 1;
    int16_t longueurEnr = 0;
    bool variable = false;
    for (const ColonneMoteur& m : colonnes) {
        // Type 14 is stored as 1, so it also takes the alignment 1 given below to types 1, 2, 5
        // and 6.
        const int16_t type = m.Type == 14 ? int16_t(1) : m.Type;
        // Types 12 and 13 are the variable-length ones. The second one met ends the program, and
        // the return only matters if LIB_Fin comes back.
        if (type == 12 || type == 13) {
            if (variable) {
                requeteIngerable(req, QStringLiteral("Requête avec deux champs à longueur variable"));
                return kStatutChampVariable;
            }
            variable = true;
        }
        // Tested before the descriptor is fetched, so that no index past kDernierChamp reaches the
        // table.
        if (index > kDernierChamp) {
            requeteIngerable(req, QStringLiteral("NbChamp > MAX_FIELD_COUNT"));
            return kStatutChampVariable;
        }
        DescripteurChamp& c = xLIB_DescChamp(noRequete, index);
        c.Nom = m.Nom.toUpper();
        c.Type = type;
        c.Alignement = (type == 1 || type == 2 || type == 5 || type == 6) ? 1 : 0;
        c.Longueur = m.Longueur;
        c.Position = position;
        c.DecPos = m.DecPos;
        c.LongAffiche = xLIB_EstAgregat(c.Nom) ? kLongAfficheAgregat : m.LongAffiche;
        c.PositionAffiche = colonne;
        c.LongNom = m.LongNom;
        colonne = static_cast<int16_t>(colonne + m.LongAffiche + 1);
        longueurEnr = static_cast<int16_t>(longueurEnr + m.Longueur);
        position = static_cast<int16_t>(position + m.Longueur);
        ++index;
    }
    req.NbChamp = index;
    req.NumerosChamps.clear();
    req.LongueurEnr = longueurEnr;
    req.ChampVariable = variable;
    // Both 0 and 804 are a normal end of the list. Another status is shown and returned, though
    // the descriptors read so far stay filled.
    if (fin != 0 && fin != kStatutChampVariable) {
        LIB_Message(QStringLiteral("Statut =") + QString::number(fin), 14, QStringLiteral("Erreur / xLIB_DefiniSQL"));
        return fin;
    }
    if (ctx().CodeProjet != QStringLiteral("VORRAP") && variable && req.ListeSelect != QStringLiteral("*")
        && !req.ListeSelect.contains(QStringLiteral(".*"))) {
        xLIB_ErreurBD(REQNULL, 0,
                      QStringLiteral("Requête contenant un 'LVAR' <> SELECT * FROM\r\n\r\nRequête = ") + req.TexteSQL,
                      QStringLiteral("LIB_OuvrirSQL"), false, QString());
        return kStatutChampVariable;
    }
    return 0;
}

// "T.COL" naming the column `nom`.
bool colonneQualifiee(const QString& ecrit, const QString& nom)
{
    // The name must follow a dot and the whole item must be two plain identifiers: "T.COL" names
    // COL, while "X+T.COL" ends the same way but is refused because of the "+".
    static const QRegularExpression qualifiee(QStringLiteral(R"(^[A-Z0-9_$#@]+\.[A-Z0-9_$#@]+$)"));
    return ecrit.endsWith(u'.' + nom) && qualifiee.match(ecrit).hasMatch();
}

// The describe of an engine that gives values field by field: no places in a record. A column
// without a name takes the item of the same position of the select list.
int16_t definirColonnes(int16_t noRequete, const std::vector<ColonneMoteur>& colonnes)
{
    Requete& req = xLIB_Req(noRequete);
    // Clamped before the cast: 40000 columns count as 32767 and are still refused below, where a
    // plain cast would give a negative number that passes the test.
    const auto nbChamps = static_cast<int16_t>(std::min<size_t>(colonnes.size(), std::numeric_limits<int16_t>::max()));
    if (nbChamps > kDernierChamp + 1) {
        xLIB_ErreurBD(REQNULL, 0,
                      QStringLiteral("NbChamp > MAX_FIELD_COUNT\r\n\r\nRequête = ") + req.TexteSQL,
                      QStringLiteral("xLIB_DefiniSQL"), false, QString());
        return kStatutTropDeChamps;
    }
    QStringList listeSelect;
    bool listeLue = false;
    for (int16_t i = 0; i < nbChamps; ++i) {
        const ColonneMoteur& m = colonnes[static_cast<size_t>(i)];
        DescripteurChamp& c = xLIB_DescChamp(noRequete, i);
        // The descriptor is reset first, so nothing of the position's earlier request remains. The
        // -1 values below mark that there is no place in a record.
        c = DescripteurChamp();
        c.Type = m.Type;
        c.Alignement = (c.Type == 1 || c.Type == 2 || c.Type == 5 || c.Type == 6) ? 1 : 0;
        c.Longueur = m.Longueur;
        c.DecPos = m.DecPos;
        c.LongNom = -1;
        c.Position = -1;
        c.PositionAffiche = -1;
        c.Nom = m.Nom.trimmed().toUpper();
        // A column without a name, or selected with its table's name, is named as written.
        if (c.Nom.isEmpty() || req.ListeSelect.contains(u'.')) {
            // The select list is split at most once per describe, and only when some column needs
            // it.
            if (!listeLue) {
                listeSelect = QStringList(1001);
                listeSelect.resize(xLIB_ListeSelect(listeSelect, req.TexteSQL));
                listeLue = true;
            }
            // value(i) gives an empty string past the end of the list, as can happen when a "*"
            // stands for several columns. A column that has a name then keeps it, because the item
            // does not match.
            const QString ecrit = listeSelect.value(i).trimmed().toUpper();
            if (c.Nom.isEmpty() || colonneQualifiee(ecrit, c.Nom))
                c.Nom = ecrit;
        }
        // Tested on the final name, since an unnamed column may only now have become "COUNT(*)".
        c.LongAffiche = xLIB_EstAgregat(c.Nom) ? kLongAfficheAgregat : m.LongAffiche;
    }
    req.NbChamp = nbChamps;
    req.NumerosChamps.clear();
    req.LongueurEnr = 0;
    req.ChampVariable = false;
    return 0;
}

// The field named or numbered by `champ`, for LIB_InfoReq.
const DescripteurChamp& champ(int16_t noRequete, const QVariant& c)
{
    // A negative answer for an unknown field is raised to 0, so the descriptor of the first field
    // is used and the index stays in range.
    return xLIB_DescChamp(noRequete, std::max<int16_t>(LIB_NoChampReq(noRequete, c), 0));
}

} // namespace

// Takes what stands before the first parenthesis and looks it up with a "*" behind it: "SUM(X)"
// gives "SUM*", which is in the list, and "MAX(X)" gives "MAX*", which is not. An empty prefix is
// turned away first because a lone "*" would be found. The comparison is case-sensitive, so
// callers pass the name in upper case.
bool xLIB_EstAgregat(const QString& nom)
{
    const qsizetype parenthese = nom.indexOf(u'(');
    if (parenthese < 0)
        return false;
    const QString avant = nom.left(parenthese).trimmed();
    return !avant.isEmpty() && QStringLiteral("SUM*COUNT*DIV*AVG*").contains(avant + u'*');
}

int16_t LIB_OuvrirSQL(int16_t& noRequete, const QString& texteSQL, bool afficherErreur,
                      std::optional<int16_t> modeOuverture)
{
    int16_t mode = -1;
    // The mode asked for wins. Without one, the test is exact on case and blanks: "SELECT * FROM
    // T" is opened for writing, "select * from T" for reading.
    if (xLIB_BD().LectureSeulParDefaut)
        mode = modeOuverture.value_or(texteSQL.startsWith(QStringLiteral("SELECT * FROM ")) ? SQL_ECRITURE : SQL_LECTURE);
    // The record is built apart and copied into the table whole, so a reused position keeps
    // nothing of its former request.
    Requete fraiche;
    fraiche.AnsiSQL = texteSQL.contains(kMarqueurAnsi);
    fraiche.TexteSQL = fraiche.AnsiSQL ? partieRetenue(texteSQL) : texteSQL;
    fraiche.ModeOuverture = mode;
    fraiche.AfficherErreur = afficherErreur;
    noRequete = REQNULL;
    // The search starts at 1 and takes the lowest free number, so a closed request's number is
    // soon given again.
    for (int16_t n = 1; n <= kDerniereRequete; ++n) {
        if (!xLIB_Req(n).Utilisee) {
            noRequete = n;
            break;
        }
    }
    if (noRequete == REQNULL) {
        xLIB_ErreurBD(REQNULL, 0,
                      QStringLiteral("Nb. de requête active > ") + QString::number(kDerniereRequete)
                          + QStringLiteral("\r\n\r\nReq = ") + fraiche.TexteSQL,
                      QStringLiteral("LIB_OuvrirSQL"), true, QString());
        return REQNULL;   // reached only once the program is already ending
    }
    // The position is marked as taken and counted before the compile, because the steps that
    // follow find the request by its number alone.
    fraiche.Utilisee = true;
    xLIB_Req(noRequete) = fraiche;
    ++xLIB_BD().NbRequete;
    xLIB_ModeRequete(noRequete, kOuvertParOuvrirSQL);
    const int16_t statut = xLIB_OuvrirSQL(noRequete);
    if (statut != 0) {
        // The record is cleared through noRequete before that number is set to REQNULL. The other
        // order would lose the position to free.
        xLIB_Req(noRequete) = Requete();
        --xLIB_BD().NbRequete;
        noRequete = REQNULL;
    }
    return statut;
}

int16_t xLIB_OuvrirSQL(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    const QString texte = req.TexteSQL;   // the analysis rewrites the record it reads from
    // A refused transaction statement or a failed analysis returns before anything is compiled,
    // without the report and the trace made further down.
    int16_t statut = xLIB_RefuserTransactionSQL(texte);
    if (statut == 0)
        statut = xLIB_AnalyserRequete(texte, req);
    if (statut != 0)
        return statut;
    QString texteErreur;
    {
        // The inner block ends this object's life with the compile, before the report below is
        // made.
        const ValeurTemporaire<bool> dit(donnees().EchecDitParOuverture, req.AfficherErreur);
        statut = xLIB_CompilerRequete(noRequete, texteErreur);
    }
    if (statut == 0 && ctx().IntroAffichee)
        LIB_AfficheTraitement();
    if (statut != 0 && req.AfficherErreur)
        xLIB_ErreurBD(noRequete, statut, QStringLiteral("Req = ") + req.TexteSQL, QStringLiteral("xLIB_OuvrirSQL"),
                      false, texteErreur);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_OuvrirSQL"), noRequete, statut,
                   (req.ModeOuverture == SQL_ECRITURE ? QStringLiteral("{ECRITURE} ") : QString()) + req.TexteSQL);
    return statut;
}

int16_t xLIB_CompilerRequete(int16_t noRequete, QString& texteErreur)
{
    texteErreur.clear();
    Requete& req = xLIB_Req(noRequete);
    // The mode is the engine's (none on SQL Server).
    const bool normal = req.ModeOuverture == SQL_ECRITURE;
    // The write mode is put on around both the opening of the cursor and its describe, then taken
    // off on success and failure alike, so that it does not reach the next request.
    if (normal)
        xLIB_ModeOuverture(true);
    // Set before the attempt: it records that a compile was tried, not that it succeeded, so
    // xLIB_VerifierCompilation does not repeat one that failed.
    req.Compilee = true;
    int16_t statut = xLIB_ApiOuvrirCurseur(noRequete);
    // Only a positive status is a failure here. Zero or a negative one goes on to the describe,
    // whose status replaces it.
    if (statut <= 0)
        statut = xLIB_DefiniSQL(noRequete);
    else
        xLIB_ApiFree(noRequete);
    if (normal)
        xLIB_ModeOuverture(false);
    req.StatutCompilation = statut;
    return statut;
}

int16_t xLIB_DefiniSQL(int16_t noRequete)
{
    MoteurBD& moteur = xLIB_Moteur();
    std::vector<ColonneMoteur> colonnes;
    const int16_t fin = moteur.decrire(noRequete, colonnes);
    return moteur.parEnregistrement() ? definirEnregistrement(noRequete, colonnes, fin)
                                      : definirColonnes(noRequete, colonnes);
}

bool xLIB_VerifierCompilation(int16_t noRequete)
{
    // The returned status is not used, since the compile leaves its own in StatutCompilation,
    // which answers for earlier attempts too.
    if (!xLIB_Req(noRequete).Compilee)
        xLIB_OuvrirSQL(noRequete);
    return xLIB_Req(noRequete).StatutCompilation <= 0;
}

void LIB_FermerSQL(int16_t& noRequete)
{
    if (noRequete == REQNULL)
        return;
    // The cursor is freed while the record still exists. The report, the journal and the trace
    // also need the record, so the reset comes last.
    const int16_t statut = xLIB_ApiFree(noRequete);
    if (statut > 0)
        xLIB_ErreurBD(noRequete, statut, QString(), QStringLiteral("LIB_FermerSQL"), true, QString());
    Requete& req = xLIB_Req(noRequete);
    // 1000 rejected records are not written to the journal, 1001 are.
    if (ctx().ControleRejets && req.NbRejeterEnr > kRejetsSignales)
        xLIB_EcrireJournal(QStringLiteral("NbRejeterEnr > ") + QString::number(kRejetsSignales) + QStringLiteral(" : ")
                           + req.TexteSQL);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_FermerSQL"), noRequete, statut, QString());
    req = Requete();
    --xLIB_BD().NbRequete;
    // Clearing the caller's number makes a second close through the same variable do nothing.
    // Copies of the number held elsewhere are not changed.
    noRequete = REQNULL;
}

int16_t LIB_ReouvrirSQL(int16_t& noRequete, const QString& texteSQL, bool afficherErreur)
{
    bool decroissant = false;
    if (noRequete != REQNULL) {
        // Read before the close, which resets the whole record. The flag is put back only if the
        // new text opens.
        decroissant = xLIB_Req(noRequete).BrsDecroissant;
        LIB_FermerSQL(noRequete);
    }
    const int16_t statut = LIB_OuvrirSQL(noRequete, texteSQL, afficherErreur, SQL_LECTURE);
    if (statut == 0)
        xLIB_Req(noRequete).BrsDecroissant = decroissant;
    return statut;
}

QVariant LIB_InfoReq(int16_t noRequete, const QString& cle, const QVariant& champ)
{
    if (!xLIB_VerifierCompilation(noRequete))
        return QString();
    const Requete& req = xLIB_Req(noRequete);
    const QString c = cle.toUpper();
    if (c == QStringLiteral("NBCHAMPS"))
        return req.NbChamp;
    if (c == QStringLiteral("REQUETE") || c == QStringLiteral("REQUETEBASE"))
        return req.TexteSQL;
    if (c == QStringLiteral("INCLUCOUNT"))
        return req.IncluCount;
    if (c == QStringLiteral("BRSNBENR"))
        return req.BrsNbEnr;
    if (c == QStringLiteral("BRSPOSIENR"))
        return req.BrsPosiEnr;
    if (c == QStringLiteral("BRSDECROISSANT"))
        return req.BrsDecroissant;
    if (c == QStringLiteral("BRSVIDE"))
        return req.BrsVide;
    // The function is qualified because the parameter of the same name hides it here.
    if (c == QStringLiteral("NOM"))
        return vora::champ(noRequete, champ).Nom;
    if (c == QStringLiteral("TYPE"))
        return vora::champ(noRequete, champ).Type;
    if (c == QStringLiteral("LONGUEUR"))
        return vora::champ(noRequete, champ).Longueur;
    if (c == QStringLiteral("LONGAFFICHE"))
        return vora::champ(noRequete, champ).LongAffiche;
    if (c == QStringLiteral("ALIGNEMENT"))
        return vora::champ(noRequete, champ).Alignement;
    if (c == QStringLiteral("LONGNOM"))
        return vora::champ(noRequete, champ).LongNom;
    if (c == QStringLiteral("DECPOS"))
        return vora::champ(noRequete, champ).DecPos;
    if (c == QStringLiteral("DESCRIPTION") || c == QStringLiteral("DESCLONGUE") || c == QStringLiteral("MASQUE")
        || c == QStringLiteral("MASQUEAFF")) {
        DescChamp desc;
        const QString abreviation =
            xLIB_InitDescChamp(noRequete, std::max<int16_t>(LIB_NoChampReq(noRequete, champ), 0), desc);
        if (c == QStringLiteral("DESCRIPTION"))
            return abreviation;
        if (c == QStringLiteral("DESCLONGUE"))
            return desc.Description;
        return c == QStringLiteral("MASQUE") ? desc.Masque : desc.MasqueAffichage;
    }
    // An empty key gets an invalid QVariant without a message, unlike an unknown one.
    if (!c.isEmpty())
        LIB_Message(cle + QStringLiteral(" : Invalide"), 14, QStringLiteral("LIB_InfoReq"));
    return QVariant();
}

void LIB_ModifierInfoReq(int16_t& noRequete, const QString& cle, const QVariant& valeur)
{
    Requete& req = xLIB_Req(noRequete);
    // Unlike in LIB_InfoReq, a key in lower case or not listed here changes nothing and shows no
    // message.
    if (cle == QStringLiteral("BRSVIDE"))
        req.BrsVide = LIB_CBool(valeur);
    else if (cle == QStringLiteral("BRSDECROISSANT"))
        req.BrsDecroissant = LIB_CBool(valeur);
    else if (cle == QStringLiteral("BRSPOSIENR"))
        req.BrsPosiEnr = LIB_CLng(valeur);
    else if (cle == QStringLiteral("BRSNBENR"))
        req.BrsNbEnr = LIB_CLng(valeur);
}

void LIB_InitBrowser(int16_t noRequete, bool decroissant)
{
    Requete& req = xLIB_Req(noRequete);
    // BrsVide is left as it was; only the position, the count and the direction start over.
    req.BrsPosiEnr = 0;
    req.BrsNbEnr = 0;
    req.BrsDecroissant = decroissant;
}

int16_t xLIB_NoCurseur(int16_t noRequete)
{
    if (noRequete == REQNULL) {
        LIB_Message(QStringLiteral("xLIB_NoCurseur : NoRequete = REQNULL"), -1, QString());
        LIB_InfoBD(QStringLiteral("FICHIERANSI"));
        LIB_Fin();
        return REQNULL;
    }
    return xLIB_Req(noRequete).NoCurseur;
}

int16_t xLIB_ListeSelect(QStringList& liste, const QString& texteSQL)
{
    const QString texte = texteSQL.trimmed();
    const PositionMotCle motSelect = xChercherMotCle(texte, QStringLiteral("SELECT"));
    // The text must begin with SELECT once trimmed; a SELECT found further on gives 0 items.
    if (motSelect.debut != 0)
        return 0;
    const PositionMotCle from = xChercherMotCle(texte, QStringLiteral("FROM"), motSelect.fin());
    if (!from.trouve())
        return 0;
    QString select = texte.mid(motSelect.fin(), from.debut - motSelect.fin()).trimmed();
    bool citation = false;
    bool parenthese = false;
    // Only the commas that separate items become tabs, which then serve as the separator: "A,
    // DIV(B,C), 'x,y'" gives three items. A doubled apostrophe inside a literal flips the flag
    // twice and so leaves it unchanged.
    for (QChar& ch : select) {
        if (ch == u'\'')
            citation = !citation;
        else if (ch == u'(')
            parenthese = true;
        else if (ch == u')')
            parenthese = false;
        else if (ch == u',' && !citation && !parenthese)
            ch = u'\t';
    }
    return LIB_ExtraireValeur(select, liste, QStringLiteral("\t"), false, true, true);
}

void xLIB_NettoyerTampon(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    // Without a NUL and without the complete setting, tabs and line ends stay in the data. Once
    // one NUL is found, every byte below 32 is replaced, not just the NULs.
    if (!ctx().NettoyageControleComplet && !req.Tampon.contains('\0'))
        return;
    for (char& octet : req.Tampon) {
        // The cast matters where char is signed: a byte such as 0xE9 would count as -23 and be
        // blanked. Replacing byte for byte keeps the length, so field positions still hold.
        if (static_cast<unsigned char>(octet) < 32)
            octet = ' ';
    }
}

} // namespace vora
