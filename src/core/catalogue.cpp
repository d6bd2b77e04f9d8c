// The text catalogue: opening, the cache, reading one text, substitution, caption conversion
// and reopening.
#include "core/catalogue.h"

#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/installation.h"
#include "core/lecteurcatalogue.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "runtime/reset.h"
#include "winapi/paths.h"
#include "winapi/vbvalues.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <map>
#include <memory>

namespace vora {
namespace {

// Serves the program's texts from two numbered catalogues, the application's and the library's.
// Entete and EntLib describe their catalogue and pass through lireTexte, which follows the
// development mode, reads by xLIB_GestionEntete and substitutes the values. xLIB_OuvrirEntete
// either loads a catalogue into the cache or keeps its file open under a number. EtatCatalogues
// holds the cache, the open files and the two current numbers, while the text counts live in the
// context. A catalogue must be opened before it is read, as its count bounds the valid numbers.
constexpr int kCacheMax = 21;
// Part of the cache key of the library's texts: opening and reading must use the same prefix, or
// the entry is not found.
const QString kPrefixeLibrairie = QStringLiteral("VOR");

// An open catalogue file, and whether it holds development records.
struct FichierCatalogue {
    // Owns the file, so erasing the map entry also closes it.
    std::unique_ptr<QFile> fichier;
    // Set at opening and kept with the file, because the mode in the context may change while the
    // file stays open.
    bool enregistrementsDev = false;
};

struct EtatCatalogues {
    QList<CatalogueMemoire> cache;
    std::map<int32_t, FichierCatalogue> fichiers;
    // Positive: a key of `fichiers`. 0: no open file. -1: served from the cache. Keys start at 1,
    // so neither 0 nor -1 finds a file.
    int32_t fichierApplication = 0;
    int32_t fichierLibrairie = 0;
};

EtatCatalogues& etat()
{
    static EtatCatalogues e;
    return e;
}

QFile* fichierOuvert(int32_t numero)
{
    // Null for 0, for -1 and for a number already closed, so callers need not tell these cases
    // apart.
    const auto it = etat().fichiers.find(numero);
    return it == etat().fichiers.end() ? nullptr : it->second.fichier.get();
}

bool estEnregistrementsDev(int32_t numero)
{
    const auto it = etat().fichiers.find(numero);
    return it != etat().fichiers.end() && it->second.enregistrementsDev;
}

// Keeps an open file under the lowest free number, as the run time numbers its files.
int32_t garder(std::unique_ptr<QFile> f, bool enregistrementsDev)
{
    auto& fichiers = etat().fichiers;
    // With 1 and 3 in use the new file gets 2. Numbers are reused, so one kept after its closing
    // may later name another file.
    int32_t numero = 1;
    while (fichiers.count(numero))
        ++numero;
    fichiers[numero] = {std::move(f), enregistrementsDev};
    return numero;
}

std::unique_ptr<QFile> ouvrirLecture(const QString& chemin)
{
    const QString reel = winapi::resolveCase(winapi::toUnixSeparators(chemin));
    // A folder or a missing path gives null here, as does a failed opening below; reporting is
    // left to the caller, some of which have another path to try.
    if (!QFileInfo(reel).isFile())
        return nullptr;
    auto f = std::make_unique<QFile>(reel);
    if (!f->open(QIODevice::ReadOnly))
        return nullptr;
    return f;
}

const CatalogueMemoire* trouver(const QString& prefixe, const QString& langue)
{
    // The pointer leads into the cache list, so it must be used before an append or a clearing,
    // either of which can invalidate it.
    for (const CatalogueMemoire& c : etat().cache)
        if (c.prefixe == prefixe && c.langue == langue)
            return &c;
    return nullptr;
}

// Trims blanks only, as the catalogue's texts are padded with blanks.
QString sansBlancs(const QString& t)
{
    qsizetype debut = 0;
    qsizetype fin = t.size();
    while (debut < fin && t[debut] == u' ')
        ++debut;
    while (fin > debut && t[fin - 1] == u' ')
        --fin;
    // A text made of blanks comes out empty, which xLIB_GestionEntete reports as a missing text.
    // Tabs and line ends are kept.
    return t.mid(debut, fin - debut);
}

void echecOuverture(const QString& chemin)
{
    LIB_Message(QStringLiteral("xLIB_OuvrirEntete : Invalid file name / Nom de fichier invalide\r\n\r\n") + chemin, -2,
                QString(), 0);
    // Asks for the end of the program. The callers still return a count of 0 after this, for which
    // xLIB_GestionEntete accepts no number.
    LIB_Fin();
}

// The two catalogues differ only in these.
struct Catalogue {
    // More than a label for messages: xLIB_GestionEntete picks the cache prefix from it, so the
    // library's name must go on beginning with EntLib.
    QString nom;
    const QString& base;
    QString prefixe;
    // This and the count are references to the live state and context, so reopening through this
    // description updates both. They must change together, as the count bounds the numbers read
    // from that file.
    int32_t& fichier;
    int32_t& nombre;
};

Catalogue catalogueApplication()
{
    ContexteLibrairie& c = ctx();
    return {QStringLiteral("Entete"), c.BaseCatalogueApplication, c.PrefixeProduit, etat().fichierApplication,
            c.NbTextesApplication};
}

Catalogue catalogueLibrairie()
{
    ContexteLibrairie& c = ctx();
    return {QStringLiteral("EntLib"), c.BaseCatalogueLibrairie, kPrefixeLibrairie, etat().fichierLibrairie,
            c.NbTextesLibrairie};
}

// The mode can change while the program runs (a developer's switch): the catalogue opened at
// start-up then follows it, the development records replacing the texts as long as the mode
// lasts. Without a record file the catalogue stays as it is and its texts read "<<Lock>>".
void suivreMode(const Catalogue& cat)
{
    const ContexteLibrairie& c = ctx();
    // A cached or unopened catalogue has no entry in the map and counts as holding ordinary texts.
    if (c.ModeDeveloppement == estEnregistrementsDev(cat.fichier))
        return;
    if (c.ModeDeveloppement) {
        // The record file is opened before the current one is closed, so a failure leaves the
        // catalogue usable when the mode ends.
        std::unique_ptr<QFile> f = ouvrirLecture(xLIB_CheminEnregistrementsDev(cat.base));
        if (!f)
            return;
        xLIB_FermerEntete(cat.fichier);
        // The size has to be read before the file is moved into the map on the next step.
        cat.nombre = nombreEnregistrementsDev(f->size());
        cat.fichier = garder(std::move(f), true);
        return;
    }
    xLIB_FermerEntete(cat.fichier);
    // The mode is off by now, so this takes the ordinary branch and opens the texts of the user's
    // language.
    cat.nombre = xLIB_OuvrirEntete(cat.fichier, cat.base, c.LangueUsager, cat.prefixe);
}

QString lireTexte(const Catalogue& cat, int32_t numero, const QString& langue, const QString& v1,
                  const QString& v2, const QString& v3)
{
    QString r;
    if (!langue.isEmpty()) {
        // Only these two codes are accepted, in capitals; another gives a message and an empty
        // text.
        if (langue != u"FRA" && langue != u"ENG") {
            LIB_Message(cat.nom + QStringLiteral("( ) : Paramètre invalide / Invalid parameter : LangueEnt [") + langue +
                            QLatin1Char(']'),
                        -2, QString(), 0);
            return {};
        }
        // A temporary number keeps the current catalogue untouched. When the language is served
        // from the cache it stays -1, and the closing below finds nothing to erase.
        int32_t fichier = -1;
        const int32_t nombre = xLIB_OuvrirEntete(fichier, cat.base, langue, cat.prefixe);
        r = xLIB_GestionEntete(fichier, numero, nombre, cat.nom + QLatin1Char('(') + langue + QLatin1Char(')'), langue);
        xLIB_FermerEntete(fichier);
    } else {
        suivreMode(cat);
        r = xLIB_GestionEntete(cat.fichier, numero, cat.nombre, cat.nom, ctx().LangueUsager);
    }
    // The first value governs the substitution: when it is empty, the second and third are
    // ignored.
    if (!v1.isEmpty())
        r = xLIB_SubstituerParametres(r, v1, v2, v3);
    // A check for developers only: a marker left in the text is reported, and the text is returned
    // as it stands.
    if (ctx().ModeDeveloppement &&
        (r.contains(QStringLiteral("@1")) || r.contains(QStringLiteral("@2")) || r.contains(QStringLiteral("@3"))))
        LIB_Message(cat.nom + QLatin1Char('(') + QString::number(numero) + QStringLiteral(" ) non-substitué"), -2,
                    QString(), 0);
    return r;
}

// Reopens one catalogue from a base when it is open or cached; false when it was skipped
// (no cache and no open file).
bool rouvrir(int32_t& fichier, int32_t& nombre, const QString& base, const QString& prefixe)
{
    const bool ouvert = fichierOuvert(fichier) != nullptr;
    if (ouvert)
        xLIB_FermerEntete(fichier);
    else if (!ctx().CatalogueEnMemoire)
        return false;
    // With the cache on, a language already loaded is answered without opening a file; after a
    // change of language this is where the new count comes from.
    nombre = xLIB_OuvrirEntete(fichier, base, ctx().LangueUsager, prefixe);
    return true;
}

} // namespace

QString xLIB_SubstituerParametres(const QString& texte, const QString& valeur1, const QString& valeur2,
                                  const QString& valeur3)
{
    if (texte.isEmpty())
        return texte;
    QString r = LIB_Remplacer(texte, QStringLiteral("@1"), valeur1, true, false, false);
    // The third value needs the second. "@1 of @2" with "3" alone gives "3 of @2". Each step works
    // on the previous result, so a marker brought in by an earlier value is replaced too.
    if (!valeur2.isEmpty()) {
        r = LIB_Remplacer(r, QStringLiteral("@2"), valeur2, true, false, false);
        if (!valeur3.isEmpty())
            r = LIB_Remplacer(r, QStringLiteral("@3"), valeur3, true, false, false);
    }
    return r;
}

int32_t xLIB_OuvrirEntete(int32_t& fichier, const QString& base, const QString& langue, const QString& prefixe)
{
    const ContexteLibrairie& c = ctx();
    // Development records bypass the cache, and neither language nor prefix takes part in finding
    // their file: the language is chosen when a record is read.
    if (c.ModeDeveloppement) {
        const QString chemin = xLIB_CheminEnregistrementsDev(base);
        std::unique_ptr<QFile> f = ouvrirLecture(chemin);
        if (!f) {
            echecOuverture(chemin);
            return 0;
        }
        const int32_t nombre = nombreEnregistrementsDev(f->size());
        fichier = garder(std::move(f), true);
        return nombre;
    }

    const QString chemin = base + QLatin1Char('.') + langue;
    if (c.CatalogueEnMemoire) {
        // A hit leaves `fichier` as the caller had it; reading then goes by prefix and language
        // instead of by number.
        if (const CatalogueMemoire* trouve = trouver(prefixe, langue))
            return trouve->nombre;
    }
    std::unique_ptr<QFile> f = ouvrirLecture(chemin);
    // A program of the user's own names its folder: the catalogue installed with the library
    // serves it when that folder holds none.
    if (!f) {
        // Only the file name is searched for there; the folder given in the base is dropped.
        if (const QString installe = xLIB_CheminInstalle(QFileInfo(winapi::toUnixSeparators(chemin)).fileName());
            !installe.isEmpty())
            f = ouvrirLecture(installe);
    }
    // An absent file and one whose count cannot be read both end as no count, so one failure path
    // serves the two; its message names the path first asked for.
    const std::optional<int32_t> nombre = f ? LecteurCatalogue(*f).nombre() : std::nullopt;
    if (!nombre) {
        echecOuverture(chemin);
        return 0;
    }
    if (c.CatalogueEnMemoire && etat().cache.size() < kCacheMax) {
        // A failed load is not an error: the code goes on and keeps the file open as if the cache
        // were full.
        std::optional<CatalogueMemoire> charge = chargerCatalogue(*f);
        if (charge) {
            // Prefix and language are filled in here because they form the key that `trouver`
            // compares; without them the entry would not be found again.
            charge->prefixe = prefixe;
            charge->langue = langue;
            etat().cache.append(std::move(*charge));
            // Marks the catalogue as cached. The local file is closed on return, since it was not
            // given to `garder`.
            fichier = -1;
            return *nombre;
        }
    }
    // Without the cache, or past its 21 entries: the file stays open and is read per text.
    fichier = garder(std::move(f), false);
    return *nombre;
}

void xLIB_FermerEntete(int32_t& fichier)
{
    // The caller's number is cleared when a file was really closed, so it cannot point at a later
    // file given the same number. 0 and -1 pass through unchanged.
    if (etat().fichiers.erase(fichier))
        fichier = 0;
}

QString xLIB_GestionEntete(int32_t fichier, int32_t numero, int32_t nombre, const QString& appelant,
                           const QString& langue)
{
    const ContexteLibrairie& c = ctx();
    const QString langueLue = langue.isEmpty() ? c.LangueUsager : langue;
    // Assumes a number out of range; the reason changes further down when the number was valid but
    // its text is blank.
    QString raison = QStringLiteral(") Invalide");
    if (numero >= 1 && numero <= nombre) {
        QString texte;
        QFile* f = fichierOuvert(fichier);
        if (c.ModeDeveloppement) {
            const std::optional<QString> lu =
                estEnregistrementsDev(fichier) ? lireEnregistrementDev(*f, numero, langueLue) : std::nullopt;
            texte = lu.value_or(QStringLiteral("<<Lock>>"));
        } else if (c.CatalogueEnMemoire) {
            // The prefix comes from the caller's label, so "EntLib(ENG)" searches the library's
            // entries and "Entete(ENG)" the product's.
            const QString prefixe =
                LIB_MajSansAccent(appelant).startsWith(QStringLiteral("ENTLIB")) ? kPrefixeLibrairie : c.PrefixeProduit;
            // A catalogue missing from the cache, because the cache was full or the load failed,
            // is read from its open file instead.
            if (const CatalogueMemoire* cat = trouver(prefixe, langueLue))
                texte = cat->texte(numero);
            else if (f)
                texte = LecteurCatalogue(*f).texte(numero);
        } else if (f) {
            texte = LecteurCatalogue(*f).texte(numero);
        }
        texte = sansBlancs(texte);
        if (!texte.isEmpty())
            return texte;
        raison = QStringLiteral(") = Vide");
    }
    const QString n = QString::number(numero);
    LIB_Message(appelant + QLatin1Char('(') + n + raison, 14, QStringLiteral("Erreur / xLIB_GestionEntete"), 0);
    // The caller receives a visible text instead of an empty one: number 0 asked of Entete gives
    // "Err Entete(0 )".
    return QStringLiteral("Err ") + appelant + QLatin1Char('(') + n + QStringLiteral(" )");
}

QString Entete(int32_t numero, const QString& langue, const QString& valeur1, const QString& valeur2,
               const QString& valeur3)
{
    return lireTexte(catalogueApplication(), numero, langue, valeur1, valeur2, valeur3);
}

QString EntLib(int32_t numero, const QString& langue, const QString& valeur1, const QString& valeur2,
               const QString& valeur3)
{
    return lireTexte(catalogueLibrairie(), numero, langue, valeur1, valeur2, valeur3);
}

void LIB_RouvrirEntete(const QString& base)
{
    ContexteLibrairie& c = ctx();
    EtatCatalogues& e = etat();
    if (!base.isEmpty()) {
        // Takes the first three of the last eight characters: a base ending in ABCDEF32 gives ABC.
        // This expects a file name of eight characters, without extension.
        const QString prefixe = LIB_MajSansAccent(base.right(8).left(3));
        rouvrir(e.fichierApplication, c.NbTextesApplication, base, prefixe);
        return;
    }
    rouvrir(e.fichierLibrairie, c.NbTextesLibrairie, c.BaseCatalogueLibrairie, kPrefixeLibrairie);
    // When the application catalogue is neither open nor cached it is skipped, and the titles keep
    // their present values.
    if (!rouvrir(e.fichierApplication, c.NbTextesApplication, c.BaseCatalogueApplication, c.PrefixeProduit))
        return;
    // Both titles are texts of the application catalogue, so they can be read again only after its
    // reopening.
    c.NomLogiciel = Entete(c.NoTitre);
    c.TitreLong = Entete(c.NoTitreLong);
}

QString xLIB_ConvCaption(const QString& caption, bool garderAccent)
{
    QString r = caption;
    const qsizetype ouvre = caption.indexOf(u'(');
    const qsizetype ferme = caption.indexOf(u')');
    // "(120)" becomes the application's text 120 and "(L285)" the library's text 285. In "Total
    // (12)" the closing bracket at the end is enough, and the text replaces the whole caption, not
    // just the bracketed part.
    if ((caption.endsWith(u')') || caption.startsWith(u'(')) && ouvre >= 0 && ferme >= 0) {
        const bool librairie = ouvre + 1 < caption.size() && caption[ouvre + 1] == u'L';
        const qsizetype debut = ouvre + (librairie ? 2 : 1);
        // A ")" before the "(" encloses nothing: the number is 0.
        const double valeur = ferme > debut ? winapi::Val(caption.mid(debut, ferme - debut)) : 0.0;
        // A number beyond a Long names no text either.
        if (valeur > 0 && valeur < double(std::numeric_limits<int32_t>::max())) {
            // The range was tested on the double first, so the conversion cannot overflow. A
            // fraction such as 0.4 rounds to 0 and is refused by the next test, leaving the
            // caption as it was.
            const int32_t numero = winapi::roundToLong(valeur);
            if (numero > 0)
                r = librairie ? EntLib(numero) : Entete(numero);
        }
    }
    if (!garderAccent && !r.isEmpty()) {
        const QString premiere = r.left(1).toUpper();
        const QString simple = LIB_MajSansAccent(premiere);
        // Changes the first letter only when it carries an accent: "école" becomes "Ecole", while
        // "ecole" stays in lower case.
        if (simple != premiere)
            r.replace(0, 1, simple);
    }
    return r;
}

// Returned by reference so that a caller can hand it to xLIB_OuvrirEntete or xLIB_FermerEntete,
// which write the new number into it.
int32_t& FichierCatalogueApplication() { return etat().fichierApplication; }
int32_t& FichierCatalogueLibrairie() { return etat().fichierLibrairie; }

int16_t NbCataloguesEnMemoire()
{
    return static_cast<int16_t>(etat().cache.size());
}

int32_t xLIB_NbFichiersCatalogueOuverts()
{
    // Catalogues held in the cache are not counted, as their files are closed once loaded.
    return static_cast<int32_t>(etat().fichiers.size());
}

void xLIB_ViderCatalogues()
{
    EtatCatalogues& e = etat();
    e.cache.clear();
    // Closes the files by destroying them. The text counts in the context are not reset here, so
    // the catalogues must be opened again before they are read.
    e.fichiers.clear();
    e.fichierApplication = 0;
    e.fichierLibrairie = 0;
}

QString xLIB_CheminEnregistrementsDev(const QString& base)
{
    const QString dossier = xLIB_Reglage(QStringLiteral("RepertoireCataloguesDeveloppement"));
    const QString nom = LIB_ExtraireChemin(winapi::toUnixSeparators(base), false) + QStringLiteral(".ENT");
    // Without the setting the name stands alone and is looked for relative to the current folder.
    // The language is not part of it: one record file serves them all.
    return dossier.isEmpty() ? nom : LIB_AjouterBarre(dossier) + nom;
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { xLIB_ViderCatalogues(); });
} // namespace

} // namespace vora
