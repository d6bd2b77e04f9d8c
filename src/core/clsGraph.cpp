// clsGraph: loading, formats, pages, the fixed scale and the pie of the graph wrapper.
#include "core/clsGraph.h"

#include "core/fichierpdf.h"
#include "core/message.h"
#include "graph/graph.h"
#include "printer/printer.h"
#include "runtime/form.h"
#include "runtime/listcontrols.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace vora {

namespace {

// Keeps a table of values by section and series and feeds it to a chart control, one page of
// sections at a time or as a pie of percentages. Initialise comes first; ChargeDonnees then copies
// the rows and picks a format. Loading, scrolling, resizing and a change of format all lead to
// reconstruire, which empties the control and sends it everything again from the kept rows.
// Drawing follows only while autoAffiche_ is set. The flags gardeListe_ and origineListe_ keep the
// combo box and setFormat from setting each other off.
struct FormatGraphique {
    int16_t numero;
    const char* nom;
    int16_t type;
};
// setFormat finds a type at index format - 1, so the entry numbered n must stay in place n.
constexpr FormatGraphique kFormats[] = {
    {1, "Bar 2D", graph::gphBar2D}, {2, "Bar 3D", graph::gphBar3D}, {3, "Pie 2D", graph::gphPie2D},
    {4, "Pie 3D", graph::gphPie3D}, {5, "Line", graph::gphLine},
};

bool estTarte(int16_t format) { return format == 3 || format == 4; }

// Values beyond the eight largest are summed into one "Autres" slice, so a pie has at most nine.
constexpr int kPartsTarteMax = 8;

} // namespace

// --- Arithmetic ---------------------------------------------------------------------------

EchelleFixe xLIB_EchelleFixe(double minimum, double maximum)
{
    EchelleFixe e;
    const double b = (maximum - minimum) / 10;
    // The step as a whole number k times 10^p, so that the bounds are whole multiples of it
    // without a binary rounding error creeping into the tick count.
    int64_t k = 1;
    int p = 0;
    if (b > 0) {
        // First significant digit and its power of ten, read at 7 digits (single precision).
        const QString texte = QString::number(b, 'e', 6);
        // One more than the leading digit makes the step larger than a tenth of the range: b = 2.5
        // reads "2.500000e+00" and gives k = 3, p = 0. A leading 9 gives k = 10, which is the next
        // power of ten.
        k = texte.at(0).digitValue() + 1;
        p = texte.mid(texte.indexOf(u'e') + 1).toInt();
    }
    // The power is kept positive and divided by when p is negative, because 100 is exact in binary
    // and 0.01 is not.
    const double dix = std::pow(10.0, std::abs(p));
    e.pas = p >= 0 ? static_cast<double>(k) * dix : static_cast<double>(k) / dix;
    int64_t haut = 0;
    int64_t bas = 0;
    // Floor plus one puts the bound strictly beyond the value, even when the value is a multiple
    // of the step. From -10 to 20 the step is 4: haut = 5 + 1 gives 24, bas = 2 + 1 gives -12, and
    // there are 9 graduations.
    if (maximum > 0)
        haut = static_cast<int64_t>(std::floor(maximum / e.pas)) + 1;
    if (minimum < 0)
        bas = static_cast<int64_t>(std::floor(-minimum / e.pas)) + 1;
    const auto borne = [&](int64_t n) {
        return p >= 0 ? static_cast<double>(n * k) * dix : static_cast<double>(n * k) / dix;
    };
    e.maximum = borne(haut);
    e.minimum = -borne(bas);
    // Zero when neither bound is needed, as with values that are all 0; reconstruire takes that as
    // no fixed scale.
    e.graduations = static_cast<int16_t>(haut + bas);
    return e;
}

QString PartTarte::libelle() const
{
    return nom + QStringLiteral(" ( ") + QString::number(pourcentage) + QStringLiteral("% )");
}

