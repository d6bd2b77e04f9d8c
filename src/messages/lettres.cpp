// Letters, merge files and the word processor's commands.
#include "messages/lettres.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/sablier.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "messages/frmInfoDialogWord.h"
#include "runtime/reset.h"
#include "runtime/system.h"
#include "winapi/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace vora {

namespace {

// State shared by the functions below, so their order matters: xLET_CreerFichiersFusion sets
// FichierFusion before xLET_Fusionner reads it, and xLET_DemarrerWord must have succeeded before
// ObjetWord is dereferenced.
struct EtatLettres {
    std::shared_ptr<word::WordBasic> ObjetWord;
    QString FichierLettre;
    QString FichierFusion;
};

// The function-local static is built on first use, so the state exists whenever it is asked for,
// whatever the order in which global objects are initialised.
EtatLettres& etat()
{
    static EtatLettres e;
    return e;
}

// The constant exists only for its initialiser, which registers the reset at start-up. A reset
// drops this module's reference to the word processor; a caller still holding the shared pointer
// from WordOuvrirFichier keeps the object alive.
[[maybe_unused]] const bool remis = rt::registerReset([] { etat() = EtatLettres(); });

const QString kFinLigne = QStringLiteral("\r\n");

QString motDePasseLettre()
{
    return xLIB_Reglage(QStringLiteral("MotDePasseLettre"));
}

// Cuts the end only, unlike trimmed(): "  AB  " becomes "  AB", so leading blanks stay
// significant.
QString sansBlancsFinaux(const QString& texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte[n - 1].isSpace())
        --n;
    return texte.left(n);
}

// The text is encoded once, up front, so that the written count is compared with bytes and not
// with characters. A short write or a failed flush counts as failure, and whatever was written
// stays on disk.
bool ecrireFichier(const QString& chemin, const QString& texte)
{
    QFile f(chemin);
    const QByteArray octets = winapi::toWindows1252(texte);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size() && f.flush();
}

// Every row of a one-column query, trailing blanks cut, each behind `prefixe`; false when
// the query cannot be opened (the data layer says why when afficherErreur).
bool lireColonne(const QString& texteSQL, const ParametresSQL& parametres, const QString& prefixe, QStringList& lignes,
                 bool afficherErreur = true)
{
    // Rows are appended to what `lignes` already holds, which lets several calls build one list.
    // The request is closed on both paths, even when opening it failed.
    int16_t req = REQNULL;
    if (xLIB_OuvrirSQLParametres(req, texteSQL, parametres, afficherErreur, SQL_LECTURE) != 0) {
        LIB_FermerSQL(req);
        return false;
    }
    for (int16_t s = LIB_LireSQL(req, SQL_PREMIER); s == 0; s = LIB_LireSQL(req, SQL_SUIVANT))
        lignes << prefixe + sansBlancsFinaux(LIB_Champ(req, 0));
    LIB_FermerSQL(req);
    return true;
}

// The word processor's errors, in the boxes the letters show.
bool signaler(int32_t texte)
{
    // The constant false lets a caller show the box and fail in one expression, as in `return
    // signaler(616)`.
    LIB_Message(EntLib(texte), 8);
    return false;
}

bool xLET_DemarrerWord()
{
    // Writer's first start takes seconds: the program waits for it with its windows alive.
    const Sablier sablier;
    // The previous object is replaced even when the start fails, so ObjetWord is then null.
    etat().ObjetWord = word::creer();
    return etat().ObjetWord ? true : signaler(613);
}

// Needs the letter open and its template attached. The word processor is reduced while the hint
// dialog is shown, then restored for the merge.
bool xLET_Fusionner()
{
    word::WordBasic& w = *etat().ObjetWord;
    // The lambda limits the life of its Sablier: it is destroyed before the hint dialog opens, and
    // a new one is created once the dialog is unloaded.
    const auto reduire = [&w] {
        const Sablier sablier;
        return w.FenAppReduction();
    };
    if (!reduire())
        return signaler(616);
    frmInfoDialogWord& indice = frmInfoDialogWord::instance();
    indice.LoadForm();
    indice.ShowForm();
    indice.UnloadForm();
    const Sablier sablier;
    // The && chain is the order of the merge: each command runs only if the one before it
    // succeeded, and the first failure leads to message 616.
    const bool ok = w.FenAppRestauration() && w.FusionTypeDocPrincipal(0)
                    && w.FusionOuvrirSourceDonnees(etat().FichierFusion, 0, 0, 0, 0, motDePasseLettre(), QString(), 0,
                                                   QStringList(5))
                    && w.FusionModifDocPrincipal() && w.OutilsMacro(QStringLiteral("OuvrirMenu"), 1);
    return ok ? true : signaler(616);
}

