// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/live_log.h"
#include "commands/runs.h"
#include "commands/speed_table.h"
#include "planner/context.h"
#include "planner/runs_tab.h"

#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAreaSeries;
class QChart;
class QChartView;
class QFontMetrics;
class QLabel;
class QListWidget;
class QPainter;
class QRect;
class QLineEdit;
class QPushButton;

namespace velkaro::planner {

// "Diagramm": speed over engine speed, one line per pitch of the table's
// inputs, an optional slip band, the measured runs as markers and the live
// session's points and runs.
class ChartTab final : public QWidget {
  public:
    ChartTab(const Context& context, QWidget* parent);

    QLineEdit* bandFrom;
    QLineEdit* bandTo;
    QLabel* bandHint; // why a band field is refused or unusual
    QChartView* chartView;
    QListWidget* legend; // one entry per named series, scrolling
    QPushButton* savePng;
    QPushButton* exportPdf;

    // Draws the chart anew; `table` is the table of `inputs`, if valid.
    void show(const TableInputs& inputs, const std::optional<SpeedTable>& table,
              const std::vector<RunMarker>& markers);
    // The live session's points, faded with their age, and its steady runs
    // as markers, over the lines.
    void showLive(const std::vector<LivePoint>& points, const std::vector<RunMarker>& runs);
    void redraw(); // with what show() got last
    // After a keystroke in a band field: the band's areas take their new
    // points in place when the chart has them already, else redraw().
    void bandChanged();

    void savePngClick();
    void exportPdfClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fillLegend();
    QString exportTitle() const;
    int exportLegendRows(const QFontMetrics& metrics, int width) const;
    void paintExport(QPainter& painter, const QRect& area) const;
    // Marks the band's fields; false when one of them is refused.
    bool bandFieldsUsable();
    // The tables at the band's two slips, if both fields hold one. A
    // keystroke changes one field, so the other's table is kept.
    std::optional<std::pair<const SpeedTable*, const SpeedTable*>> bandTables();
    // One area per pitch between the speeds at the band's two slips.
    std::vector<QAreaSeries*> addBand(QChart& chart, const SpeedTable& table);
    // The axes' ranges over every series' points, as createDefaultAxes()
    // and applyNiceNumbers() set them; an axis is only touched when its
    // range changes, since each change lays out every series again.
    void fitAxes(QChart& chart);
    void addMarkers(QChart& chart);
    void addLive(QChart& chart);

    Context context_;
    TableInputs inputs_;
    std::optional<SpeedTable> table_;
    std::vector<RunMarker> markers_;
    std::vector<LivePoint> livePoints_;
    std::vector<RunMarker> liveRuns_;
    bool stale_ = true;
    std::vector<QAreaSeries*> bands_; // of the chart shown, one per pitch
    struct BandTable {
        std::string slip;
        std::optional<SpeedTable> table;
    };
    std::array<BandTable, 2> bandCache_; // of inputs_, for the band's two slips
};

} // namespace velkaro::planner
