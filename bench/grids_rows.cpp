// Filling the hand-filled grid's model: n rows with three sort orders (the first filled row by
// row, the other two rebuilt when they become current), then FindRecord of every key. The cost
// per row should stay flat from 1 k to 100 k rows. Baseline: the same keys in a std::multimap.
#include "grids/modeleBrowserMan.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

using namespace vora;

namespace {

// Declares one column of the model. NomChamp has to match a name in the list given to AddRow, and
// nbDec matters here just for MONTANT, the one numeric column.
void colonne(ModeleBrowserMan& grille, const char* nom, int16_t type, int16_t longueur, int16_t nbDec = 0)
{
    auto c = std::make_unique<clsColonneBrs>();
    c->NomChamp = QString::fromLatin1(nom);
    c->TypeChamp = type;
    c->LongChamp = longueur;
    c->NbDec = nbDec;
    grille.AjouterCol(c);
}

// Each field ends with a NUL, the last one included, in the order CODE, NOM, MONTANT. The draw is
// cast to int before 100000 is taken off, so that amounts can be negative: a draw of 95679 gives
// "-4321.5".
QString ligne(std::mt19937& gen)
{
    return QString::number(gen() % 100000) + u'\0' + QStringLiteral("Nom %1").arg(gen() % 5000) + u'\0'
           + QString::number(static_cast<int>(gen() % 200000) - 100000) + QStringLiteral(".5") + u'\0';
}

void BM_Grille(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const QString noms = QStringLiteral("CODE") + u'\0' + QStringLiteral("NOM") + u'\0' + QStringLiteral("MONTANT") + u'\0';
    for (auto _ : state) {
        ModeleBrowserMan grille;
        colonne(grille, "CODE", kColTexte, 6);
        colonne(grille, "NOM", kColTexte, 20);
        colonne(grille, "MONTANT", kColNombre, 10, 2);
        grille.AjouterTri(QStringLiteral("CODE"), QString());
        grille.AjouterTri(QStringLiteral("NOM,CODE"), QString());
        grille.AjouterTri(QStringLiteral("MONTANT"), QString(), std::nullopt, true);
        // A fixed seed, set anew in each iteration, gives the same rows every time and the same
        // ones as in BM_Multimap.
        std::mt19937 gen(42);
        for (int32_t i = 0; i < n; ++i)
            grille.AddRow(3, noms, ligne(gen));
        for (const int16_t t : {1, 2, 0}) {
            grille.ChoisirTri(t);
            const clsTri* tri = grille.TriCourant();
            // The keys come from the sort itself, so each search is for a key that is present.
            for (int32_t p = 0; p < tri->NbEnr(); ++p)
                benchmark::DoNotOptimize(tri->FindRecord(tri->Cle(p)));
        }
    }
    // Items are rows, not searches: 1000 rows count as 1000 items although 3000 searches are made.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Multimap(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // Keys compare as bytes, so amounts sort as text here: "100.5" comes before "99.5". A
        // multimap is needed because names and codes repeat.
        std::multimap<QByteArray, int32_t> index[3];
        std::mt19937 gen(42);
        for (int32_t i = 0; i < n; ++i) {
            const QString l = ligne(gen);
            index[0].emplace(l.section(u'\0', 0, 0).toLatin1(), i);
            index[1].emplace(l.section(u'\0', 1, 1).toLatin1(), i);
            index[2].emplace(l.section(u'\0', 2, 2).toLatin1(), i);
        }
        for (const auto& m : index) {
            for (const auto& [cle, _ligne] : m)
                benchmark::DoNotOptimize(m.find(cle));
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_Grille)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multimap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
