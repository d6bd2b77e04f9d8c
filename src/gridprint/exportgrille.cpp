// The export's lines: values cut at "~" into the lines of a row, fields formatted by the
// options, lines converted and handed to the writer; and the run over a grid's rows.
#include "gridprint/exportgrille.h"

#include "gridprint/fichierexport.h"

#include "core/masques.h"
#include "core/textes.h"
#include "runtime/clock.h"
#include "runtime/system.h"

#include <algorithm>

namespace vora {

namespace {

// Turns the rows of a grid into lines of text for a file or the clipboard. ExporterGrille asks a
// SourceExport for columns, titles and values and passes them to ExportGrille, which cuts a value
// into the lines of its row, formats the parts as fixed-width, delimited or tabbed fields,
// converts the result and hands it to the EcrivainExport. The stop flag travels by reference and
// is tested again at several points, because it can change while events run. A stop is not an
// error: false is returned for a failed write.
constexpr QChar kTilde = u'~';
constexpr QChar kGuillemet = u'"';
constexpr QChar kTab = u'\t';

// Cuts a value into the parts of `nbLignes` lines: part i for line i, the last line keeping
// whatever follows (its "~" included) so that nothing of the value is lost.
void decouper(QStringView texte, int16_t nbLignes, bool rogner, std::vector<QStringView>& parties)
{
    // The parts are views into `texte`, which must stay alive and unchanged while they are used.
    // Over two lines "a~b~c" gives "a" and "b~c"; over four, the fourth part stays empty.
    parties.assign(static_cast<size_t>(nbLignes), QStringView());
    qsizetype debut = 0;
    for (int16_t i = 0; i < nbLignes && debut <= texte.size(); ++i) {
        QStringView partie;
        const qsizetype fin = i == nbLignes - 1 ? -1 : texte.indexOf(kTilde, debut);
        if (fin < 0) {
            partie = texte.mid(debut);
            // Going one past the end stops the loop. Stopping at the size itself would not do,
            // since a text ending in "~" still has an empty part there.
            debut = texte.size() + 1;
        } else {
            partie = texte.mid(debut, fin - debut);
            debut = fin + 1;
        }
        parties[static_cast<size_t>(i)] = rogner ? partie.trimmed() : partie;
    }
}

void ajouterBlancs(QString& ligne, qsizetype nombre)
{
    if (nombre > 0)
        ligne.append(QString(nombre, u' '));
}

// Left(p & blanks(L), L)
void aGauche(QString& ligne, QStringView p, int32_t largeur)
{
    if (largeur <= 0)
        return;
    // Cuts or pads on the right: "abc" gives "ab" in 2 and "abc" plus two blanks in 5.
    ligne.append(p.left(largeur));
    ajouterBlancs(ligne, largeur - std::min<qsizetype>(p.size(), largeur));
}

// Right(blanks(L) & p, L)
void aDroite(QString& ligne, QStringView p, int32_t largeur)
{
    if (largeur <= 0)
        return;
    // Keeps the right-hand end when the text is too long: "12345" in 3 gives "345". The blank
    // count is then negative, and ajouterBlancs ignores it.
    ajouterBlancs(ligne, largeur - p.size());
    ligne.append(p.right(largeur));
}

bool estSautLigne(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// A field between quotes, each quote inside doubled, so that a CSV reader reads it back whole.
void entreGuillemets(QString& ligne, QStringView p)
{
    ligne += kGuillemet;
    for (qsizetype debut = 0;;) {
        const qsizetype q = p.indexOf(kGuillemet, debut);
        if (q < 0) {
            ligne += p.sliced(debut);
            break;
        }
        // Copies up to and including the quote found, then the next line adds its double: a"b
        // comes out as "a""b".
        ligne += p.sliced(debut, q + 1 - debut);
        ligne += kGuillemet;
        debut = q + 1;
    }
    ligne += kGuillemet;
}

// An unquoted field (a number, a date) holding the delimiter or a quote would not read back
// as one field: "1 234,50" under ",".
bool doitEtreCite(QStringView p, QChar delimiteur)
{
    return p.contains(delimiteur) || p.contains(kGuillemet);
}

} // namespace

QChar DelimiteurExport(const QString& code)
{
    bool ok = false;
    const int valeur = code.trimmed().toInt(&ok);
    // The code is a decimal character number: "59" gives ";". Text that is not a number, 0 or
    // anything above 0xFFFF gives a null character, which the field writer takes as fixed-width
    // output.
    if (!ok || valeur <= 0 || valeur > 0xFFFF)
        return QChar();
    return QChar(static_cast<char16_t>(valeur));
}

FormatColonne FormatColonneBrowserMan(int16_t typeChamp, int32_t longueur, int32_t decimales)
{
    FormatColonne f;
    f.largeurTitre = longueur;
    // These type codes are not those of FormatColonneBrowser: quoted text is 1 here and 0 there,
    // so the two functions cannot stand in for each other.
    switch (typeChamp) {
    case 1:
        f.guillemets = true;
        f.largeur = longueur;
        break;
    case 2:
        f.aDroite = true;
        // The decimals widen the data but not the title: a length of 8 with 2 decimals gives 10
        // for values and 8 for the title.
        f.largeur = longueur + decimales;
        f.nombre = true;
        break;
    default:
        // Right-aligned but not marked as a number, so the clipboard gets the text as it stands
        // instead of passing it through LIB_DeformaterNombre.
        f.aDroite = true;
        f.largeur = longueur;
        break;
    }
    return f;
}

FormatColonne FormatColonneBrowser(int16_t typeChamp, int32_t longueur, int32_t decimales)
{
    FormatColonne f;
    f.largeurTitre = longueur;
    f.largeur = longueur;
    switch (typeChamp) {
    case 0: f.guillemets = true; break;
    case 1:
        f.aDroite = true;
        f.nombre = true;
        break;
    case 2:
    case 5:
        f.aDroite = true;
        f.largeur = longueur + decimales;
        f.nombre = true;
        break;
    default: break;
    }
    return f;
}

QString xRemplacerSautLigne(const QString& texte, const QString& remplacement)
{
    const qsizetype premier = std::find_if(texte.begin(), texte.end(), estSautLigne) - texte.begin();
    // The replacement is added at the end even when there is no line break. Callers count on it:
    // xTexteCellule in the page composition always chops one character.
    if (premier == texte.size())
        return texte + remplacement;
    QString resultat;
    resultat.reserve(texte.size() + remplacement.size() * 2);
    resultat.append(QStringView(texte).left(premier));
    for (qsizetype i = premier; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (!estSautLigne(c)) {
            resultat.append(c);
            continue;
        }
        // CR LF counts as one break, while two LF in a row give two replacements.
        if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n')
            ++i;
        resultat.append(remplacement);
    }
    resultat.append(remplacement);
    return resultat;
}

QString xConvertirTexte(const QString& texte, const OptionsExport& options)
{
    QString t = options.majSansAccent ? LIB_MajSansAccent(texte) : texte;
    // The code page is converted for a file only, and after the accents are removed. Table "01"
    // leaves the text as it is, "02" goes through LIB_ConvCodePage and any other code through
    // LIB_ConvDos.
    if (options.sortie != SortieExport::Fichier || options.tableCar == u"01")
        return t;
    return options.tableCar == u"02" ? LIB_ConvCodePage(t) : LIB_ConvDos(t);
}

// conversion_ works out once whether xConvertirTexte would change anything, so that lines can skip
// the call. Its condition must follow the tests in that function.
ExportGrille::ExportGrille(const OptionsExport& options, std::vector<ColonneExport> colonnes, EcrivainExport& sortie)
    : options_(options), colonnes_(std::move(colonnes)), sortie_(sortie),
      conversion_(options.majSansAccent || (options.sortie == SortieExport::Fichier && options.tableCar != u"01"))
{
}

bool ExportGrille::xEcrireLigne(const QString& ligne)
{
    return sortie_.EcrireLigne(conversion_ ? xConvertirTexte(ligne, options_) : ligne);
}

bool ExportGrille::EcrireEntetesSup(const QStringList& entrees, const bool& fin)
{
    const bool fichier = options_.sortie == SortieExport::Fichier;
    QString ligne;
    // Starting from the first entry's position keeps an empty line from being written before it.
    QString position = entrees.isEmpty() ? QString() : entrees.front().section(kTilde, 0, 0);
    int64_t remplacees = 0;
    for (const QString& entree : entrees) {
        if (fin)
            break;
        const QString pos = entree.section(kTilde, 0, 0);
        // Only neighbouring entries with exactly the same position text share a line.
        if (pos != position) {
            if (!xEcrireLigne(ligne))
                return false;
            ligne.clear();
            position = pos;
        }
        // The text is all that follows the third "~", so that a "~" inside it is kept.
        const QString texte = entree.section(kTilde, 3);
        remplacees += xEcrivable(texte) ? 0 : 1;
        if (!fichier) {
            ligne += texte + u' ' + kTab;
        } else if (options_.delimiteur.isNull()) {
            ligne += texte + u' ';
        } else {
            entreGuillemets(ligne, QString(texte + u' '));
            ligne += options_.delimiteur;
        }
    }
    // When stopped, the line being built is dropped and the call still succeeds.
    if (fin)
        return true;
    // Writes the last line, which the loop leaves pending, then a blank one. Without entries this
    // gives two blank lines.
    if (!xEcrireLigne(ligne) || !sortie_.EcrireLigne(QStringView()))
        return false;
    sortie_.NoterValeursRemplacees(remplacees);
    return true;
}

bool ExportGrille::EcrireTitres(const std::vector<QString>& titres, int16_t nbLignes, const bool& fin)
{
    return xEcrireChamps(titres, nbLignes, Genre::Titre, fin);
}

bool ExportGrille::EcrireRangee(const std::vector<QString>& valeurs, int16_t nbLignes, const bool& fin)
{
    return xEcrireChamps(valeurs, nbLignes, Genre::Donnee, fin);
}

bool ExportGrille::xEcrireChamps(const std::vector<QString>& textes, int16_t nbLignes, Genre genre, const bool& fin)
{
    // Texts and columns are matched by index, so the caller must supply one text per column, in
    // the same order.
    Q_ASSERT(textes.size() == colonnes_.size());
    if (colonnes_.empty() && !options_.lignesSansColonne)
        return true;
    // A row lower than a line of text still gives its line.
    const int16_t n = std::max<int16_t>(1, nbLignes);
    // The buffers only grow, so after a taller row there may be more of them than n; the loops
    // stop at n. Emptying them with resize(0) keeps their memory for the next row.
    if (lignes_.size() < static_cast<size_t>(n))
        lignes_.resize(static_cast<size_t>(n));
    for (int16_t i = 0; i < n; ++i)
        lignes_[static_cast<size_t>(i)].resize(0);

    int64_t remplacees = 0;
    for (size_t k = 0; k < colonnes_.size(); ++k) {
        if (fin)
            return true;
        const QString& brut = textes[k];
        QString texte;
        if (options_.partiesRognees) {
            const QString rogne = brut.trimmed();
            // Most values hold neither a line break nor "~": their one part is the value.
            const bool simple = std::none_of(rogne.begin(), rogne.end(), estSautLigne) && !rogne.contains(kTilde);
            // The blank added at the end by the replacement does no harm here, because decouper
            // trims the parts.
            texte = simple ? rogne : xRemplacerSautLigne(rogne, QStringLiteral(" "));
        } else {
            // Here the added blank stays in the field: "12" right-aligned in 5 gives two blanks,
            // "12" and one blank.
            texte = xRemplacerSautLigne(brut, QStringLiteral(" "));
        }
        decouper(texte, n, options_.partiesRognees, parties_);
        const FormatColonne& format = colonnes_[k].format;
        bool remplacee = false;
        for (int16_t i = 0; i < n; ++i) {
            QString& ligne = lignes_[static_cast<size_t>(i)];
            const qsizetype debut = ligne.size();
            xAjouterChamp(ligne, parties_[static_cast<size_t>(i)], format, genre);
            // Checks just the piece added for this column. A value spread over several lines
            // counts once, however many of its parts cannot be written.
            remplacee = remplacee || !xEcrivable(QStringView(ligne).sliced(debut));
        }
        remplacees += remplacee ? 1 : 0;
    }
    // Lines are written only after the last column, so a stop never leaves half a row in the
    // output.
    if (fin)
        return true;
    for (int16_t i = 0; i < n; ++i) {
        if (!xEcrireLigne(lignes_[static_cast<size_t>(i)]))
            return false;
    }
    // Counted after the writes, so a row that was dropped or failed adds nothing to the total.
    sortie_.NoterValeursRemplacees(remplacees);
    return true;
}

bool ExportGrille::xEcrivable(QStringView champ) const
{
    // Plain ASCII is accepted without asking the writer, which spares most calls a conversion and
    // a look-up.
    if (std::all_of(champ.begin(), champ.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return true;
    // The character table's pairs keep a character writable or not; upper case may not.
    return sortie_.Ecrivable(options_.majSansAccent ? LIB_MajSansAccent(champ.toString()) : champ);
}

void ExportGrille::xAjouterChamp(QString& ligne, QStringView partie, const FormatColonne& format, Genre genre) const
{
    const bool titre = genre == Genre::Titre;
    if (options_.sortie == SortieExport::PressePapiers) {
        const QStringView p = options_.partiesRognees ? partie : partie.trimmed();
        // Numbers lose their display format for the clipboard, but a title over a numeric column
        // is left alone.
        if (!titre && format.nombre)
            ligne += LIB_DeformaterNombre(p.toString());
        else
            ligne += p;
        ligne += kTab;
        return;
    }
    // No delimiter means fixed width. Titles are left-aligned to their own width, even above
    // right-aligned values.
    if (options_.delimiteur.isNull()) {
        if (titre)
            aGauche(ligne, partie, format.largeurTitre);
        else if (format.aDroite)
            aDroite(ligne, partie, format.largeur);
        else
            aGauche(ligne, partie, format.largeur);
        return;
    }
    // Titles are always quoted; values are when their column asks for it or their content requires
    // it.
    if (titre)
        entreGuillemets(ligne, options_.partiesRognees ? partie : partie.trimmed());
    else if (format.guillemets || doitEtreCite(partie, options_.delimiteur))
        entreGuillemets(ligne, partie);
    else
        ligne += partie;
    // The delimiter follows the last field too, so with ";" a line of two titles reads "A";"B";.
    ligne += options_.delimiteur;
}

bool ExporterGrille(SourceExport& source, const OptionsExport& options, EcrivainExport& sortie, bool& FinTraitement)
{
    // Colonnes must be the first call on the source: it fills the column numbers of the
    // hand-filled grid and loads the first block of the query grid.
    ExportGrille exportation(options, source.Colonnes(), sortie);
    const std::vector<ColonneExport>& colonnes = exportation.Colonnes();
    int64_t dernierPassage = rt::ElapsedMs();

    if (options.titres) {
        if (options.entetesSup && !exportation.EcrireEntetesSup(source.EntetesSup(), FinTraitement))
            return false;
        std::vector<QString> titres;
        titres.reserve(colonnes.size());
        for (const ColonneExport& c : colonnes)
            titres.push_back(source.Titre(c.numero));
        if (!exportation.EcrireTitres(titres, source.NbLignesTitres(), FinTraitement))
            return false;
    }

    std::vector<QString> valeurs(colonnes.size());
    // The flag is tested first, so that a stop does not fetch another row or load another block.
    while (!FinTraitement && source.RangeeSuivante()) {
        const int16_t nbLignes = source.NbLignesRangee();
        for (size_t k = 0; k < colonnes.size(); ++k)
            valeurs[k] = source.Valeur(colonnes[k].numero);
        if (!exportation.EcrireRangee(valeurs, nbLignes, FinTraitement))
            return false;
        // Events run by elapsed time, not by row count, so slow rows do not delay them further.
        // The clock restarts after DoEvents, which keeps the time spent there out of the next
        // interval.
        if (rt::ElapsedMs() - dernierPassage >= kIntervalleEvenementsExport) {
            source.Progression();
            rt::DoEvents();
            dernierPassage = rt::ElapsedMs();
        }
    }
    // Also reached after a stop, so the writer is still closed through Terminer. A failed write
    // returns earlier and skips both calls.
    source.Progression();
    return sortie.Terminer();
}

} // namespace vora
