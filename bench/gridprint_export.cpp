// Exporting a hand-filled grid of 10 columns to a ";"-delimited file (titles, texts quoted,
// numbers as shown), at 10 k and 100 k rows; in the same run, the anchors: the sqlite3
// command-line tool exporting the same rows of the same data with -csv, and a plain buffered
// C++ loop writing the export's very bytes from values held in memory. Goal: the grid's
// export within 1.2x of the sqlite3 export. Two more split the figure: BM_ExporterMemoire, the
// export's own work on the shown cells held in memory, and BM_LireGrille, the grid's own read
// of its cells as it shows them (GetChampAff), which the export cannot go below.
//   bench_gridprint_export [--benchmark_filter=100000]
// Counters: octets (bytes written) and lignes (rows).
#include "gridprint/etatImpressionGrille.h"
#include "gridprint/exportBrowserMan.h"
#include "gridprint/fichierexport.h"

#include "core/contexte.h"
#include "core/textes.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowserMan.h"
#include "grids/clsColonneBrs.h"
#include "runtime/form.h"

#include "applihorsecran.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kColonnes = 10;
// Columns 3 and 7 are numbers (with decimals, so the grid shows each through its number
// format "#,##0.00", with this context's separators: "-123456.25"), the others texts.
bool nombre(int c)
{
    return c == 3 || c == 7;
}

const char* const kMots[] = {"Tremblay", "Gagnon", "Roy", "Côté", "Bouchard", "Gauthier", "Morin", "Lavoie",
                             "Fortin", "Gagné", "Ouellet", "Pelletier", "Bélanger", "Lévesque", "Bergeron"};

// The rows as the grid shows them (Windows-1252 bytes for the anchors, texts for the grid).
struct Donnees {
    std::vector<std::vector<QString>> valeurs;
};

Donnees donnees(int rangees)
{
    std::mt19937 gen(42);
    Donnees d;
    d.valeurs.reserve(size_t(rangees));
    for (int r = 0; r < rangees; ++r) {
        std::vector<QString> rangee;
        for (int c = 0; c < kColonnes; ++c) {
            if (nombre(c))
                rangee.push_back(QString::number(int(gen() % 2000000) - 1000000) + QStringLiteral(".25"));
            else
                rangee.push_back(QString::fromUtf8(kMots[gen() % 15]) + u' ' + QString::number(gen() % 100000));
        }
        d.valeurs.push_back(std::move(rangee));
    }
    // In the grid's sort order (its first column), so that the grid and the table both give
    // the rows in the order they were added.
    std::sort(d.valeurs.begin(), d.valeurs.end(), [](const auto& a, const auto& b) {
        return vora::LIB_MajSansAccent(a[0]) < vora::LIB_MajSansAccent(b[0]);
    });
    return d;
}

struct Environnement {
    QTemporaryDir dossier;

    Environnement()
    {
        bench::appliHorsEcran("bench_gridprint_export");
        vora::ctx().RepertoireIni = dossier.path() + u'/';
        vora::ctx().SeparateurDecimal = QStringLiteral(".");
    }

    QString chemin(const char* nom) const { return dossier.path() + u'/' + QString::fromLatin1(nom); }
};

Environnement& env()
{
    static Environnement e;
    return e;
}

QString nul(const QStringList& items)
{
    QString t;
    for (const QString& i : items)
        t += i + QChar(u'\0');
    return t;
}

// One grid per size, filled once.
struct Grille {
    rt::Form form{QStringLiteral("frmBench")};
    rt::DataGrid* grid = nullptr;
    vora::clsBrowserMan brs;

    explicit Grille(const Donnees& d)
    {
        grid = form.add<rt::DataGrid>(QStringLiteral("grdBench"));
        grid->move(0, 0, 9000, 4500);
        brs.Initialise(form, *grid);
        QStringList noms;
        for (int c = 0; c < kColonnes; ++c) {
            auto col = std::make_unique<vora::clsColonneBrs>();
            col->NomChamp = QStringLiteral("C%1").arg(c);
            col->NomEntete = QStringLiteral("Colonne %1").arg(c);
            col->TypeChamp = nombre(c) ? vora::kColNombre : vora::kColTexte;
            col->LongChamp = nombre(c) ? 10 : 20;
            col->NbDec = nombre(c) ? 2 : 0;
            noms << col->NomChamp;
            brs.AjouterCol(col);
        }
        brs.AjouterTri(QStringLiteral("C0"), QString());
        const QString listeNoms = nul(noms);
        for (const std::vector<QString>& rangee : d.valeurs)
            brs.AddRow(kColonnes, listeNoms, nul(QStringList(rangee.begin(), rangee.end())));
        brs.Affiche();
    }
};