QList<PartTarte> xLIB_PartsTarte(const QList<float>& valeurs, const QStringList& noms)
{
    struct Ligne {
        double valeur;
        QString nom;
    };
    QList<Ligne> lignes;
    double total = 0;
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        lignes.append({valeurs[i], noms.value(i)});
        total += valeurs[i];
    }
    const auto plusGrandDabord = [](const Ligne& a, const Ligne& b) { return a.valeur > b.valeur; };
    // Largest first, so that the cut at eight keeps the biggest values and parts[0] is the one
    // that absorbs the rounding. Equal values keep their loading order.
    std::stable_sort(lignes.begin(), lignes.end(), plusGrandDabord);
    const qsizetype n = std::min<qsizetype>(lignes.size(), kPartsTarteMax);
    double autres = 0;
    for (qsizetype i = n; i < lignes.size(); ++i)
        autres += lignes[i].valeur;
    lignes.resize(n);

    // Multiplied before dividing, so that a share that is a whole percent stays whole.
    const auto pourcentage = [total](double v) {
        return total == 0 ? int16_t(0) : static_cast<int16_t>(std::floor(v * 100 / total));
    };
    QList<PartTarte> parts;
    int somme = 0;
    for (const Ligne& l : lignes) {
        parts.append({l.nom, pourcentage(l.valeur)});
        somme += parts.last().pourcentage;
    }
    const int16_t autresPourcentage = pourcentage(autres);
    somme += autresPourcentage;
    // Rounding down loses points, which go to the largest slice: three equal values give 33 each,
    // 99 in all, and the first becomes 34. A sum of 0, from a zero total, is left alone.
    if (somme >= 1 && somme <= 99 && !parts.isEmpty())
        parts[0].pourcentage = static_cast<int16_t>(parts[0].pourcentage + 100 - somme);
    // Under 1 percent "Autres" gets no slice, and its share has already gone to the first one.
    // With eight values of 100 and one of 1, each share is 12, the sum 96, and the first slice
    // becomes 16.
    if (autresPourcentage > 0) {
        parts.append({QStringLiteral("Autres"), autresPourcentage});
        // "Autres" can outweigh every named slice, and construireTarte pulls out whichever comes
        // first.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const PartTarte& a, const PartTarte& b) { return a.pourcentage > b.pourcentage; });
    }
    return parts;
}

// --- Properties ---------------------------------------------------------------------------

void clsGraph::setAutoAffiche(bool on)
{
    autoAffiche_ = on;
    if (on)
        Afficher();
}

void clsGraph::setTitre(const QString& titre)
{
    if (graphe_)
        graphe_->setGraphTitle(titre);
}

void clsGraph::setTitreDuBas(const QString& titre)
{
    if (graphe_)
        graphe_->setBottomTitle(titre);
}

int16_t clsGraph::Format() const
{
    if (!graphe_)
        return 0;
    // The format is read back from the control, not remembered, so after a refused change it still
    // names the type in use. A type outside the table gives 0.
    for (const FormatGraphique& f : kFormats)
        if (f.type == graphe_->GraphType())
            return f.numero;
    return 0;
}

// --- Set-up and loading -------------------------------------------------------------------

void clsGraph::Initialise(rt::Form& form, graph::Graph& graphe, rt::ComboBox* cboFormat, QScrollBar* sbGraph,
                          int16_t itemParPage, const QString& formatValide, bool echelleFixe)
{
    form_ = &form;
    graphe_ = &graphe;
    echelleFixe_ = echelleFixe;
    // A page size out of range takes the default, not the nearest bound.
    itemParPage_ = itemParPage < kItemsParPageMin || itemParPage > kItemsParPageMax ? kItemsParPageDefaut
                                                                                    : itemParPage;
    formatValide_ = formatValide.isEmpty() ? QStringLiteral("1,2,3,4,5") : formatValide;
    gardeListe_ = false;
    origineListe_ = false;
    graphe.setAutoInc(0);
    graphe.setGraphStyle(0);
    graphe.DataReset(graph::gphAllData);
    graphe.setBorderStyle(0);
    // The scroll bar and the combo box may each be null; the methods that use them allow for it.
    barre_ = sbGraph;
    combo_ = cboFormat;
}

