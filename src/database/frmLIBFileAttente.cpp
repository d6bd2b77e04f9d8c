// The waiting window of the queues.
#include "database/frmLIBFileAttente.h"

#include "busy/busy.h"
#include "core/afficher.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/initform.h"
#include "core/reglages.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/clock.h"
#include "runtime/controls.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace vora {
namespace {

constexpr int32_t kPremierTic = 1;
constexpr int32_t kTic = 3000;
constexpr int32_t kDelai = 30;
constexpr int32_t kDelaiProlonge = 600;
constexpr int kLignesListe = 9;
constexpr int32_t kHorsEcran = -4000;

QString champ(int16_t req, const char* nom)
{
    return LIB_Champ(req, QString::fromLatin1(nom)).trimmed();
}

QString personne(int16_t req)
{
    return champ(req, "PRENOM") + u' ' + champ(req, "NOM") + QStringLiteral(" (") + champ(req, "DESCRIPTION") + u')';
}

int32_t nombre(const QString& texte)
{
    return xLIB_NombreSQL(texte).toInt();
}

// Locks the first row of the text for a moment: 0 when nobody else holds it (the lock goes
// with the request), 9 when there is no such row, else the engine's answer.
int16_t verrouillable(const QString& texteSQL, const ParametresSQL& parametres)
{
    int16_t req = REQNULL;
    int16_t statut = xLIB_OuvrirSQLParametres(req, texteSQL, parametres, false, SQL_ECRITURE);
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false);
    LIB_FermerSQL(req);
    return statut;
}

} // namespace

frmLIBFileAttente::frmLIBFileAttente() : rt::Form(QStringLiteral("frmLIBFileAttente"))
{
    construire();
}

frmLIBFileAttente::~frmLIBFileAttente() = default;

void frmLIBFileAttente::construire()
{
    setCaption(QStringLiteral("Traitement en attente (L2036)"));
    setBorderStyle(rt::vbFixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(0, 0, 7695, 2865);
    lblUsagerActif = add<rt::Label>(QStringLiteral("lblUsagerActif"));
    lblUsagerActif->move(120, 120, 7455, 285);
    lstUsager = add<rt::ListBox>(QStringLiteral("lstUsager"));
    lstUsager->move(120, 480, 7455, 1620);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler (L20)"));
    cmdAnnuler->move(3240, 2220, 1215, 375);
    cmdAnnuler->setCancel(true);
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };
    tmrUsager = add<rt::Timer>(QStringLiteral("tmrUsager"));
    tmrUsager->setEnabled(false);
    tmrUsager->setInterval(kPremierTic);
    tmrUsager->onTimer = [this] { tmrUsager_Timer(); };
    // The close box cancels the wait, as the cancel button does.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
}

int16_t frmLIBFileAttente::ShowForm(const QString& nomFileAttente, bool detectionAutoEtSuppressionEnrErreur)
{
    const ContexteLibrairie& c = ctx();
    nomFileAttente_ = nomFileAttente;
    LIB_InitForm(*this, QVariant(), {}, 0);
    const QString horsEcran = xLIB_Reglage(QStringLiteral("FileAttenteHorsEcran"));
    if (!horsEcran.isEmpty() && LIB_MajSansAccent(nomFileAttente) == LIB_MajSansAccent(horsEcran))
        move(kHorsEcran, kHorsEcran, width(), height());
    detection_ = detectionAutoEtSuppressionEnrErreur;
    if (LIB_MajSansAccent(c.CodeProjet.left(3)) != QStringLiteral("VOR") && c.PrefixeProduit == QStringLiteral("QWA"))
        detection_ = false;
    delai_ = c.AttenteFileProlongee ? kDelaiProlonge : kDelai;

    annule_ = false;
    resultat_ = ouvrirFile();
    teteStation_ = 0;
    teteTache_ = 0;
    teteDepuis_ = 0;
    if (resultat_ == 0 && !verifierTete()) {
        vider();
        tmrUsager->setInterval(kPremierTic);
        tmrUsager->setEnabled(true);
        // The server's waits discard the user's input, but for this window's: its cancel
        // button and close box stop the wait while a tick's read waits.
        const busy::Own propre(window());
        show(rt::vbModal);
    }
    LIB_FermerSQL(req_);
    vider();
    tmrUsager->setEnabled(false);
    unload();
    return resultat_;
}