bool xLET_AttacherModele()
{
    word::WordBasic& w = *etat().ObjetWord;
    const auto attacher = [&w] {
        const Sablier sablier;
        return w.FichierModeles(0, ctx().RepertoireInstallation + QStringLiteral("LET101.DOT"), 0)
               && w.OutilsMacro(QStringLiteral("OuvrirMenu"), 1);
    };
    if (!attacher())
        return signaler(615);
    // The result is not passed on: xLET_Fusionner has shown its own message if it failed, and the
    // letter is open with its template either way.
    xLET_Fusionner();
    return true;
}

} // namespace

// CheminBD is used as it stands, so it must already end with a separator. With "D:/BD/", module
// "AB ", number "101" and language "FRA" the result is "D:/BD/CORRESP/AB101/FRA/".
QString xLET_RepertoireLettre(const QString& module, const QString& numero, const QString& langue)
{
    return ctx().CheminBD + QStringLiteral("CORRESP/") + sansBlancsFinaux(module) + numero.trimmed() + u'/'
           + langue.trimmed() + u'/';
}

// The comparison is exact: for QWA, "002" gives ENG but "002 " with a trailing blank gives FRA.
QString xLET_LangueFusion(const QString& langueLettre)
{
    const QString& logiciel = ctx().PrefixeProduit;
    if (logiciel == u"QWA")
        return langueLettre == u"002" ? QStringLiteral("ENG") : QStringLiteral("FRA");
    if (logiciel == u"WKT")
        return langueLettre == u"102" ? QStringLiteral("ENG") : QStringLiteral("FRA");
    return langueLettre;
}

// Writes the ".FUS" file first, then collects the field names and writes the ".CLE" file.
// FichierFusion is set before anything is written, and a failure after the first write leaves the
// ".FUS" file in place.
bool xLET_CreerFichiersFusion(const QString& fichier, const QString& module, const QString& langue,
                              int16_t nbChamps, const ChampsLettre& champs)
{
    const QString repertoire = xLET_RepertoireLettre(module, QStringLiteral("101"), langue);
    etat().FichierFusion = repertoire + fichier + QStringLiteral(".FUS");
    const auto echec = [] {
        LIB_Message(EntLib(623), 6);
        return false;
    };
    if (!ecrireFichier(etat().FichierFusion,
                       QStringLiteral("Séparateur de champ = ~ et |~ Séparateur d'enresgistrement = |") + kFinLigne))
        return echec();

    // The language names a column: only a short code of letters or digits may.
    const QString l = xLET_LangueFusion(langue);
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9]{1,3}$"));
    if (!code.match(l).hasMatch())
        return echec();
    const QString& logiciel = ctx().PrefixeProduit;
    QStringList lignes;
    // Table, column and index names cannot be bound, so they are put into the text, while the
    // module stays a parameter. Language "FRA" and product "QWA" give SELECT DESCRIPTFRA FROM
    // QWALET02, ordered by QWALET02_A1.
    if (!lireColonne(QStringLiteral("SELECT DESCRIPT%1 FROM %2LET02 WHERE MODULE = @Module ORDER BY %2LET02_A1")
                         .arg(l, logiciel),
                     {{QStringLiteral("Module"), module}}, QString(), lignes))
        return echec();
    if (nbChamps > 0) {
        // A database without flexible fields adds none.
        for (qsizetype j = 0; j < std::min<qsizetype>(nbChamps, champs.size()); ++j)
            lireColonne(QStringLiteral("SELECT NOMCHAMPBD FROM VORFLX01 WHERE NOMTABLEBD = @NomTableBD AND "
                                       "LANGUE = @Langue ORDER BY VORFLX01_A1"),
                        {{QStringLiteral("NomTableBD"), champs[j].first}, {QStringLiteral("Langue"), l}},
                        champs[j].second, lignes, false);
        // Sorts the whole list, so flexible fields mix with the descriptions; without flexible
        // fields the query's order stands. QString compares by character code, so "Zone" comes
        // before "adresse".
        std::sort(lignes.begin(), lignes.end());
    }
    QString cle;
    for (const QString& ligne : lignes)
        cle += ligne + kFinLigne;
    // With no rows the file is written empty, and that still counts as success.
    return ecrireFichier(repertoire + fichier + QStringLiteral(".CLE"), cle) ? true : echec();
}

