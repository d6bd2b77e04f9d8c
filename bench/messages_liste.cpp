// The message list: n lines spread over three views, each with a substitution field (ten
// groups), a text and a number, sorted on the text; then ShowForm, which measures every cell
// for the widths, and a look at each view before leaving. The cost per line should stay flat
// from 1 k to 100 k lines. Anchor in the same run: Qt's own model and view doing the same
// work (the rows appended to a QStandardItemModel, sorted through a QSortFilterProxyModel,
// the columns sized to their contents on a shown QTableView).
#include "messages/frmMessages.h"
#include "runtime/buttons.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/msgbox.h"

#include "applihorsecran.h"

#include <QApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QChar kNul(0);

// The log file goes to a temporary folder of the bench's own: its removal lists the folder,
// which would make the cost depend on how full the machine's temporary folder is.
QApplication& appli()
{
    static QTemporaryDir temp;
    static const bool fixe = qputenv("TMPDIR", temp.path().toUtf8());
    (void)fixe;
    return bench::appliHorsEcran("bench_messages_liste");
}

QString texte(int32_t i)
{
    return QStringLiteral("Message %1 du calcul").arg((i * 7919) % 100003);
}

void BM_ListeMessages(benchmark::State& state)
{
    appli();
    rt::ScriptedMsgBox boites;
    const auto n = static_cast<int32_t>(state.range(0));
    // Inside the modal display: each view looked at, then the one button.
    const rt::FormShownHook avant = rt::setFormShownHook([](rt::Form& form) {
        auto& f = static_cast<vora::frmMessages&>(form);
        for (int16_t k = 0; k < f.cboVue->listCount(); ++k)
            f.cboVue->setListIndex(k);
        f.cmdFermer[0]->onClick();
    });
    for (auto _ : state) {
        vora::frmMessages& f = vora::frmMessages::instance();
        f.LoadForm(40, QStringLiteral("Un") + kNul + QStringLiteral("Deux") + kNul + QStringLiteral("Trois") + kNul,
                   QStringLiteral("Organisme"));
        for (int16_t v = 0; v < 3; ++v) {
            f.setVueCourante(v);
            f.AjouterCol(QStringLiteral("CIE"), 4, QStringLiteral("Cie"), 1, QString(), true);
            f.AjouterCol(QStringLiteral("NO"), 8, QStringLiteral("No"), 2);
            f.AjouterTri(QStringLiteral("MESSAGE"));
        }
        for (int32_t i = 0; i < n; ++i) {
            f.setVueCourante(static_cast<int16_t>(i % 3));
            f.InitChamp(QStringLiteral("CIE"), QStringLiteral("C%1").arg(i % 10));
            f.InitChamp(QStringLiteral("NO"), QString::number(i));
            f.InitChamp(QStringLiteral("MESSAGE"), texte(i));
            f.AjouterLigne();
        }
        benchmark::DoNotOptimize(f.ShowForm(QStringLiteral("Messages"), true, false, QStringLiteral("Ok") + kNul,
                                            QStringLiteral("Ok")));
        f.UnloadForm();
    }
    rt::setFormShownHook(avant);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ModeleQt(benchmark::State& state)
{
    appli();
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        QStandardItemModel modeles[3];
        QSortFilterProxyModel tris[3];
        for (auto& m : modeles)
            m.setColumnCount(3);
        for (int32_t i = 0; i < n; ++i) {
            modeles[i % 3].appendRow({new QStandardItem(QStringLiteral("C%1").arg(i % 10)),
                                      new QStandardItem(QString::number(i)), new QStandardItem(texte(i))});
        }
        for (int v = 0; v < 3; ++v) {
            tris[v].setSourceModel(&modeles[v]);
            tris[v].sort(2);
            QTableView vue;
            vue.setModel(&tris[v]);
            vue.show();
            vue.horizontalHeader()->setResizeContentsPrecision(-1);
            vue.resizeColumnsToContents();
            QApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_ListeMessages)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeleQt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