bool frmLIBFileAttente::verifierTete()
{
    garder(LIB_LireSQL(req_, SQL_PREMIER));
    if (annule_)
        return false;
    if (resultat_ == 9) {
        resultat_ = 0;
        return true;
    }
    if (resultat_ != 0)
        return false;
    const ContexteLibrairie& c = ctx();
    const int32_t station = nombre(LIB_Champ(req_, QStringLiteral("NOSTATION")));
    const int32_t tache = nombre(LIB_Champ(req_, QStringLiteral("TACHE")));
    if (station == nombre(c.NoStation) && tache == nombre(c.NoTache))
        return true;
    const int64_t maintenant = rt::ElapsedMs();
    if (station != teteStation_ || tache != teteTache_) {
        teteStation_ = station;
        teteTache_ = tache;
        teteDepuis_ = maintenant;
    } else if (detection_ && maintenant - teteDepuis_ > int64_t(delai_) * 1000 && teteTerminee(station, tache)) {
        xLIB_SupprimerLignesFileAttente(QString::number(station), QString::number(tache));
    }
    return false;
}

bool frmLIBFileAttente::teteTerminee(int32_t station, int32_t tache) const
{
    const QString cle =
        QStringLiteral(" WHERE ") + xLIB_ConditionTache(QString::number(station), QString::number(tache));
    const int16_t statutTache =
        verrouillable(QStringLiteral("SELECT * FROM VORUSA04") + cle + QStringLiteral(" ORDER BY VORUSA04_P"), {});
    if (statutTache != 9)
        return statutTache == 0;
    // A program without a task row still shows that it runs by the lock on its queue row.
    return verrouillable(QStringLiteral("SELECT * FROM VORLCK01") + cle
                             + QStringLiteral(" AND LOGICIEL = @Logiciel AND NOMFILEATTENTE = @File ORDER BY VORLCK01_P"),
                         xLIB_ParametresFileAttente(nomFileAttente_))
           == 0;
}

int16_t frmLIBFileAttente::ouvrirFile()
{
    LIB_FermerSQL(req_);
    return xLIB_OuvrirSQLParametres(
        req_, QStringLiteral("SELECT * FROM VORLCK01 WHERE LOGICIEL = @Logiciel AND NOMFILEATTENTE = @File ORDER BY VORLCK01_P"),
        xLIB_ParametresFileAttente(nomFileAttente_), true, SQL_LECTURE);
}

void frmLIBFileAttente::tmrUsager_Timer()
{
    // The tick's reads let the program's events run while they wait: the timer must not tick
    // again inside them, and a cancel made meanwhile ends the wait for good.
    tmrUsager->setEnabled(false);
    // A server cursor shows the rows as they were when it was opened: each tick reads the
    // queue afresh, so that stations that left or entered since are seen on both engines.
    const int16_t ouverture = ouvrirFile();
    if (annule_)
        return;
    if (ouverture != 0) {
        // Shown by the open; the window waits for a later tick or the cancel button.
        resultat_ = ouverture;
        reprendre();
        return;
    }
    if (verifierTete()) {
        // A close box clicked while the reads waited was held until they ended and is handed
        // back now: it is answered first, as a cancel, before the station goes on.
        busy::answerHeldClose(window());
        if (annule_)
            return;
        resultat_ = 0;
        hide();
        return;
    }
    if (annule_)
        return;
    lstUsager->clear();
    const ContexteLibrairie& c = ctx();
    const int32_t moi = nombre(c.NoStation), maTache = nombre(c.NoTache);
    bool premiere = true;
    for (int16_t op = SQL_PREMIER; lstUsager->listCount() <= kLignesListe; op = SQL_SUIVANT) {
        garder(LIB_LireSQL(req_, op));
        if (annule_ || resultat_ != 0)
            break;
        if (premiere) {
            QString texte = personne(req_);
            if (detection_)
                texte += QStringLiteral("   ") + QString::number(LIB_CLng((rt::ElapsedMs() - teteDepuis_) / 1000.0))
                         + QStringLiteral(" sec.");
            lblUsagerActif->setCaption(texte);
            premiere = false;
            continue;
        }
        const bool ici = nombre(LIB_Champ(req_, QStringLiteral("NOSTATION"))) == moi
                         && nombre(LIB_Champ(req_, QStringLiteral("TACHE"))) == maTache;
        lstUsager->addItem((ici ? QStringLiteral("*") : QStringLiteral(" ")) + u'\t' + personne(req_));
    }
    LIB_DoEvents();
    reprendre();
}

void frmLIBFileAttente::garder(int16_t statut)
{
    if (!annule_)
        resultat_ = statut;
}

void frmLIBFileAttente::reprendre()
{
    if (annule_)
        return;
    tmrUsager->setInterval(kTic);
    tmrUsager->setEnabled(true);
}

void frmLIBFileAttente::cmdAnnuler_Click()
{
    // A tick already due, or one whose read still waits, must not overwrite the answer.
    annule_ = true;
    tmrUsager->setEnabled(false);
    resultat_ = -1;
    hide();
}

void frmLIBFileAttente::vider()
{
    lstUsager->clear();
    lblUsagerActif->setCaption(QString());
}

} // namespace vora
