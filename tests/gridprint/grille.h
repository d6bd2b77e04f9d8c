// A hand-filled grid to print and a screen print job whose print file records every page:
// the tests read back, page by page, the texts, lines and boxes the composition drew.
#pragma once

#include "grids/clsBrowserMan.h"
#include "grids/clsColonneBrs.h"
#include "print/clsVorSortieImp.h"
#include "print/libimpri.h"
#include "print/printfile.h"

#include "datagrid/datagrid.h"
#include "printer/picturecanvas.h"
#include "runtime/form.h"
#include "support/core/environnement.h"
#include "winapi/codepage.h"

#include <QFile>
#include <memory>
#include <vector>

namespace testgp {

inline QString nul(const QStringList& items)
{
    QString t;
    for (const QString& i : items)
        t += i + QChar(u'\0');
    return t;
}

// One page's records, fields joined by "|".
using Page = QStringList;

class GrilleImpression : public EnvironnementLibrairie {
protected:
    rt::Form form{QStringLiteral("frmListe")};
    rt::DataGrid* grid = nullptr;
    std::unique_ptr<vora::clsBrowserMan> brs = std::make_unique<vora::clsBrowserMan>();
    prn::PictureCanvas ecran;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        vora::ctx().CodeProjet = QStringLiteral("VORTEST");
        vora::ctx().RepertoireIni = windows.path() + u'/';
        vora::ctx().RepertoireImpression = windows.path() + u'/';
        vora::ctx().CodeUsager = QStringLiteral("TEST");
        vora::ctx().NoTache = QStringLiteral("1");
        form.setCaption(QStringLiteral("Liste des clients"));
        grid = form.add<rt::DataGrid>(QStringLiteral("grdListe"));
        grid->move(0, 0, 9000, 4500);
        vora::xIMP_PauseEntrePages(0);
    }

    void TearDown() override
    {
        vora::reinitialiserImpression();
        brs.reset();
        EnvironnementLibrairie::TearDown();
    }

    // Columns C0, C1... of the widths given (twips), `lignes` rows whose cell (r, c) reads
    // "r<r>c<c>"; titles "Titre <c>".
    void construire(const std::vector<float>& largeurs, int lignes, bool splitter = false)
    {
        brs->Initialise(form, *grid, false, false, false, false, false, splitter, true);
        QStringList noms;
        for (size_t c = 0; c < largeurs.size(); ++c) {
            auto col = std::make_unique<vora::clsColonneBrs>();
            col->NomChamp = QStringLiteral("C%1").arg(c);
            col->NomEntete = QStringLiteral("Titre %1").arg(c);
            col->LongChamp = 20;
            noms << col->NomChamp;
            EXPECT_TRUE(brs->AjouterCol(col));
        }
        brs->AjouterTri(QStringLiteral("C0"), QString());
        for (int r = 0; r < lignes; ++r) {
            QStringList valeurs;
            for (size_t c = 0; c < largeurs.size(); ++c)
                valeurs << QStringLiteral("r%1c%2").arg(r, 2, 10, QLatin1Char('0')).arg(c);
            brs->AddRow(static_cast<int16_t>(largeurs.size()), nul(noms), nul(valeurs));
        }
        brs->Affiche();
        for (size_t c = 0; c < largeurs.size(); ++c)
            brs->setLargeurCol(QVariant(static_cast<int>(c)), largeurs[c]);
    }

    // A screen job on the test's drawing, portrait, lines drawn as pens.
    void commencer()
    {
        vora::reinitialiserImpression();
        vora::EtatImpression& e = vora::impression();
        e.SortieImpression = std::make_unique<vora::clsVorSortieImp>();
        vora::clsVorSortieImp& s = *e.SortieImpression;
        s.Initialise(&ecran, 1, 0, 0, 1, 0, false, QStringLiteral("CLE"));
        s.setSortieEcran(true);
        QString nom;
        ASSERT_TRUE(s.OuvrirFicImpression(nom, 2));
        s.setOrientation(1);
        e.ImpressionInitialisee = true;
        e.LignesEnBoites = false;
        vora::IMP_Police(10, QStringLiteral("NORMAL"));
    }

    // Ends the job and reads its pages back.
    std::vector<Page> terminer(bool pageEntamee)
    {
        if (pageEntamee)
            vora::IMP_NouvellePage();
        vora::clsVorSortieImp& s = *vora::impression().SortieImpression;
        s.EndDoc();
        const QString chemin = s.NomFichierImpression();
        s.FermerFicImpression();
        vora::FichierImpression f;
        int32_t nb = 0;
        std::vector<Page> pages;
        if (f.ouvrirLecture(chemin, nb))
            return pages;
        for (int32_t p = 1; p <= nb; ++p) {
            Page page;
            const QString texte = winapi::fromWindows1252(f.lirePage(p));
            for (QString r : texte.split(QChar(u'\x02'), Qt::SkipEmptyParts)) {
                if (r.endsWith(QChar(u'\x01')))
                    r.chop(1);
                page << r.replace(QChar(u'\x01'), u'|');
            }
            pages.push_back(page);
        }
        f.fermer(0);
        return pages;
    }
};

// The texts a page prints, in order.
inline QStringList textes(const Page& page)
{
    QStringList t;
    for (const QString& r : page)
        if (r.startsWith(QStringLiteral("22|")))
            t << r.section(u'|', 1, 1);
    return t;
}

// The shaded boxes of a page (filled with the light grey).
inline int boitesGrises(const Page& page)
{
    int n = 0;
    for (const QString& r : page)
        if (r.startsWith(QStringLiteral("32|")) && r.endsWith(QStringLiteral("|12632256|1")))
            ++n;
    return n;
}

} // namespace testgp
