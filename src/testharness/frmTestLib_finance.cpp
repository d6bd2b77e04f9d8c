// The main test form's "Finance VORA" tab (the in-house finance scripts), the conversion
// button of "Divers", the form's JuilletEnAout and the caption-only buttons of "Icone bouton".
#include "testharness/frmTestLib.h"

#include "runtime/controls.h"
#include "testharness/finance/scriptsfinance.h"

#include <QPalette>
#include <QWidget>
#include <functional>

namespace vora {

namespace {

constexpr int16_t kOngletFinance = 2;
constexpr int16_t kOngletIcones = 3;
constexpr int16_t kOngletDivers = 6;
constexpr int32_t kLargeurBouton = 3300;
constexpr int32_t kHautBouton = 375;
constexpr int32_t kPas = 480;
// The icon buttons: eleven a row, each large enough to show its 32-pixel picture whole.
constexpr int32_t kLargeurIcone = 720;
constexpr int32_t kHautIcone = 600;
constexpr int32_t kPasIcone = 660;
constexpr int16_t kIconesParRangee = 11;

struct BoutonScript {
    rt::CommandButton* frmTestLib::*bouton;
    const char* nom;
    const char* caption;
    void (*script)();
};

// The tab's three columns: the reports, the fix-ups, then the client lists and the folder
// script.
const BoutonScript kColonnes[3][6] = {
    {
        {&frmTestLib::Command10, "Command10", "Statistique Finance VORA", finance::lancerStatistiqueFinance},
        {&frmTestLib::Command11, "Command11", "Facture/Mois VORA", finance::lancerFacturesMois},
        {&frmTestLib::Command24, "Command24", "Facture/Année VORA", finance::lancerFacturesAnnee},
        {&frmTestLib::Command23, "Command23", "StatFinVORA", finance::lancerStatFinVORA},
        {&frmTestLib::Command30, "Command30", "StatFinVORACategClient", finance::lancerStatFinCategClient},
        {&frmTestLib::Command19, "Command19", "StatFinVORAclient", finance::lancerStatFinClients},
    },
    {
        {&frmTestLib::Command17, "Command17", "Générer le champ recursive", finance::lancerChampRecurrent},
        {&frmTestLib::Command31, "Command31", "Générer - Contrat 3 ans Terminé", finance::lancerContrat3Ans},
        {&frmTestLib::Command32, "Command32", "GenererReference1", finance::lancerGenererReference1},
        {&frmTestLib::Command9, "Command9", "Modifier Desc Poste Budg", finance::lancerDescPosteBudg},
        {},
        {},
    },
    {
        {&frmTestLib::Command15, "Command15", "Export pour CAR", finance::lancerExportClients},
        {&frmTestLib::Command35, "Command35", "Vérifier CAR - REP GESTION", finance::lancerVerifierRepGestion},
        {&frmTestLib::Command37, "Command37", "Vérifier CAR - DOSSIER INST.", finance::lancerVerifierDossierInstallation},
        {&frmTestLib::Command38, "Command38", "CreerRepertoire", finance::lancerCreerRepertoire},
        {},
        {},
    },
};

const BoutonScript kConversion = {&frmTestLib::Command36, "Command36", "Conv. Fichiers Ascii en ANSI",
                                  finance::lancerConversionAscii};

// The codes of the icon buttons, in their order on the frame (two rows of eleven).
const char* const kCodesIcones[] = {"FG", "FD", "FB", "FH", "RE", "IM", "IN", "CO", "PI", "VP", "GR",
                                    "PP", "PR", "PS", "DP", "SE", "S0", "S9", "FG", "FD", "FB", "FH"};

} // namespace

void frmTestLib::construireFinance()
{
    const auto bouton = [this](const BoutonScript& b, rt::Control* dans, int32_t gauche, int32_t haut) {
        rt::CommandButton* c = add<rt::CommandButton>(QString::fromLatin1(b.nom), -1, dans);
        c->setCaption(QString::fromUtf8(b.caption));
        c->move(gauche, haut, kLargeurBouton, kHautBouton);
        this->*b.bouton = c;
    };
    SSTab1->setTab(kOngletFinance);
    for (int colonne = 0; colonne < 3; ++colonne) {
        int32_t haut = 600;
        for (const BoutonScript& b : kColonnes[colonne]) {
            if (b.bouton)
                bouton(b, SSTab1, 360 + colonne * (kLargeurBouton + 240), haut);
            haut += kPas;
        }
    }
    SSTab1->setTab(kOngletDivers);
    bouton(kConversion, SSTab1, 360, 3120);
    construireIconeBouton();
    SSTab1->setTab(0);
}

void frmTestLib::construireIconeBouton()
{
    SSTab1->setTab(kOngletIcones);
    fraIconeBouton = add<rt::Frame>(QStringLiteral("fraIconeBouton"), -1, SSTab1);
    fraIconeBouton->move(360, 600, kIconesParRangee * kLargeurIcone + 240, 300 + kPasIcone + kHautIcone + 180);
    // Until the tab's double click enables it, the frame blocks its buttons; like the
    // original's, it does not grey them: its disabled state keeps the enabled colours.
    QPalette palette = fraIconeBouton->widget()->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
    }
    fraIconeBouton->widget()->setPalette(palette);
    int16_t index = 0;
    for (const char* code : kCodesIcones) {
        rt::CommandButton* b = add<rt::CommandButton>(QStringLiteral("cmdIcone"), index, fraIconeBouton);
        b->setCaption(QString::fromLatin1(code));
        // The library's preparation of the form puts its picture on every code but PI and VP,
        // which get a text.
        if (qstrcmp(code, "PI") != 0 && qstrcmp(code, "VP") != 0)
            b->setStyle(rt::vbButtonGraphical);
        b->move(120 + (index % kIconesParRangee) * kLargeurIcone, 300 + (index / kIconesParRangee) * kPasIcone,
                kLargeurIcone, kHautIcone);
        ++index;
    }
}

void frmTestLib::relierFinance()
{
    const auto relier = [this](const BoutonScript& b) {
        if (b.bouton)
            (this->*b.bouton)->onClick = b.script;
    };
    for (const auto& colonne : kColonnes)
        for (const BoutonScript& b : colonne)
            relier(b);
    relier(kConversion);
}

void frmTestLib::JuilletEnAout()
{
    finance::lancerJuilletEnAout();
}

} // namespace vora