// The merge files are written before the word processor is started, so a failure there returns
// without launching it.
bool WordOuvrirFichier(std::shared_ptr<word::WordBasic>& pWord, int16_t pMode, const QString& pFichier,
                       bool pResterReduit, const QString& pMotDePasse, const std::optional<QString>& pModule,
                       const std::optional<QString>& pLangue, int16_t pNbChamps, const ChampsLettre& pChamps)
{
    EtatLettres& e = etat();
    QString motDePasse = pMotDePasse;
    if (pMode == 2) {
        e.FichierLettre = pFichier;
    } else {
        // Only a missing value is refused here; an empty string passes and goes into the path.
        if (!pModule || !pLangue) {
            LIB_Message(QStringLiteral("Le module et la langue sont obligatoire si le fichier est un gabarit"), 12);
            return false;
        }
        motDePasse = motDePasseLettre();
        e.FichierLettre = xLET_RepertoireLettre(*pModule, QStringLiteral("101"), *pLangue) + pFichier
                          + QStringLiteral(".DOC");
    }
    if (pMode == 0) {
        // mid() stops at the end of the list: asking for 5 rows out of 3 gives 3.
        const ChampsLettre lignes = pNbChamps > 0 ? pChamps.mid(0, pNbChamps) : ChampsLettre();
        if (!xLET_CreerFichiersFusion(pFichier, *pModule, *pLangue, pNbChamps, lignes))
            return false;
    }
    if (!xLET_DemarrerWord())
        return false;
    // The caller receives the object before the letter is opened, so a set pWord does not prove
    // success; only the return value does.
    pWord = e.ObjetWord;
    word::WordBasic& w = *e.ObjetWord;

    {
        const Sablier sablier;
        w.FenAppReduction();
        rt::DoEvents();
        if (!w.FichierOuvrir(e.FichierLettre, 0, 0, 1, 1, motDePasse, motDePasse, 0, QString(), QString())) {
            // The letter that could not be opened is named: the user can look for it.
            LIB_Message(EntLib(614) + QStringLiteral("\r\n") + e.FichierLettre, 8);
            return false;
        }
    }
    // A failed template does not return at once: the window is still enlarged below unless
    // pResterReduit is set, and the failure is returned at the end.
    const bool resultat = pMode == 0 ? xLET_AttacherModele() : true;
    if (!pResterReduit) {
        const Sablier sablier;
        w.FenAppAgrandissement();
        rt::DoEvents();
    }
    return resultat;
}

// Closing is attempted only after a successful save, so a letter that could not be saved stays
// open with its text.
void LET_FermerDocumentWord()
{
    // The local copy keeps the object alive until the function ends, even if the shared state is
    // reset meanwhile.
    const std::shared_ptr<word::WordBasic> w = etat().ObjetWord;
    if (!w)
        return;
    const Sablier sablier;
    QString nom;
    // Names are compared without regard to case. Any other current document is left alone, neither
    // saved nor closed.
    if (!w->NomFichier(nom) || nom.toUpper() != etat().FichierLettre.toUpper())
        return;
    // A letter that was not saved is worth telling the user about.
    if (!w->FichierEnregistrer() || !w->FichierFermer())
        signaler(617);
}

QString xLET_FichierLettre()
{
    return etat().FichierLettre;
}

QString xLET_FichierFusion()
{
    return etat().FichierFusion;
}

} // namespace vora