float clsGraph::valeur(int16_t section, int16_t serie) const
{
    // Rows past the load (the end of the last page) read as 0.
    if (section < 1 || section > nbSections_)
        return 0.0f;
    return valeurs_.value(section - 1).value(serie - 1);
}

QString clsGraph::entete(int16_t section) const
{
    return section >= 1 && section <= nbSections_ ? entetes_.value(section - 1) : QString();
}

void clsGraph::ChargeDonnees(int16_t nbSections, int16_t nbSousSections, const QList<QList<float>>& donnees,
                             const QStringList& entetes, const QStringList& legendes)
{
    // The fixed scale belongs to one load; clearing it makes reconstruire work it out again. A
    // load refused just below keeps the earlier rows.
    echelle_ = {};
    if (nbSections > kMaxSections || nbSousSections > kMaxSousSections) {
        LIB_Message(QStringLiteral("Valeur > MAX"), -2);
        return;
    }
    // setFormat and remplirCombo each rebuild the chart. Automatic drawing is held back until the
    // last rebuild, and both ways out from here on must restore it.
    const bool affiche = autoAffiche_;
    autoAffiche_ = false;
    valeurs_.clear();
    entetes_.clear();
    legendes_.clear();
    nbSections_ = std::max<int16_t>(nbSections, 0);
    nbSousSections_ = std::max<int16_t>(nbSousSections, 0);
    graphiqueValide_ = nbSections_ > 0 && nbSousSections_ > 0;
    if (barre_)
        barre_->setEnabled(graphiqueValide_);
    if (combo_) {
        combo_->clear();
        combo_->setEnabled(graphiqueValide_);
    }
    if (graphe_)
        graphe_->setVisible(graphiqueValide_);
    if (!graphiqueValide_) {
        autoAffiche_ = affiche;
        return;
    }

    // Exactly nbSections_ by nbSousSections_ values are stored: missing ones become 0 and missing
    // headings empty.
    for (int16_t i = 1; i <= nbSections_; ++i) {
        entetes_.append(entetes.value(i - 1));
        QList<float> ligne;
        for (int16_t s = 1; s <= nbSousSections_; ++s)
            ligne.append(donnees.value(i - 1).value(s - 1));
        valeurs_.append(ligne);
    }
    // A single series gets an empty legend, which makes reconstruire send none.
    for (int16_t s = 1; s <= nbSousSections_; ++s)
        legendes_.append(nbSousSections_ > 1 ? legendes.value(s - 1) : QString());

    if (barre_ && !tientSurUnePage()) {
        barre_->setSingleStep(1);
        barre_->setPageStep(itemParPage_);
        // The bar's value is the first section shown, not a page number, so a page may begin at
        // the last section and run past the load.
        barre_->setRange(1, nbSections_);
        barre_->setValue(1);
        barre_->setFocusPolicy(Qt::NoFocus); // out of the tab order
    }
    // This comes before remplirCombo, which reads the current format back from the control.
    setFormat(1);
    if (combo_)
        remplirCombo();
    autoAffiche_ = affiche;
    // With the flag restored, this is the one rebuild of the load that may draw.
    reconstruire();
}

// --- Formats and the combo box ------------------------------------------------------------

void clsGraph::majBarre()
{
    if (!barre_ || !graphe_)
        return;
    if (tientSurUnePage()) {
        barre_->setVisible(false);
        return;
    }
    const int16_t type = graphe_->GraphType();
    // A pie gathers all sections at once, so it has nothing to scroll.
    barre_->setVisible(type != graph::gphPie2D && type != graph::gphPie3D);
}

