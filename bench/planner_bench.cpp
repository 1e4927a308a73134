// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/speed_table.h"
#include "planner/chart_tab.h"
#include "planner/planner_window.h"
#include "planner/table_tab.h"
#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QChartView>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

using namespace velkaro;

// No dialog is ever asked for here.
class NoDialogs final : public Dialogs {
  public:
    void warning(const QString&) override {}
    void errorBox(const QString&) override {}
    std::optional<QString> fileName(const FileDialogRequest&) override { return std::nullopt; }
    bool question(const QString&) override { return false; }
    void openWebAddress(const QUrl&) override {}
};

// One input change on a 50 x 61 grid (3,050 cells): the table recomputes,
// the chart follows, and the tab with the table is painted.
void TableInputChange(benchmark::State& state) {
    NoDialogs dialogs;
    planner::PlannerWindow window(dialogs, NumberFormat{'.'});
    window.resize(1000, 700);
    window.show();
    auto* tab = window.tableTab;
    tab->pitches->setText(QStringLiteral("10:34.5:0.5")); // 50 pitches
    tab->rpmFrom->setText(QStringLiteral("3000"));
    tab->rpmTo->setText(QStringLiteral("6000"));
    tab->rpmStep->setText(QStringLiteral("50")); // 61 engine speeds
    if (tab->speeds->model()->rowCount() * tab->speeds->model()->columnCount() != 3050) {
        state.SkipWithError("the grid is not 50 x 61");
        return;
    }
    bool odd = false;
    for (auto _ : state) {
        tab->slip->setText(odd ? QStringLiteral("10") : QStringLiteral("12"));
        odd = !odd;
        benchmark::DoNotOptimize(tab->grab());
    }
}
BENCHMARK(TableInputChange)->Unit(benchmark::kMillisecond);

// The table's cells alone, without painting.
void TableCompute(benchmark::State& state) {
    TableInputs inputs{"10:34.5:0.5", "3000", "6000", "50", "2", "10"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(computeTable(inputs, NumberFormat{'.'}));
    }
}
BENCHMARK(TableCompute)->Unit(benchmark::kMillisecond);

// The chart with 20 lines of 100 points painted again.
void ChartRepaint(benchmark::State& state) {
    NoDialogs dialogs;
    planner::PlannerWindow window(dialogs, NumberFormat{'.'});
    window.resize(1000, 700);
    window.show();
    auto* tab = window.tableTab;
    tab->pitches->setText(QStringLiteral("12:31:1")); // 20 lines
    tab->rpmFrom->setText(QStringLiteral("1000"));
    tab->rpmTo->setText(QStringLiteral("5950"));
    tab->rpmStep->setText(QStringLiteral("50")); // 100 points each
    window.tabs->setCurrentWidget(window.chartTab);
    QChartView* chart = window.chartTab->chartView;
    for (auto _ : state) {
        chart->viewport()->update();
        benchmark::DoNotOptimize(chart->grab());
    }
}
BENCHMARK(ChartRepaint)->Unit(benchmark::kMillisecond);

// One keystroke in a slip band field with 100 pitches of 61 points: the
// band's two tables, the 100 lines and 100 areas rebuilt, the legend filled
// and the chart painted.
void BandKeystroke(benchmark::State& state) {
    NoDialogs dialogs;
    planner::PlannerWindow window(dialogs, NumberFormat{'.'});
    window.resize(1000, 700);
    window.show();
    auto* tab = window.tableTab;
    tab->pitches->setText(QStringLiteral("10:59.5:0.5")); // 100 pitches
    tab->rpmFrom->setText(QStringLiteral("3000"));
    tab->rpmTo->setText(QStringLiteral("6000"));
    tab->rpmStep->setText(QStringLiteral("50")); // 61 engine speeds
    window.tabs->setCurrentWidget(window.chartTab);
    auto* chart = window.chartTab.get();
    chart->bandFrom->setText(QStringLiteral("5"));
    chart->bandTo->setText(QStringLiteral("15"));
    if (chart->legend->count() != 100) {
        state.SkipWithError("the chart has not 100 lines");
        return;
    }
    bool odd = false;
    for (auto _ : state) {
        chart->bandTo->setText(odd ? QStringLiteral("15") : QStringLiteral("16"));
        odd = !odd;
        benchmark::DoNotOptimize(chart->chartView->grab());
    }
}
BENCHMARK(BandKeystroke)->Unit(benchmark::kMillisecond);
// Fixed counts, for counting instructions per keystroke from outside:
// perf stat -e instructions:u on 21 keystrokes less that on 1.
BENCHMARK(BandKeystroke)->Iterations(1);
BENCHMARK(BandKeystroke)->Iterations(21);

// One keystroke at the cell limit (10,000 cells), the table's tab shown:
// 100 x 100, 10,000 pitches in one row, and 10,000 engine speeds in one column.
void CellLimitKeystroke(benchmark::State& state) {
    NoDialogs dialogs;
    planner::PlannerWindow window(dialogs, NumberFormat{'.'});
    window.resize(1000, 700);
    window.show();
    auto* tab = window.tableTab;
    const auto pitches = state.range(0);
    const auto rpms = 10000 / pitches;
    tab->pitches->setText(QStringLiteral("1:%1:1").arg(pitches));
    tab->rpmFrom->setText(QStringLiteral("1000"));
    tab->rpmTo->setText(QString::number(1000 + rpms - 1));
    tab->rpmStep->setText(QStringLiteral("1"));
    if (state.range(1) != 0) {
        window.tabs->setCurrentWidget(window.chartTab);
    }
    QApplication::processEvents();
    bool odd = false;
    for (auto _ : state) {
        tab->slip->setText(odd ? QStringLiteral("10") : QStringLiteral("12"));
        odd = !odd;
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(CellLimitKeystroke)
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({1, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
