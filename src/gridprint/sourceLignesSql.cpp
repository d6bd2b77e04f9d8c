// The row source of a query grid's print and export, one block of the print request at a time.
#include "gridprint/sourceLignesSql.h"

#include "core/conversions.h"
#include "core/textes.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "grids/clsBrowser.h"
#include "grids/constantesCodes.h"
#include "winapi/vbformat.h"

namespace vora {

// The reading runs one record ahead: xChargerLignes turns the current record into cells, then
// moves on, and dernierStatut_ carries the result of that move into the next block. The first call
// after xReinitLignes loads the column table, which settles once per run how xTexteCellule will
// treat each field. The request, its statement and the sort direction must therefore be set before
// that first call. xReinitLignes also puts the block size back to 0, so a size has to be given
// again before rows can be placed.
const QString kColonneNonVisible = QStringLiteral("//*9*COLNONVISIBLE*9*//");

namespace {

constexpr int16_t kTypeTempsOuReel = 4;
constexpr int16_t kStatutFin = 9;

// A call-back's answer on one line: each CR LF a blank, and one blank more at the end.
QString xSurUneLigne(const QString& texte)
{
    return QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + u' ';
}

} // namespace

bool xEstColonneTAB01(const QString& texte)
{
    return xEstConstanteCodeTable(texte);
}

QString xEnleverApostrophes(const QString& nomChamp)
{
    return QString(nomChamp).replace(u'\'', u' ').trimmed();
}

bool xEstColonneConstante(const QString& nomChamp, const QString& requete)
{
    // The constant the field names: the text before "' AS <name>", or the name itself.
    QString constante = nomChamp;
    // For field X in "SELECT 'abc' AS X FROM T" the match starts on the closing apostrophe at 11,
    // the search backwards finds the opening one at 7, and the constant is "'abc'", apostrophes
    // included.
    const qsizetype as = requete.indexOf(QStringLiteral("' AS ") + nomChamp);
    if (as > 0) {
        const qsizetype ouverture = requete.lastIndexOf(u'\'', as - 1);
        if (ouverture >= 0)
            constante = requete.mid(ouverture, as - ouverture + 1);
    }
    QString p = LIB_MajSansAccent(constante);
    if (!p.startsWith(u'\''))
        p.prepend(u'\'');
    // A lone apostrophe both starts and ends with one, so the size test is what makes an empty
    // name into "''".
    if (!p.endsWith(u'\'') || p.size() == 1)
        p.append(u'\'');
    qsizetype ouverture = -1;
    for (qsizetype i = 0; i + 1 < requete.size(); ++i) {
        if (requete[i] != u'\'')
            continue;
        if (ouverture < 0) {
            ouverture = i;
            continue;
        }
        // The text between two paired apostrophes is compared with its apostrophes on, so "'AB'"
        // is not found in "'ABC'". Code-table constants are turned away here because they have
        // their own treatment.
        const QString q = LIB_MajSansAccent(requete.mid(ouverture, i - ouverture + 1));
        if (q.contains(p) && !q.contains(QStringLiteral("TAB01")))
            return true;
        ouverture = -1;
    }
    return false;
}

SourceLignesSql::SourceLignesSql() : tampon_(size_t(kNbRangees) * kNbColonnes) {}

void SourceLignesSql::setNbRangeesBloc(int16_t n)
{
    nbRangeesBloc_ = int16_t(std::clamp<int>(n, 0, kNbRangees));
}

const QString& SourceLignesSql::Cellule(int r, int c) const
{
    static const QString vide;
    // An index outside the buffer gets a shared empty text, so the returned reference stays valid;
    // the private cellule() makes no such check.
    if (r < 0 || r >= kNbRangees || c < 0 || c >= kNbColonnes)
        return vide;
    return tampon_[size_t(r) * kNbColonnes + size_t(c)];
}

void SourceLignesSql::viderTampon()
{
    for (QString& t : tampon_)
        t.clear();
}

// The cell texts stay in the buffer; only the column table and the block size are dropped.
// dernierStatut_ needs no reset, as the next load overwrites it.
void SourceLignesSql::xReinitLignes()
{
    colonnes_.clear();
    codeTable_.clear();
    constante_.clear();
    colonnesChargees_ = false;
    nbRangeesBloc_ = 0;
}

void SourceLignesSql::xChargerColonnes()
{
    // Fields past the 201st are left out, since a buffer row has no room for them and their cells
    // would spill into the next row.
    const int nb = std::min<int>(LIB_CInt(LIB_InfoReq(NoReqImpression, QStringLiteral("NBCHAMPS"))), kNbColonnes);
    colonnes_.clear();
    codeTable_.clear();
    constante_.clear();
    for (int j = 0; j < nb; ++j) {
        ColonneImp c;
        c.MasqueAff = LIB_InfoReq(NoReqImpression, QStringLiteral("MASQUEAFF"), j).toString();
        c.Nom = LIB_InfoReq(NoReqImpression, QStringLiteral("NOM"), j).toString();
        c.Longueur = LIB_CInt(LIB_InfoReq(NoReqImpression, QStringLiteral("LONGUEUR"), j));
        c.Type = LIB_CInt(LIB_InfoReq(NoReqImpression, QStringLiteral("TYPE"), j));
        const QString masque = c.MasqueAff.trimmed();
        // With a mask its own length counts, without the "!": "!@@@@" has 5 characters and gives
        // 4.
        c.LongAffiche = masque.isEmpty() ? LIB_CInt(LIB_InfoReq(NoReqImpression, QStringLiteral("LONGAFFICHE"), j))
                                         : int16_t(masque.size() - (masque.contains(u'!') ? 1 : 0));
        c.DecPos = LIB_CInt(LIB_InfoReq(NoReqImpression, QStringLiteral("DECPOS"), j));
        colonnes_.append(c);
        // Whether the field is a constant depends on the statement only: asked once a run.
        codeTable_.append(xEstColonneTAB01(c.Nom));
        constante_.append(!codeTable_.last() && xEstColonneConstante(c.Nom, RequeteImpression));
    }
    colonnesChargees_ = true;
    // Reads the first record to be placed, from the end of the set for a descending grid. Its
    // status decides whether the first block gets any record at all.
    dernierStatut_ = LIB_LireSQL(NoReqImpression, TrierCroissant ? SQL_PREMIER : SQL_DERNIER, SQL_NOLOCK, false);
}

QString SourceLignesSql::xTexteCellule(int16_t c) const
{
    const ColonneImp& col = colonnes_[c];
    // The order of these tests matters, as the first that fits decides: the time display goes
    // before the mask, and a mask goes before both kinds of constant. Keeping 5 characters turns
    // "08:30:00" into "08:30".
    if (AfficherChampTimeHrMin && col.Type == kTypeTempsOuReel)
        return LIB_ChampAff(NoReqImpression, int(c)).left(5);
    if (!col.MasqueAff.trimmed().isEmpty())
        return winapi::format(LIB_Champ(NoReqImpression, int(c)).trimmed(), col.MasqueAff);
    if (codeTable_[c])
        return xTexteConstanteCodeTable(NoReqImpression, xEnleverApostrophes(col.Nom));
    if (constante_[c]) {
        const QString utiliser = UtiliserPG_RowLoaded.trimmed();
        if (utiliser.isEmpty() || !Appels)
            return kColonneNonVisible;
        // A form whose call-back stops answering leaves the cell out rather than stop the run.
        const std::optional<QString> texte = Appels->PG_RowLoaded(utiliser, NoReqImpression, col.Nom);
        return texte ? xSurUneLigne(*texte) : kColonneNonVisible;
    }
    return LIB_ChampAff(NoReqImpression, int(c));
}

int16_t SourceLignesSql::xChargerLignes(std::optional<int16_t> nbRangees)
{
    if (nbRangees)
        setNbRangeesBloc(*nbRangees);
    if (!colonnesChargees_)
        xChargerColonnes();
    int16_t statut = dernierStatut_;
    const int16_t suivant = TrierCroissant ? SQL_SUIVANT : SQL_PRECEDENT;
    int r = 0;
    // The cells must be filled before the next read, because they are taken from the request's
    // current record. With 3 records and blocks of 2, the first call places 2 rows and reads the
    // third record; the second call places that one and meets the end.
    while (statut == 0 && r < nbRangeesBloc_) {
        for (int16_t c = 0; c < NbColonnesImp(); ++c)
            cellule(r, c) = xTexteCellule(c);
        statut = LIB_LireSQL(NoReqImpression, suivant, SQL_NOLOCK, false);
        ++r;
    }
    // The end status is kept between calls, so empty rows can run over several blocks,
    // NbLignesSupDonnees counting them across calls. With 5 wanted and 3 places left, this block
    // takes 3 and the next one 2.
    if (AjouterLignesVides && statut == kStatutFin) {
        while (NbLignesSupDonnees < NbLignesSup && r < nbRangeesBloc_) {
            for (int16_t c = 0; c < NbColonnesImp(); ++c)
                cellule(r, c).clear();
            ++NbLignesSupDonnees;
            ++r;
        }
    }
    if (r == 0)
        return -1;
    dernierStatut_ = statut;
    return int16_t(r);
}

} // namespace vora