void clsGraph::setFormat(int16_t format)
{
    if (!graphe_)
        return;
    if (!formatValide_.contains(QString::number(format))) {
        LIB_Message(QStringLiteral("Format Invalide : ") + QString::number(format), -2);
        return;
    }
    if (format >= 1 && format <= 5) {
        // A pie holds one series, so the control keeps its type if it has more than one set. The
        // test relies on the pie types being numbered below gphBar2D.
        const int16_t type = kFormats[format - 1].type;
        if (type >= graph::gphBar2D || graphe_->NumSets() <= 1)
            graphe_->setGraphType(type);
    }
    // The style follows the type the control really has, since the change above may have been
    // declined.
    switch (graphe_->GraphType()) {
    case graph::gphPie2D: case graph::gphPie3D: graphe_->setGraphStyle(0); break;
    case graph::gphLine: graphe_->setGraphStyle(1); break;
    default: graphe_->setGraphStyle(3); break;
    }
    majBarre();
    reconstruire();
    // The list is brought into line unless the change came from it. gardeListe_ makes ComboClick
    // ignore a click raised by setListIndex, and -1 leaves nothing chosen when the format is not
    // listed.
    if (combo_ && !origineListe_) {
        gardeListe_ = true;
        int16_t choix = -1;
        for (int16_t i = 0; i < combo_->listCount(); ++i)
            if (combo_->itemData(i) == Format())
                choix = i;
        combo_->setListIndex(choix);
        gardeListe_ = false;
    }
}

void clsGraph::remplirCombo()
{
    int16_t format = Format();
    // A pie left from before cannot show several series, so the choice falls back to format 1.
    if (nbSousSections_ > 1 && estTarte(format))
        format = 1;
    gardeListe_ = true;
    combo_->clear();
    for (const FormatGraphique& f : kFormats) {
        if (estTarte(f.numero) && nbSousSections_ != 1)
            continue;
        if (!formatValide_.contains(QString::number(f.numero)))
            continue;
        combo_->addItem(QString::fromLatin1(f.nom));
        // The format number travels with the entry because positions shift when formats are left
        // out: with "1,5" allowed, "Line" is at index 1 but carries 5.
        combo_->setItemData(static_cast<int16_t>(combo_->listCount() - 1), f.numero);
    }
    gardeListe_ = false;
    // Called once the list is full, so that setFormat can find and select the matching entry.
    setFormat(format);
}

void clsGraph::ComboClick()
{
    if (gardeListe_ || !combo_ || combo_->listIndex() < 0)
        return;
    origineListe_ = true;
    setFormat(static_cast<int16_t>(combo_->itemData(combo_->listIndex())));
    origineListe_ = false;
}

// --- Building the chart -------------------------------------------------------------------

void clsGraph::envoyerPoints(int16_t nombre)
{
    if (nombre > 0)
        graphe_->setNumPoints(std::max<int16_t>(nombre, 2)); // the control holds 2 points at least
}

void clsGraph::envoyerSeries(int16_t nombre)
{
    if (nombre > 0)
        graphe_->setNumSets(nombre);
}

void clsGraph::pointCourant(int16_t point)
{
    if (point > 0 && point != graphe_->ThisPoint())
        graphe_->setThisPoint(point);
}

void clsGraph::serieCourante(int16_t serie)
{
    if (serie > 0 && serie != graphe_->ThisSet())
        graphe_->setThisSet(serie);
}

void clsGraph::construireTarte()
{
    QList<float> valeurs;
    for (int16_t i = 1; i <= nbSections_; ++i)
        valeurs.append(valeur(i, 1));
    const QList<PartTarte> parts = xLIB_PartsTarte(valeurs, entetes_);
    envoyerPoints(static_cast<int16_t>(parts.size()));
    envoyerSeries(1);
    serieCourante(1);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        pointCourant(static_cast<int16_t>(i + 1));
        // The adjusted percentage is sent, not the raw value, so each slice agrees with its label.
        graphe_->setGraphData(parts[i].pourcentage);
        graphe_->setExtraData(0);
        graphe_->setLabelText(parts[i].libelle());
    }
    pointCourant(1);
    graphe_->setExtraData(1); // the largest slice pulled out
}