struct Jeu {
    Donnees donnees;
    std::unique_ptr<Grille> grille;
    std::string base;
    // The grid's cells as it shows them, for the plain loop.
    std::vector<std::vector<std::string>> affiche;
    std::vector<std::string> titres;
};

Jeu& jeu(int rangees)
{
    static std::map<int, std::unique_ptr<Jeu>> jeux;
    auto& j = jeux[rangees];
    if (j)
        return *j;
    env();
    j = std::make_unique<Jeu>();
    j->donnees = donnees(rangees);
    j->grille = std::make_unique<Grille>(j->donnees);
    const vora::clsBrowserMan& brs = j->grille->brs;
    for (int c = 0; c < kColonnes; ++c)
        j->titres.push_back(brs.DescEnteteCol(QVariant(c)).toStdString());
    for (int r = 0; r < rangees; ++r) {
        std::vector<std::string> ligne;
        for (int c = 0; c < kColonnes; ++c)
            ligne.push_back(brs.GetChampAff(r, QVariant(c)).toLatin1().toStdString());
        j->affiche.push_back(std::move(ligne));
    }

    // The same rows in an SQLite file for the command-line tool.
    j->base = env().chemin("donnees").toStdString() + std::to_string(rangees) + ".sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(j->base.c_str(), &db);
    std::string creer = "CREATE TABLE t(";
    std::string inserer = "INSERT INTO t VALUES(";
    for (int c = 0; c < kColonnes; ++c) {
        creer += (c ? "," : "") + std::string("c") + std::to_string(c) + (nombre(c) ? " REAL" : " TEXT");
        inserer += c ? ",?" : "?";
    }
    sqlite3_exec(db, (creer + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (inserer + ")").c_str(), -1, &st, nullptr);
    for (const std::vector<QString>& rangee : j->donnees.valeurs) {
        for (int c = 0; c < kColonnes; ++c) {
            if (nombre(c)) {
                sqlite3_bind_double(st, c + 1, rangee[size_t(c)].toDouble());
            } else {
                const QByteArray t = rangee[size_t(c)].toUtf8();
                sqlite3_bind_text(st, c + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return *j;
}

int64_t taille(const QString& chemin)
{
    return QFile(chemin).size();
}

void BM_ExporterGrille(benchmark::State& state)
{
    const int n = int(state.range(0));
    Jeu& j = jeu(n);
    vora::OptionsImpression options;
    for (int c = 0; c < kColonnes; ++c)
        options.ListeColonnesImp += QStringLiteral("~%1~").arg(c);
    options.RangeDeb = 1;
    options.RangeFin = n;
    vora::OptionsExport o;
    o.delimiteur = vora::DelimiteurExport(QStringLiteral("059"));
    const QString chemin = env().chemin("grille.txt");
    for (auto _ : state) {
        vora::FichierExport fichier(chemin);
        vora::SourceBrowserMan source(j.grille->brs, options, 1);
        bool fin = false;
        if (!vora::ExporterGrille(source, o, fichier, fin))
            state.SkipWithError("write failed");
        fichier.Fermer();
    }
    state.counters["octets"] = double(taille(chemin));
    state.counters["lignes"] = n;
}

void BM_Sqlite3Csv(benchmark::State& state)
{
    const int n = int(state.range(0));
    Jeu& j = jeu(n);
    const std::string sortie = env().chemin("sqlite3.csv").toStdString();
    const std::string commande = "sqlite3 -csv -header -separator ';' '" + j.base + "' '.output " + sortie +
                                 "' 'SELECT * FROM t' </dev/null";
    for (auto _ : state) {
        if (std::system(commande.c_str()) != 0)
            state.SkipWithError("sqlite3 failed");
    }
    state.counters["octets"] = double(taille(QString::fromStdString(sortie)));
    state.counters["lignes"] = n;
}

// The export's bytes from values held in memory: quoted texts, ";" after every field, CR LF.
void BM_BoucleC(benchmark::State& state)
{
    const int n = int(state.range(0));
    Jeu& j = jeu(n);
    const std::string chemin = env().chemin("boucle.txt").toStdString();
    std::vector<char> tampon(64 * 1024);
    for (auto _ : state) {
        std::FILE* f = std::fopen(chemin.c_str(), "wb");
        std::setvbuf(f, tampon.data(), _IOFBF, tampon.size());
        for (const std::string& t : j.titres) {
            std::fputc('"', f);
            std::fwrite(t.data(), 1, t.size(), f);
            std::fputs("\";", f);
        }
        std::fputs("\r\n", f);
        for (const std::vector<std::string>& rangee : j.affiche) {
            for (int c = 0; c < kColonnes; ++c) {
                const std::string& v = rangee[size_t(c)];
                if (!nombre(c))
                    std::fputc('"', f);
                std::fwrite(v.data(), 1, v.size(), f);
                std::fputs(nombre(c) ? ";" : "\";", f);
            }
            std::fputs("\r\n", f);
        }
        std::fclose(f);
    }
    state.counters["octets"] = double(taille(QString::fromStdString(chemin)));
    state.counters["lignes"] = n;
}

// Not an anchor: the export's own work, from the cells as the grid shows them held in memory.
class SourceMemoire : public vora::SourceExport {
public:
    explicit SourceMemoire(const Jeu& j) : jeu_(j) {}
    std::vector<vora::ColonneExport> Colonnes() override
    {
        std::vector<vora::ColonneExport> c;
        for (int16_t i = 0; i < kColonnes; ++i)
            c.push_back({i, vora::FormatColonneBrowserMan(nombre(i) ? vora::kColNombre : vora::kColTexte, 20, 2)});
        return c;
    }
    int16_t NbLignesTitres() override { return 1; }
    QString Titre(int16_t c) override { return titres_[size_t(c)]; }
    QStringList EntetesSup() override { return {}; }
    bool RangeeSuivante() override { return ++rangee_ < int32_t(cellules_.size()); }
    int16_t NbLignesRangee() override { return 1; }
    QString Valeur(int16_t c) override { return cellules_[size_t(rangee_)][size_t(c)]; }

    std::vector<QString> titres_;
    std::vector<std::vector<QString>> cellules_;

private:
    const Jeu& jeu_;
    int32_t rangee_ = -1;
};

void BM_ExporterMemoire(benchmark::State& state)
{
    const int n = int(state.range(0));
    Jeu& j = jeu(n);
    SourceMemoire modele(j);
    for (const std::string& t : j.titres)
        modele.titres_.push_back(QString::fromStdString(t));
    for (const std::vector<std::string>& r : j.affiche) {
        std::vector<QString> cellules;
        for (const std::string& v : r)
            cellules.push_back(QString::fromLatin1(v.data(), qsizetype(v.size())));
        modele.cellules_.push_back(std::move(cellules));
    }
    vora::OptionsExport o;
    o.delimiteur = vora::DelimiteurExport(QStringLiteral("059"));
    const QString chemin = env().chemin("memoire.txt");
    for (auto _ : state) {
        SourceMemoire source = modele;
        vora::FichierExport fichier(chemin);
        bool fin = false;
        vora::ExporterGrille(source, o, fichier, fin);
        fichier.Fermer();
    }
    state.counters["octets"] = double(taille(chemin));
    state.counters["lignes"] = n;
}

// Not an anchor: the grid's own read of the same cells (GetChampAff), the part of the export
// that the grid costs.
void BM_LireGrille(benchmark::State& state)
{
    const int n = int(state.range(0));
    Jeu& j = jeu(n);
    for (auto _ : state) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < kColonnes; ++c)
                benchmark::DoNotOptimize(j.grille->brs.GetChampAff(r, QVariant(c)));
    }
    state.counters["lignes"] = n;
}

} // namespace

BENCHMARK(BM_ExporterGrille)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3Csv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoucleC)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExporterMemoire)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireGrille)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
