// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/chart_tab.h"

#include "planner/table_tab.h"
#include "planner/texts.h"
#include "platform/exceptions.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <chrono>

namespace velkaro::planner {

namespace {

// The points of one pitch's column: engine speed against the shown speed;
// refused cells and engine speeds that are no number are left out.
QList<QPointF> columnPoints(const SpeedTable& table, std::size_t pitch,
                            const NumberFormat& format) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(table.rpms.size()));
    for (std::size_t rpm = 0; rpm < table.rpms.size(); ++rpm) {
        const PlannerCell& cell = table.at(rpm, pitch);
        if (!cell.speed) {
            continue;
        }
        try {
            points.append(QPointF(StrToFloat(table.rpms[rpm], format), *cell.speed));
        } catch (const EConvertError&) {
        }
    }
    return points;
}

// Where a run's mean goes in the chosen unit. Only the marker's place: the
// shown texts are the core's.
double inUnit(double kmh, SpeedUnit unit) {
    switch (unit) {
    case SpeedUnit::mph:
        return kmh / 1.609;
    case SpeedUnit::knots:
        return kmh / 1.852;
    case SpeedUnit::kmh:
        break;
    }
    return kmh;
}

} // namespace

ChartTab::ChartTab(const Context& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QGridLayout(this);
    const auto field = [&](const char* label, int column) {
        auto* caption = new QLabel(text(label), this);
        auto* edit = new QLineEdit(this);
        edit->setAccessibleName(text(label));
        caption->setBuddy(edit);
        layout->addWidget(caption, 0, column);
        layout->addWidget(edit, 0, column + 1);
        return edit;
    };
    bandFrom = field(t::kBandFrom, 0);
    bandTo = field(t::kBandTo, 2);
    layout->setColumnStretch(4, 1);
    chartView = new QChartView(new QChart, this);
    chartView->setAccessibleName(text(t::kChart));
    chartView->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(chartView, 1, 0, 1, 5);
    layout->setRowStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    savePng = new QPushButton(text(t::kSavePng), this);
    exportPdf = new QPushButton(text(t::kExportPdf), this);
    for (QPushButton* button : {savePng, exportPdf}) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons, 2, 0, 1, 5);
    for (QLineEdit* edit : {bandFrom, bandTo}) {
        onSignal(context_, edit, &QLineEdit::textChanged, [this] { redraw(); });
    }
    onSignal(context_, savePng, &QPushButton::clicked, [this] { savePngClick(); });
    onSignal(context_, exportPdf, &QPushButton::clicked, [this] { exportPdfClick(); });
}

void ChartTab::showLive(const std::vector<LivePoint>& points, const std::vector<RunMarker>& runs) {
    livePoints_ = points;
    liveRuns_ = runs;
    if (isVisible()) {
        redraw();
    } else {
        stale_ = true;
    }
}

void ChartTab::show(const TableInputs& inputs, const std::optional<SpeedTable>& table,
                    const std::vector<RunMarker>& markers) {
    inputs_ = inputs;
    table_ = table;
    markers_ = markers;
    // A chart nobody sees is drawn when its tab is opened, which keeps
    // typing in the table's fields quick.
    if (isVisible()) {
        redraw();
    } else {
        stale_ = true;
    }
}

void ChartTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        guarded(context_.dialogs, [this] { redraw(); });
    }
}

void ChartTab::redraw() {
    stale_ = false;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    const auto hoverText = [this](QXYSeries* series) {
        Dialogs* dialogs = &context_.dialogs;
        const QString unit = unitName(inputs_.unit);
        const NumberFormat format = context_.format;
        QObject::connect(series, &QXYSeries::hovered, series,
                         [dialogs, unit, format](const QPointF& point, bool entered) {
                             guarded(*dialogs, [&] {
                                 if (entered) {
                                     QToolTip::showText(
                                         QCursor::pos(),
                                         text(t::kHoverPoint)
                                             .arg(QString::number(point.x(), 'f', 0))
                                             .arg(fromUtf8(FloatToStr(point.y(), format)), unit));
                                 } else {
                                     QToolTip::hideText();
                                 }
                             });
                         });
    };
    if (table_) {
        // The bands first, so the lines are drawn over them.
        const std::vector<QAreaSeries*> bands = addBand(*chart, *table_);
        for (std::size_t pitch = 0; pitch < table_->pitches.size(); ++pitch) {
            auto* line = new QLineSeries;
            line->setName(text(t::kInches).arg(fromUtf8(table_->pitches[pitch])));
            line->replace(columnPoints(*table_, pitch, context_.format));
            chart->addSeries(line);
            hoverText(line);
            if (pitch < bands.size()) {
                QColor fill = line->color();
                fill.setAlpha(60);
                bands[pitch]->setBrush(fill);
            }
        }
    }
    addMarkers(*chart);
    addLive(*chart);
    for (QAbstractSeries* series : chart->series()) {
        if (auto* xy = qobject_cast<QScatterSeries*>(series)) {
            hoverText(xy);
        }
    }
    chart->createDefaultAxes();
    const auto horizontal = chart->axes(Qt::Horizontal);
    const auto vertical = chart->axes(Qt::Vertical);
    // Whole numbers on the axes: Qt's labels know no decimal comma.
    if (auto* axis =
            horizontal.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(horizontal.front())) {
        axis->setTitleText(text(t::kRpmAxis));
        axis->setLabelFormat(QStringLiteral("%.0f"));
    }
    if (auto* axis = vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(vertical.front())) {
        axis->setTitleText(text(t::kSpeedAxis).arg(unitName(inputs_.unit)));
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->applyNiceNumbers();
    }
    QChart* old = chartView->chart();
    chartView->setChart(chart);
    delete old;
}

