// clsGraph: a table of numbers on a form as a chart of the graph control, with pages of rows
// under a horizontal scroll bar (the same vertical scale on every page), pies whose small
// slices are grouped under "Autres", a combo box of the allowed formats, printing and
// following the control's width.
//
// Formats: 1 "Bar 2D", 2 "Bar 3D", 3 "Pie 2D", 4 "Pie 3D", 5 "Line". A pie takes the first
// series only and is refused (silently) while several series are loaded.
// Messages (LIB_Message kind -2): "Valeur > MAX" for over 500 rows or 6 series (the previous
// chart stays); "Format Invalide : <n>" for a format outside the allowed ones.
// The owner form forwards its scroll bar's value change to ScrollChange, its combo box's click
// to ComboClick and its own resize to Resize.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QScrollBar;

namespace graph {
class Graph;
}
namespace rt {
class ComboBox;
class Form;
} // namespace rt

namespace vora {

// The fixed vertical scale of a load: from a minimum (at most 0) and a maximum (at least 0),
// the step is the first significant digit of a tenth of the range plus one, in that digit's
// power of ten; the bounds are pushed out to the next whole step (0 stays 0).
struct EchelleFixe {
    double minimum = 0;
    double maximum = 0;
    double pas = 1;
    int16_t graduations = 0; // 0: no fixed scale (the range is empty)
};
EchelleFixe xLIB_EchelleFixe(double minimum, double maximum);

// One slice of a pie: its label (name and percentage) and its whole percentage.
struct PartTarte {
    QString nom;
    int16_t pourcentage = 0;
    QString libelle() const;
};
// The slices of a pie of the given values and names: the 8 largest values as whole
// percentages of the total (rounded down, the largest taking what is missing to 100), the
// others together as "Autres" when they make at least one whole percent; largest first.
QList<PartTarte> xLIB_PartsTarte(const QList<float>& valeurs, const QStringList& noms);

class clsGraph {
public:
    static constexpr int16_t kMaxSections = 500;
    static constexpr int16_t kMaxSousSections = 6;
    static constexpr int16_t kItemsParPageDefaut = 15;
    static constexpr int16_t kItemsParPageMin = 5;
    static constexpr int16_t kItemsParPageMax = 30;

    clsGraph() = default;
    clsGraph(const clsGraph&) = delete;
    clsGraph& operator=(const clsGraph&) = delete;

    // True also draws at once.
    void setAutoAffiche(bool on);
    bool GraphiqueValide() const { return graphiqueValide_; }
    void setTitre(const QString& titre);
    void setTitreDuBas(const QString& titre);

    // Rows of `donnees` hold the values of the series, `entetes` the row headings and
    // `legendes` the series names (used with more than one series), all counted from the first
    // element; a missing element reads as 0 or "".
    void ChargeDonnees(int16_t nbSections, int16_t nbSousSections, const QList<QList<float>>& donnees,
                       const QStringList& entetes, const QStringList& legendes = {});

    // The format the control shows, 0 when none.
    int16_t Format() const;
    void setFormat(int16_t format);

    // An ItemParPage outside 5 to 30 becomes 15; an empty FormatValide allows every format.
    void Initialise(rt::Form& form, graph::Graph& graphe, rt::ComboBox* cboFormat = nullptr,
                    QScrollBar* sbGraph = nullptr, int16_t itemParPage = kItemsParPageDefaut,
                    const QString& formatValide = QString(), bool echelleFixe = true);
    void ScrollChange();
    void Afficher();
    void Imprimer();
    // Items per page from the control's width (400 twips an item, at least 5).
    void Resize();
    void ComboClick();
    void Terminer() {}

    int16_t ItemParPage() const { return itemParPage_; }

private:
    bool tientSurUnePage() const { return itemParPage_ >= nbSections_; }
    void reconstruire();
    void construireTarte();
    void envoyerPoints(int16_t nombre);
    void envoyerSeries(int16_t nombre);
    void pointCourant(int16_t point);
    void serieCourante(int16_t serie);
    void majBarre();
    void remplirCombo();
    float valeur(int16_t section, int16_t serie) const;
    QString entete(int16_t section) const;

    QPointer<rt::Form> form_;
    QPointer<graph::Graph> graphe_;
    QPointer<rt::ComboBox> combo_;
    QPointer<QScrollBar> barre_;
    int16_t itemParPage_ = kItemsParPageDefaut;
    QString formatValide_ = QStringLiteral("1,2,3,4,5");
    bool echelleFixe_ = true;
    int16_t nbSections_ = 0;
    int16_t nbSousSections_ = 0;
    QList<QList<float>> valeurs_;
    QStringList entetes_;
    QStringList legendes_;
    bool graphiqueValide_ = false;
    bool autoAffiche_ = true;
    EchelleFixe echelle_;
    bool gardeListe_ = false;
    bool origineListe_ = false;
};

} // namespace vora
