// The about box: its form, the information it gathers, the read-only text and the support mail.
#include "core/frmApropos.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/disposition.h"
#include "core/fichiers.h"
#include "core/frmAutoriserAcces.h"
#include "core/initform.h"
#include "core/logo.h"
#include "core/machine.h"
#include "core/masques.h"
#include "core/reglages.h"
#include "core/repertoire.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/valeurs.h"
#include "network/frmEnvoirCourrielParWinSock.h"
#include "runtime/app.h"
#include "runtime/controls.h"


namespace vora {
namespace {

// Builds the about box in the constructor, then fills it from the library context, the open
// database and the executable's directory entry. LoadForm comes first, then ShowForm, which writes
// the simple values, lets the three remplir methods refine rows 4, 2 and 3, and blocks until the
// box closes; UnloadForm ends the object. ShowTexte goes through that whole cycle by itself, with
// the about view hidden in favour of a plain text box. The mail is put together from the captions
// on screen, so it depends on what ShowForm wrote there.
constexpr int32_t kBlanc = 0xFFFFFF;
constexpr int32_t kRouge = 0x0000C0;
constexpr int32_t kEcartRangees = 300;

const QString kEntete = QStringLiteral("lblEntete");
const QString kInfo = QStringLiteral("lblInfo");

QFont gras(QFont police, qreal points = 0)
{
    police.setBold(true);
    if (points > 0)
        police.setPointSizeF(points);
    return police;
}

QString revision()
{
    return ctx().LangueUsager == u"FRA" ? QStringLiteral("rév.") : QStringLiteral("rev");
}

// The access lock opened with the right answer; the lock is unloaded in every case.
bool accesAutorise()
{
    frmAutoriserAcces& verrou = frmAutoriserAcces::instance();
    // The result is kept in a local because UnloadForm releases the lock's instance, which cannot
    // be asked afterwards.
    const bool ouvert = verrou.LoadForm() && verrou.ShowForm();
    verrou.UnloadForm();
    return ouvert;
}

} // namespace

frmApropos::frmApropos() : rt::Form(QStringLiteral("frmApropos"))
{
    setBorderStyle(rt::vbFixedSingle);
    setMinButton(false);
    setMaxButton(false);
    move(0, 0, 8550, 3615);

    // The whole about view is placed inside this picture box, so ShowTexte hides it with one call.
    // cmdFermer and Text1 sit on the form itself, because both are needed when the about view is
    // hidden.
    picApropos = add<rt::PictureBox>(QStringLiteral("picApropos"));
    picApropos->move(0, 0, 8550, 3615);
    picApropos->setBackColor(kBlanc);
    picApropos->setBorderStyle(0);
    picLogo = add<rt::PictureBox>(QStringLiteral("picLogo"), -1, picApropos);
    picLogo->move(150, 150, 480, 480);
    picLogo->setBorderStyle(0);
    picLogo->setTabStop(false); // it only shows: the keyboard passes it by
    picLogo->setAutoSize(true);
    imgSignatureVORA = add<rt::Image>(QStringLiteral("imgSignatureVORA"), -1, picApropos);
    imgSignatureVORA->move(675, 150, 2250, 510);
    const auto titre = [this](const QString& nom, int32_t x, int32_t y, int32_t l, int32_t h) {
        auto* e = add<rt::Label>(nom, -1, picApropos);
        e->move(x, y, l, h);
        e->setAlignment(rt::vbRightJustify);
        e->setBackStyle(rt::vbTransparent);
        e->setFont(gras(e->font(), 9.75));
        return e;
    };
    LblLogiciel = titre(QStringLiteral("LblLogiciel"), 3075, 75, 5250, 300);
    lblModule = titre(QStringLiteral("lblModule"), 3150, 375, 5175, 270);
    Line1 = add<rt::Line>(QStringLiteral("Line1"), -1, picApropos);
    Line1->setEnds(150, 825, 8400, 825);
    Line1->setBorderColor(kRouge);
    cmdEnvoyerAvora = add<rt::CommandButton>(QStringLiteral("cmdEnvoyerAvora"), -1, picApropos);
    cmdEnvoyerAvora->setCaption(QStringLiteral("Envoyer à VORA(L2864)"));
    cmdEnvoyerAvora->move(150, 3225, 1440, 330);
    cmdEnvoyerAvora->setVisible(false);
    cmdEnvoyerAvora->onClick = [this] { cmdEnvoyerAvora_Click(); };

    picInfoSysteme = add<rt::PictureBox>(QStringLiteral("picInfoSysteme"), -1, picApropos);
    picInfoSysteme->move(150, 975, 8340, 2040);
    picInfoSysteme->setBackColor(kBlanc);
    picInfoSysteme->setBorderStyle(0);
    // The order fixes the meaning of each row index: ShowForm and the remplir methods write to
    // lblInfo(0) to lblInfo(5) by number. The list needs kNbRangees entries, since at(i) below
    // does not accept an index past the end.
    const QStringList entetes = {
        QStringLiteral("Système d'exploitation(L2211)"), QStringLiteral("Gestionnaire de base de données(L2210)"),
        QStringLiteral("Module(L2209)"),                 QStringLiteral("Base de données(L470)"),
        QStringLiteral("Utilisateur courant(L544)"),     QStringLiteral("Code d'organsime(L469)"),
    };
    for (int16_t i = 0; i < kNbRangees; ++i) {
        // Rows start at 150, 450 and so on to 1650 for i = 5; that last one ends at 1905, inside
        // the 2040 height of picInfoSysteme. A seventh row would end at 2205 and not fit.
        const int32_t haut = 150 + kEcartRangees * i;
        auto* entete = add<rt::Label>(kEntete, i, picInfoSysteme);
        entete->move(75, haut, 2925, 255);
        entete->setCaption(entetes.at(i));
        entete->setBackStyle(rt::vbTransparent);
        entete->setFont(gras(entete->font()));
        auto* info = add<rt::Label>(kInfo, i, picInfoSysteme);
        info->move(3075, haut, 5190, 255);
        info->setBackStyle(rt::vbTransparent);
    }

    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer(L52)"));
    cmdFermer->move(7275, 3225, 1215, 330);
    cmdFermer->setCancel(true);
    cmdFermer->onClick = [this] { cmdFermer_Click(); };
    Text1 = add<rt::TextBox>(QStringLiteral("Text1"));
    Text1->setMultiLine(true);
    Text1->setScrollBars(3);
    Text1->setLocked(true);
    Text1->setVisible(false);

    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    // The close box hides the box as the close button does.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdFermer_Click();
    };
}