void clsGraph::reconstruire()
{
    if (!graphe_)
        return;
    graphe_->DataReset(graph::gphAllData);
    // Undoes a fixed scale set by an earlier rebuild; a pie keeps the automatic axis.
    graphe_->setYAxisStyle(graph::gphAutomatic);
    if (estTarte(Format())) {
        construireTarte();
    } else {
        int16_t premier = 1;
        int16_t points = nbSections_;
        if (barre_ && !tientSurUnePage()) {
            points = itemParPage_;
            premier = static_cast<int16_t>(std::clamp<int>(barre_->value(), 1, nbSections_));
        }
        envoyerPoints(points);
        envoyerSeries(nbSousSections_);

        // The scale covers every row of the load, not just the page, so the axis stays still while
        // scrolling. It is worked out once and kept until the next load.
        if (echelleFixe_ && !tientSurUnePage() && echelle_.graduations == 0) {
            // Starting both at 0 keeps zero on the axis: values from 5 to 20 are scaled from 0 to
            // 20.
            double mini = 0;
            double maxi = 0;
            for (const QList<float>& ligne : std::as_const(valeurs_))
                for (float v : ligne) {
                    mini = std::min<double>(mini, v);
                    maxi = std::max<double>(maxi, v);
                }
            echelle_ = xLIB_EchelleFixe(mini, maxi);
        }
        if (echelle_.graduations != 0) {
            graphe_->setYAxisStyle(graph::gphUserDefined);
            graphe_->setYAxisMin(echelle_.minimum);
            graphe_->setYAxisMax(echelle_.maximum);
            graphe_->setYAxisTicks(echelle_.graduations);
        }

        // The data goes to the control's current point and series, so both are set before each
        // value. k counts places on the page, section the rows of the load.
        for (int16_t k = 1; k <= points; ++k) {
            const auto section = static_cast<int16_t>(premier + k - 1);
            pointCourant(k);
            graphe_->setLabelText(entete(section));
            for (int16_t s = 1; s <= nbSousSections_; ++s) {
                serieCourante(s);
                graphe_->setGraphData(valeur(section, s));
            }
        }
        if (!legendes_.isEmpty() && !legendes_.first().isEmpty()) {
            serieCourante(1);
            // AutoInc moves on to the next series after each legend, starting from series 1. It
            // goes off again because the other loops set their own position.
            graphe_->setAutoInc(1);
            for (const QString& legende : std::as_const(legendes_))
                graphe_->setLegendText(legende);
            graphe_->setAutoInc(0);
        }
    }
    if (autoAffiche_)
        Afficher();
}

void clsGraph::ScrollChange() { reconstruire(); }

void clsGraph::Afficher()
{
    if (!graphe_)
        return;
    graphe_->Refresh();
    graphe_->setDrawMode(graph::gphDraw);
}

void clsGraph::Imprimer()
{
    if (!graphe_)
        return;
    // What is told at the end is the chart's own file, not one an earlier print left behind.
    prn::printer().takeWrittenFile();
    // The order matters: the folder is prepared before the print, and the file announced after it.
    xLIB_DossierPdfImpression();
    graphe_->setDrawMode(graph::gphPrint);
    // Returns the control to screen drawing after the print.
    graphe_->setDrawMode(graph::gphDraw);
    xLIB_AnnoncerFichierPdf();
}

void clsGraph::Resize()
{
    if (!graphe_)
        return;
    // Never fewer items than the smallest page allowed, however narrow the control.
    itemParPage_ = static_cast<int16_t>(std::clamp<int32_t>(graphe_->Width() / 400, kItemsParPageMin, INT16_MAX));
    // The new page size must be in place first, as it decides whether the load fits on one page.
    majBarre();
    if (barre_ && !tientSurUnePage()) {
        // Pages of the new size over the rows of the load, whether or not they fitted before.
        barre_->setSingleStep(1);
        barre_->setPageStep(itemParPage_);
        // The bar keeps its position if it lies within the range, so the page still begins at the
        // same section.
        barre_->setRange(1, nbSections_);
        barre_->setFocusPolicy(Qt::NoFocus);
    }
    reconstruire();
}

} // namespace vora
