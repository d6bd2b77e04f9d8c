// The call trace file and its lines.
#include "database/trace.h"
#include "database/valeurs.h"

#include "core/contexte.h"
#include "core/masques.h"
#include "core/reglages.h"
#include "database/donnees.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"

#include <QProcess>
#include <QStringList>

namespace vora {
namespace {

// Writes the call trace and builds the text of its lines. LIB_InfoDebug opens the file and keeps
// it in the shared data-layer state; xLIB_Trace then filters each call, asks for the detail that
// suits the routine and appends one line. Field values go through a replaceable reader, used by
// both the field list and the key text. Switching off writes the closing banner, closes the file
// and starts the viewer if one is set.
constexpr int kChampsTraces = 10;
constexpr int kLongValeur = 30;

LecteurChamp& lecteur()
{
    static LecteurChamp l;
    return l;
}

QString valeur(int16_t noRequete, int16_t noChamp)
{
    // An empty reader means that none is installed, and LIB_Champ serves.
    return lecteur() ? lecteur()(noRequete, noChamp) : LIB_Champ(noRequete, noChamp);
}

void ecrireLigne(QFile& f, const QString& ligne)
{
    f.write(winapi::toWindows1252(ligne + QStringLiteral("\r\n")));
    // Flushed line by line, so that the lines already written are not left in the program's buffer
    // if it stops abruptly.
    f.flush();
}

// The detail of a trace line, chosen by the routine.
QString detail(const QString& routine, int16_t noRequete, const QString& texte)
{
    static const QStringList texteSeul = {
        QStringLiteral("LIB_FERMERSQL"),  QStringLiteral("LIB_SELECTBD"),   QStringLiteral("LIB_FINAJOUTSQL"),
        QStringLiteral("LIB_INITAJOUTSQL"), QStringLiteral("LIB_OUVRIRSQL"), QStringLiteral("LIB_SUBSTSQL"),
        QStringLiteral("LIB_SUPPRIMERENR"), QStringLiteral("LIB_TRANSACTION"), QStringLiteral("LIB_EXECSQL"),
    };
    const QString nom = routine.toUpper();
    if (texteSeul.contains(nom))
        return texte;
    if (nom == QStringLiteral("LIB_LIRESQL"))
        return texte == QStringLiteral("SQL_UNLOCK") ? texte : texte + QStringLiteral(", ") + xLIB_TexteChampsReq(noRequete);
    // The text is used as a table name here: "VORUSA04" gives the fields of the index VORUSA04_P.
    if (nom == QStringLiteral("LIB_MODIFIERSQL"))
        return xLIB_TexteCle(noRequete, texte + QStringLiteral("_P"));
    return {};
}

} // namespace

QString xLIB_CheminTrace()
{
    const QString reglage = xLIB_Reglage(QStringLiteral("CheminTrace"));
    if (!reglage.isEmpty())
        return winapi::resolveCase(winapi::toUnixSeparators(reglage));
    return winapi::windowsDirectory() + QStringLiteral("/INFODEBU.TXT");
}

void LIB_InfoDebug(bool actif, int16_t& ouvrirFichier)
{
    DonneesBD& d = donnees();
    if (actif) {
        d.TraceActive = true;
        if (ouvrirFichier == 0)
            return;
        // Held locally until the banner is written; the shared state takes only a file that did
        // open.
        auto f = std::make_unique<QFile>(xLIB_CheminTrace());
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            d.FichierTrace.reset();
            return;
        }
        ecrireLigne(*f, QString());
        ecrireLigne(*f, LIB_DateToTexte());
        ecrireLigne(*f, QStringLiteral("******************( LIB_InfoDebug -Début) ******************"));
        d.FichierTrace = std::move(f);
        return;
    }
    d.TraceActive = false;
    if (!d.FichierTrace)
        return;
    ecrireLigne(*d.FichierTrace, QStringLiteral("******************( LIB_InfoDebug -Fin  ) ******************"));
    // The path is copied first, since the reset destroys the file object. That also closes the
    // file before the viewer starts on it.
    const QString chemin = d.FichierTrace->fileName();
    d.FichierTrace.reset();
    const QString visionneur = xLIB_Reglage(QStringLiteral("VisionneurTrace"));
    if (!visionneur.isEmpty())
        QProcess::startDetached(winapi::toUnixSeparators(visionneur), {chemin});
}

void xLIB_Trace(const QString& nomRoutine, int16_t noRequete, int16_t statut, const QString& texte)
{
    DonneesBD& d = donnees();
    if (statut != 0 || !ctx().TraceAppels || !d.FichierTrace)
        return;
    // REQNULL is tested first: it is negative, so the comparison alone would drop the calls that
    // have no request.
    if (noRequete != REQNULL && noRequete < xLIB_BD().NbReqLib)
        return;
    QString ligne = QStringLiteral("0<-") + nomRoutine;
    if (noRequete == REQNULL)
        ligne += QStringLiteral("[]");
    else
        ligne += u'[' + QString::number(noRequete) + u',' + xLIB_Req(noRequete).NomTable + u']';
    ligne += u' ' + detail(nomRoutine, noRequete, texte);
    ecrireLigne(*d.FichierTrace, ligne);
}

QString xLIB_TexteChampsReq(int16_t noRequete)
{
    QString texte;
    // The smaller of the field count and 10: a request of 3 fields gives 3 pairs, one of 25 gives
    // 10.
    const int16_t nb = std::min<int16_t>(xLIB_Req(noRequete).NbChamp, kChampsTraces);
    for (int16_t n = 0; n < nb; ++n) {
        QString nom = xLIB_DescChamp(noRequete, n).Nom;
        // Cuts a table prefix: "VORTAB01.VALEUR" is shown as "VALEUR", and a name without a point
        // stays whole.
        const qsizetype point = nom.indexOf(u'.');
        if (point >= 0)
            nom = nom.mid(point + 1);
        texte += nom + QStringLiteral(" = '") + valeur(noRequete, n).trimmed().left(kLongValeur) + QStringLiteral("' ");
    }
    return texte;
}

QString xLIB_TexteCle(int16_t noRequete, const QString& nomIndex, bool sautLigne)
{
    const BaseDonnees& bd = xLIB_BD();
    const int16_t index = bd.chercherIndex(nomIndex);
    // An index unknown to the current database gives an empty text, so the trace line ends after
    // the request.
    if (index < 0)
        return {};
    const Requete& req = xLIB_Req(noRequete);
    const QString separateur = sautLigne ? QStringLiteral("\r\n") : QStringLiteral(" ");
    QString texte;
    for (const QString& brut : bd.champsIndex(index).split(u',')) {
        const QString nom = brut.trimmed();
        QString v;
        for (int16_t n = 0; n < req.NbChamp && n <= kDernierChamp; ++n) {
            // Only the index's name is put in capitals, so a field matches when its own name is
            // stored in capitals. An index field that the request does not hold is still listed,
            // with nothing after the "=".
            if (xLIB_DescChamp(noRequete, n).Nom == nom.toUpper()) {
                v = valeur(noRequete, n);
                break;
            }
        }
        texte += nom + QStringLiteral(" = ") + v + separateur;
    }
    return texte;
}

LecteurChamp xLIB_InstallerLecteurChamp(LecteurChamp nouveau)
{
    // Swaps the readers and hands the old one back, so a caller can put it back later; installing
    // an empty one returns to LIB_Champ.
    return std::exchange(lecteur(), std::move(nouveau));
}

} // namespace vora