rt::Label* frmApropos::lblEntete(int16_t i) const
{
    // Finds the label by the name and index given to add in the constructor. The index must be
    // from 0 to kNbRangees - 1, as the callers here use the pointer without a test.
    return qobject_cast<rt::Label*>(control(kEntete, i));
}

rt::Label* frmApropos::lblInfo(int16_t i) const
{
    return qobject_cast<rt::Label*>(control(kInfo, i));
}

bool frmApropos::LoadForm(bool ChargerLogo)
{
    load();
    LIB_InitFormSimple(*this, true, 0);
    if (ChargerLogo)
        xLIB_ChargerLogo(*picLogo, *imgSignatureVORA);
    setCaption(EntLib(285) + QStringLiteral(" VORA ") + ctx().TitreLong);
    return true;
}

void frmApropos::ShowForm()
{
    const ContexteLibrairie& c = ctx();
    LIB_PosiCurseur(*this);
    lblInfo(0)->setCaption(c.NomWindows);
    if (xLIB_EstPervasive()) {
        // Engine version 4 is the one that Pervasive SQL 7 reports.
        const QString version =
            c.VersionMoteurBD.startsWith(QStringLiteral("4.")) ? QStringLiteral("7") : c.VersionMoteurBD;
        lblInfo(1)->setCaption(QStringLiteral("Pervasive SQL ") + version + u' ' + c.TypeMoteurBD);
    } else {
        lblInfo(1)->setCaption(c.TypeMoteurBD);
    }
    lblInfo(5)->setCaption(c.CodeOrganisme);
    // With no application title the version line is hidden and a fixed word stands in for the
    // module title.
    if (!c.TitreApplication.isEmpty()) {
        lblModule->setVisible(true);
        LblLogiciel->setVisible(true);
        LblLogiciel->setCaption(c.NomLogiciel + u' ' + c.VersionMajeure + u'.' + c.VersionMineure
                                + QStringLiteral("   ") + revision() + u' ' + c.VersionRevision);
        lblModule->setCaption(c.TitreLong);
    } else {
        lblModule->setVisible(true);
        lblModule->setCaption(QStringLiteral("Initialisation"));
        LblLogiciel->setVisible(false);
    }
    // The bare user code goes in first; remplirUsager replaces it only when the user's record can
    // be read.
    lblInfo(4)->setCaption(c.CodeUsager);
    // Without a library catalogue name the three lookups are skipped: row 4 keeps the bare code
    // and rows 2 and 3 receive nothing here.
    if (!c.BaseCatalogueLibrairie.trimmed().isEmpty()) {
        remplirUsager();
        remplirModule();
        remplirBaseDonnees();
    }
    show(rt::vbModal);
}