std::vector<QAreaSeries*> ChartTab::addBand(QChart& chart, const SpeedTable& table) {
    std::vector<QAreaSeries*> bands;
    if (bandFrom->text().isEmpty() || bandTo->text().isEmpty()) {
        return bands;
    }
    TableInputs low = inputs_, high = inputs_;
    low.slip = toUtf8(bandFrom->text());
    high.slip = toUtf8(bandTo->text());
    const auto lowTable = computeTable(low, context_.format);
    const auto highTable = computeTable(high, context_.format);
    if (!std::holds_alternative<SpeedTable>(lowTable) ||
        !std::holds_alternative<SpeedTable>(highTable)) {
        return bands;
    }
    for (std::size_t pitch = 0; pitch < table.pitches.size(); ++pitch) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        upper->replace(columnPoints(std::get<SpeedTable>(lowTable), pitch, context_.format));
        lower->replace(columnPoints(std::get<SpeedTable>(highTable), pitch, context_.format));
        auto* band = new QAreaSeries(upper, lower);
        upper->setParent(band);
        lower->setParent(band);
        band->setPen(Qt::NoPen);
        chart.addSeries(band);
        const auto markers = chart.legend()->markers(band);
        for (auto* marker : markers) {
            marker->setVisible(false);
        }
        bands.push_back(band);
    }
    return bands;
}

void ChartTab::addMarkers(QChart& chart) {
    if (markers_.empty()) {
        return;
    }
    auto* runs = new QScatterSeries;
    runs->setName(text(t::kMeasured));
    runs->setMarkerSize(11);
    runs->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    runs->setColor(Qt::black);
    for (const RunMarker& marker : markers_) {
        runs->append(marker.engineRpm, inUnit(marker.meanKmh, inputs_.unit));
    }
    chart.addSeries(runs);
}

void ChartTab::addLive(QChart& chart) {
    if (!livePoints_.empty()) {
        auto* points = new QScatterSeries;
        points->setName(text(t::kLivePoints));
        points->setMarkerSize(7);
        points->setBorderColor(Qt::transparent);
        const QColor colour(150, 0, 120);
        points->setColor(colour);
        QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> faded;
        for (const LivePoint& point : livePoints_) {
            // Fully drawn when new, a faint trace at two minutes.
            const double age = std::chrono::duration<double>(point.age).count();
            QColor shade = colour;
            shade.setAlpha(std::clamp(static_cast<int>(255 - age * 215 / 120), 40, 255));
            faded[static_cast<int>(points->count())] = {
                {QXYSeries::PointConfiguration::Color, shade}};
            points->append(point.rpm, inUnit(point.speedKmh, inputs_.unit));
        }
        points->setPointsConfiguration(faded);
        chart.addSeries(points);
    }
    if (!liveRuns_.empty()) {
        auto* runs = new QScatterSeries;
        runs->setName(text(t::kLiveRuns));
        runs->setMarkerSize(15);
        runs->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        runs->setColor(QColor(230, 120, 0));
        runs->setBorderColor(Qt::black);
        for (const RunMarker& run : liveRuns_) {
            runs->append(run.engineRpm, inUnit(run.meanKmh, inputs_.unit));
        }
        chart.addSeries(runs);
    }
}

void ChartTab::savePngClick() {
    const auto name =
        context_.dialogs.fileName({FileDialogRequest::Kind::Save, text(t::kPngFilter)});
    if (name && !chartView->grab().save(*name, "PNG")) {
        throw Exception(toUtf8(text(t::kCannotCreate).arg(*name)));
    }
}

void ChartTab::exportPdfClick() {
    const auto name =
        context_.dialogs.fileName({FileDialogRequest::Kind::Save, text(t::kPdfFilter)});
    if (!name) {
        return;
    }
    {
        QFile probe(*name);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw Exception(toUtf8(text(t::kCannotCreate).arg(*name)));
        }
    }
    QPdfWriter writer(*name);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    QPainter painter(&writer);
    chartView->render(&painter);
}

} // namespace velkaro::planner