void frmApropos::remplirUsager()
{
    // The read needs both an open database and the library's requests. toInt gives 0 for a value
    // that is not a number, so that case stops here too.
    if (LIB_InfoBD(QStringLiteral("NBBD")).toInt() <= 0 || LIB_InfoBD(QStringLiteral("NBREQLIB")).toInt() <= 0)
        return;
    const QString code = ctx().CodeUsager;
    QStringList valeurs(3);
    // The code stands between quotes, so its apostrophes must be doubled: O'B has to become O''B,
    // or the literal would end after the O.
    const QString sql = QStringLiteral("SELECT PRENOM, NOM, GROUPEUSAGER FROM ZUREDE01 WHERE USAGER = '")
                        + LIB_DoublerApostrophe(code) + u'\'';
    // Any result but 0 counts as a failed read and leaves the caption set by ShowForm.
    if (LIB_LireEnrSQL(sql, valeurs, SQL_PREMIER) != 0)
        return;
    lblInfo(4)->setCaption(code + QStringLiteral(" : ") + valeurs.at(0).trimmed() + u' ' + valeurs.at(1).trimmed()
                           + QStringLiteral(" ( ") + valeurs.at(2).trimmed() + QStringLiteral(" )"));
}

void frmApropos::remplirModule()
{
    // In development mode the name searched for gets the suffix 32: prog becomes prog32, and the
    // row shows PROG32.EXE.
    const QString nom = rt::App().exeName().toLower() + (ctx().ModeDeveloppement ? QStringLiteral("32") : QString());
    const QString dossier = LIB_AjouterBarre(rt::App().path().toLower());
    QString texte = LIB_MajSansAccent(nom) + QStringLiteral(".EXE");
    EntreeRepertoire entree;
    QString motif = dossier + nom + QStringLiteral(".exe");
    bool trouve = LIB_Dir(motif, entree) && !entree.Nom.isEmpty();
    if (!trouve) {
        // A program built here carries no extension.
        motif = dossier + nom;
        trouve = LIB_Dir(motif, entree) && !entree.Nom.isEmpty();
    }
    // When neither search finds the file, the row still shows the bare name with .EXE.
    if (trouve)
        texte += QStringLiteral(", ") + LIB_FormaterDate(entree.Date) + QStringLiteral(" - ")
                 + LIB_FormaterTime(entree.Heure) + QStringLiteral(", ")
                 + LIB_FormaterNombre(QString::number(entree.Taille), false, 0) + u' ' + EntLib(2863);
    lblInfo(2)->setCaption(texte);
}

void frmApropos::remplirBaseDonnees()
{
    // Cleared first, so that with no open database the row is empty and keeps nothing from an
    // earlier showing.
    lblInfo(3)->setCaption(QString());
    if (LIB_InfoBD(QStringLiteral("NBBD")).toInt() <= 0)
        return;
    // The engine decides what identifies the database: the dictionary's path for Pervasive,
    // otherwise the server and database names, as in "SRV : BASE".
    if (xLIB_EstPervasive())
        lblInfo(3)->setCaption(LIB_InfoBD(QStringLiteral("CHEMINDICTIONNAIRE")).toString().toLower());
    else
        lblInfo(3)->setCaption(LIB_InfoBD(QStringLiteral("ADONOMSERVEUR")).toString() + QStringLiteral(" : ")
                               + LIB_InfoBD(QStringLiteral("ADONOMBD")).toString());
}

void frmApropos::cmdFermer_Click()
{
    LIB_FrmBouton(*this, cmdFermer);
}

void frmApropos::cmdEnvoyerAvora_Click()
{
    if (!accesAutorise())
        return;
    const ContexteLibrairie& c = ctx();
    // Taken from the caption, so the sender carries the names and group when remplirUsager found
    // them, and the bare code otherwise.
    const QString expediteur = lblInfo(4)->caption();
    const QString sujet = caption() + QStringLiteral(", ") + QString(c.CodeOrganisme) + QStringLiteral("( ")
                          + expediteur + QStringLiteral(" )");
    QString corps = LblLogiciel->caption() + LIB_SautLigne(1) + lblModule->caption() + LIB_SautLigne(2);
    for (int16_t i = 0; i < kNbRangees; ++i)
        corps += lblEntete(i)->caption() + QStringLiteral(" = ") + lblInfo(i)->caption() + LIB_SautLigne(2);
    QString usager, ordinateur, variable;
    // The call needs the three strings, but the mail uses just the text it returns;
    // xCorpsSuggestion does the reverse.
    corps += LIB_DescriptionPoste(true, usager, ordinateur, variable) + LIB_SautLigne(1);

    FrmEnvoirCourrielParWinSock& courriel = FrmEnvoirCourrielParWinSock::instance();
    if (courriel.LoadForm())
        courriel.ShowForm(EntLib(2864), QString(), expediteur, QString(),
                          c.PrefixeProduit + QStringLiteral(" Service à la clientèle"),
                          xLIB_Reglage(QStringLiteral("CourrielSupportAPropos")), sujet, corps);
    courriel.UnloadForm();
}

void frmApropos::UnloadForm()
{
    unload();
    InstanceGlobale<frmApropos>::liberer(this); // this object ends here
}

void frmApropos::ShowTexte(const QString& Texte, const QString& Entete, bool finEnVue)
{
    LoadForm(false);
    setCaption(Entete);
    picApropos->setVisible(false);
    Text1->setText(Texte);
    // Placed from the close button. With the constructor's positions the width is 7275 + 1215 - 75
    // = 8415, so the right edge falls at 8490 like the button's, and the height is 3225 - 200 =
    // 3025, which leaves a gap of 125 above the button.
    Text1->move(75, 75, cmdFermer->left() + cmdFermer->width() - 75, cmdFermer->top() - 200);
    Text1->setVisible(true);
    // The caret at the end: the box scrolls to it as it shows.
    if (finEnVue)
        Text1->setSelStart(int32_t(Texte.size()));
    setHeight(cmdFermer->top() + cmdFermer->height() + 600);
    show(rt::vbModal);
    // The modal show returns once the box is closed, so the form can be unloaded here; the caller
    // must not call UnloadForm again.
    UnloadForm();
}

} // namespace vora
