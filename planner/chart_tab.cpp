// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/chart_tab.h"

#include "calc/units.h"
#include "planner/field_marks.h"
#include "planner/table_tab.h"
#include "planner/texts.h"
#include "platform/exceptions.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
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
        // An engine speed that does not parse throws before append(), so its row is dropped and
        // the loop goes on. The list can thus be shorter than the table, and a point's index is
        // not its row.
        try {
            points.append(QPointF(StrToFloat(table.rpms[rpm], format), *cell.speed));
        } catch (const EConvertError&) {
        }
    }
    return points;
}

// The most pitches drawn as lines: a chart's cost grows with its lines (a
// thousand take a second to draw), and far fewer can be told apart.
constexpr std::size_t kChartPitches = 100;

// 250 pitches give 100, 12 give 12. The lines, the bands and the legend's note all take their
// count from here, which keeps bands_ and the lines matched by index.
std::size_t drawnPitches(const SpeedTable& table) {
    return std::min(table.pitches.size(), kChartPitches);
}

// Okabe and Ito's eight colours, told apart with the common colour
// blindnesses, times four line styles: 32 pitches each drawn differently.
const std::array<QColor, 8> kPalette = {
    QColor(0, 114, 178),  QColor(230, 159, 0), QColor(0, 158, 115), QColor(204, 121, 167),
    QColor(86, 180, 233), QColor(213, 94, 0),  QColor(0, 0, 0),     QColor(240, 228, 66)};
const std::array<Qt::PenStyle, 4> kLineStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                 Qt::DashDotLine};

// The colour changes with each pitch and the style after each eight: pitch 0 is the first colour
// solid, pitch 9 the second colour dashed, and pitch 32 looks like pitch 0 again.
QPen pitchPen(std::size_t pitch) {
    QPen pen(kPalette[pitch % kPalette.size()]);
    pen.setStyle(kLineStyles[(pitch / kPalette.size()) % kLineStyles.size()]);
    pen.setWidthF(2);
    return pen;
}

// A legend entry's sample: the line in its pen, or the marker's colour.
QPixmap legendSample(const QPen& pen, const QColor& marker) {
    // 36 by 14 is also the legend's icon size and the size paintExport() draws; a change here has
    // to be made in both.
    QPixmap sample(36, 14);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    // A default QColor is not valid, which is how fillLegend() asks for a line instead of a
    // marker.
    if (marker.isValid()) {
        painter.fillRect(13, 2, 10, 10, marker);
    } else {
        painter.setPen(pen);
        painter.drawLine(1, 7, 35, 7);
    }
    return sample;
}

// Where a run's mean goes in the chosen unit, divided as the speed command
// divides (unrounded). A speed in km/h never fails to convert: the divisors
// are above 1.
double inUnit(double kmh, SpeedUnit unit) {
    return speedInUnit(kmh, unit).value_or(kmh);
}

} // namespace

// The grid has the band's fields and hint in row 0, the chart over columns 0 to 4 with the legend
// in column 5, and the buttons below. The view starts with an empty chart, so chart() has
// something to return before the first redraw().
ChartTab::ChartTab(const Context& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QGridLayout(this);
    // Makes a caption in the given column and its edit in the next. The accessible name comes from
    // the first text, not from the caption, and bandFieldsUsable() names the field by it in its
    // messages.
    const auto field = [&](const char* label, const char* captionText, int column) {
        auto* caption = new QLabel(text(captionText), this);
        auto* edit = new QLineEdit(this);
        edit->setAccessibleName(text(label));
        caption->setBuddy(edit);
        layout->addWidget(caption, 0, column);
        layout->addWidget(edit, 0, column + 1);
        return edit;
    };
    bandFrom = field(t::kBandFrom, t::kBandFromCaption, 0);
    bandTo = field(t::kBandTo, t::kBandToCaption, 2);
    for (QLineEdit* edit : {bandFrom, bandTo}) {
        setFieldHint(edit, text(t::kSlipHint));
    }
    bandHint = new QLabel(this);
    bandHint->setAccessibleName(text(t::kHint));
    layout->addWidget(bandHint, 0, 4);
    layout->setColumnStretch(4, 1);
    chartView = new QChartView(new QChart, this);
    chartView->setAccessibleName(text(t::kChart));
    chartView->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(chartView, 1, 0, 1, 5);
    // A legend of its own, beside the chart: it scrolls where the chart's
    // own would cut off entries without a word.
    legend = new QListWidget(this);
    legend->setAccessibleName(text(t::kLegend));
    legend->setSelectionMode(QAbstractItemView::NoSelection);
    legend->setFocusPolicy(Qt::NoFocus);
    legend->setIconSize(QSize(36, 14));
    legend->setMaximumWidth(legend->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16 + 60);
    layout->addWidget(legend, 1, 5);
    layout->setRowStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    savePng = new QPushButton(text(t::kSavePng), this);
    exportPdf = new QPushButton(text(t::kExportPdf), this);
    for (QPushButton* button : {savePng, exportPdf}) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons, 2, 0, 1, 6);
    for (QLineEdit* edit : {bandFrom, bandTo}) {
        onSignal(context_, edit, &QLineEdit::textChanged, [this] { bandChanged(); });
    }
    onSignal(context_, savePng, &QPushButton::clicked, [this] { savePngClick(); });
    onSignal(context_, exportPdf, &QPushButton::clicked, [this] { exportPdfClick(); });
}

// Keeps the live data apart from the table's, so either can be renewed alone. The band's cache
// stays, as live points do not enter its tables.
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
    // The cache is keyed by the slip text alone, so tables computed from the former pitches, gear
    // ratio or unit would be taken for current ones if they stayed.
    bandCache_ = {};
    // A chart nobody sees is drawn when its tab is opened, which keeps
    // typing in the table's fields quick.
    if (isVisible()) {
        redraw();
    } else {
        stale_ = true;
    }
}

// Catches up on what changed while the tab was hidden: show(), showLive() and bandChanged() then
// only set stale_. An unchanged chart is not built again.
void ChartTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        guarded(context_.dialogs, [this] { redraw(); });
    }
}

// Builds a whole new chart from the stored inputs, in drawing order: bands, lines, measured runs,
// live points. The axes come after the series, and the finished chart then replaces the old one in
// the view.
void ChartTab::redraw() {
    stale_ = false;
    auto* chart = new QChart;
    chart->legend()->setVisible(false);
    const auto hoverText = [this](QXYSeries* series) {
        Dialogs* dialogs = &context_.dialogs;
        const QString unit = unitName(inputs_.unit);
        const NumberFormat format = context_.format;
        // The series is the connection's context, so the handler goes when its chart is deleted.
        // Unit and number format are copied, so the tooltip speaks of the chart as it was drawn,
        // even if inputs_ has moved on.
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
    const bool bandUsable = bandFieldsUsable();
    std::vector<QAreaSeries*> bands;
    if (table_) {
        // The bands first, so the lines are drawn over them.
        bands = bandUsable ? addBand(*chart, *table_) : std::vector<QAreaSeries*>{};
        for (std::size_t pitch = 0; pitch < drawnPitches(*table_); ++pitch) {
            auto* line = new QLineSeries;
            line->setName(text(t::kInches).arg(fromUtf8(table_->pitches[pitch])));
            line->replace(columnPoints(*table_, pitch, context_.format));
            line->setPen(pitchPen(pitch));
            chart->addSeries(line);
            hoverText(line);
            // addBand() gives either one band for each drawn pitch or none at all, so the test by
            // index covers both. The fill is the line's own colour, thinned to an alpha of 60 to
            // leave overlapping bands visible.
            if (pitch < bands.size()) {
                QColor fill = pitchPen(pitch).color();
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
    // Default axes are worked out from the series already in the chart and attached to them, so
    // this has to follow the last addSeries(). A chart without series gets no axes here, hence the
    // checks for empty lists below.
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
        // Only the speed axis is widened to round ends; the engine speed axis keeps the exact
        // range of the points. fitAxes() treats the two the same way.
        axis->applyNiceNumbers();
    }
    // setChart() hands the old chart back to the caller, so it is deleted here, together with its
    // series. bands_ is replaced before that and does not keep pointers to the deleted areas.
    QChart* old = chartView->chart();
    chartView->setChart(chart);
    bands_ = std::move(bands);
    delete old;
    fillLegend();
}

// Reads the entries from the chart now in the view, so redraw() calls it after setChart(). The
// bands have no name and are passed over, which leaves the lines and the point series in drawing
// order.
void ChartTab::fillLegend() {
    legend->clear();
    for (QAbstractSeries* series : chartView->chart()->series()) {
        if (series->name().isEmpty()) {
            continue;
        }
        QPen pen;
        QColor marker;
        if (auto* scatter = qobject_cast<QScatterSeries*>(series)) {
            marker = scatter->color();
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            pen = line->pen();
        }
        legend->addItem(new QListWidgetItem(QIcon(legendSample(pen, marker)), series->name()));
    }
    // With 250 pitches the last entry says that 100 of 250 are drawn. It counts as an entry like
    // the others, so the exported picture carries the note too.
    if (table_ && drawnPitches(*table_) < table_->pitches.size()) {
        legend->addItem(
            text(t::kChartPitchesCut).arg(drawnPitches(*table_)).arg(table_->pitches.size()));
    }
}

// One arg() call with all the texts replaces the placeholders in a single pass, so a "%2" typed
// into an input stays as typed instead of being filled by the next value.
QString ChartTab::exportTitle() const {
    return text(t::kChartTitle)
        .arg(fromUtf8(inputs_.pitches), fromUtf8(inputs_.gearRatio), fromUtf8(inputs_.slip),
             inputs_.cupped ? text(t::kWithCup) : text(t::kNoCup), unitName(inputs_.unit),
             QDate::currentDate().toString(Qt::ISODate));
}

// The exported picture: the title line naming the inputs and the date, the
// chart, and under it the legend, wrapped in as many rows as it needs.
namespace {

// The 44 leave room for the 36 of the sample, a gap before the text at 42 and 2 at the end; the
// text gets the width of twelve zeros. Row count and painting both use this width.
int legendEntryWidth(const QFontMetrics& metrics) {
    return 44 + metrics.horizontalAdvance(QStringLiteral("0")) * 12;
}

} // namespace

// Divides rounding up: 7 entries at 3 a row give (7 + 2) / 3 = 3 rows, and no entries give 0. An
// area narrower than one entry still counts as one a row, which avoids dividing by zero.
int ChartTab::exportLegendRows(const QFontMetrics& metrics, int width) const {
    const int perRow = std::max(1, width / legendEntryWidth(metrics));
    return (legend->count() + perRow - 1) / perRow;
}

void ChartTab::paintExport(QPainter& painter, const QRect& area) const {
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    const int entryWidth = legendEntryWidth(painter.fontMetrics());
    const int perRow = std::max(1, area.width() / entryWidth);
    const int rows = exportLegendRows(painter.fontMetrics(), area.width());
    painter.drawText(QRect(area.left(), area.top(), area.width(), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, exportTitle());
    // The chart gets what the title line and the legend's rows leave, and at least one line's
    // height, so that many rows in a low area cannot make its rectangle negative.
    const QRect chartArea(area.left(), area.top() + lineHeight, area.width(),
                          std::max(lineHeight, area.height() - lineHeight * (1 + rows)));
    // Draws the view as it stands on the screen, scaled into the area with its proportions kept,
    // so the tab's shape also shapes the exported chart.
    chartView->render(&painter, chartArea);
    for (int i = 0; i < legend->count(); ++i) {
        // With 3 a row, entry 4 goes to column 1 of the second row: 4 % 3 and 4 / 3.
        const QPoint corner(area.left() + (i % perRow) * entryWidth,
                            chartArea.bottom() + (i / perRow) * lineHeight);
        const QListWidgetItem* entry = legend->item(i);
        painter.drawPixmap(corner + QPoint(0, (lineHeight - 14) / 2), entry->icon().pixmap(36, 14));
        painter.drawText(QRect(corner + QPoint(42, 0), QSize(entryWidth - 44, lineHeight)),
                         Qt::AlignLeft | Qt::AlignVCenter, entry->text());
    }
}

// The band's fields follow the one input rule: a faulty one draws no band.
bool ChartTab::bandFieldsUsable() {
    // Marks both fields and picks the one reason shown beside them. It is called on each redraw
    // and each edit, and the marks change even when the bands do not.
    QString reason;
    FieldMark shown = FieldMark::none;
    for (QLineEdit* edit : {bandFrom, bandTo}) {
        const std::string typed = toUtf8(edit->text().trimmed());
        FieldMark mark = FieldMark::none;
        QString why;
        if (typed.empty()) {
            // An empty band is no band.
        } else if (const auto fault = fieldFault(typed, Quantity::slip, context_.format)) {
            mark = FieldMark::fault;
            why = text(*fault == FieldFault::noNumber ? t::kNoNumber : t::kBelowHundred)
                      .arg(withoutMnemonic(edit->accessibleName()));
        } else if (implausibleSlip(typed, context_.format)) {
            mark = FieldMark::warning;
            why = text(t::kSlipImplausible).arg(withoutMnemonic(edit->accessibleName()));
        }
        markField(edit, mark, why);
        // A fault, once found, keeps its place, while a warning gives way to what follows. A
        // warning in the first field and a fault in the second show the fault; two faults show the
        // first.
        if (shown != FieldMark::fault && mark != FieldMark::none) {
            shown = mark;
            reason = why;
        }
    }
    showReason(bandHint, reason, shown);
    // A warning still lets the band be drawn; only a fault holds it back. Two empty fields are
    // usable as well, and bandTables() then gives nothing.
    return shown != FieldMark::fault;
}

// Gives the tables for the two slips, the "from" end first, computed from inputs_ with only the
// slip exchanged. The pointers lead into bandCache_, so they hold only until the cache is next
// changed; callers use them at once.
std::optional<std::pair<const SpeedTable*, const SpeedTable*>> ChartTab::bandTables() {
    if (bandFrom->text().trimmed().isEmpty() || bandTo->text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::array<std::string, 2> slips = {toUtf8(bandFrom->text()), toUtf8(bandTo->text())};
    for (std::size_t i = 0; i < slips.size(); ++i) {
        BandTable& kept = bandCache_[i];
        // Each end is kept for itself: typing in one field computes one table and reuses the
        // other. An entry without a table is computed again even for the same slip.
        if (kept.table && kept.slip == slips[i]) {
            continue;
        }
        TableInputs inputs = inputs_;
        inputs.slip = slips[i];
        auto table = computeTable(inputs, context_.format);
        kept.slip = slips[i];
        // Emptied before the result is looked at, so a failed computation leaves no table of the
        // former slip under the new one.
        kept.table.reset();
        if (auto* computed = std::get_if<SpeedTable>(&table)) {
            kept.table = std::move(*computed);
        }
    }
    if (!bandCache_[0].table || !bandCache_[1].table) {
        return std::nullopt;
    }
    return std::pair{&*bandCache_[0].table, &*bandCache_[1].table};
}

// Adds an area for each drawn pitch, or none when either slip gives no table. Index n has to be
// the same pitch in the shown table and in both band tables, which holds as long as show() is
// given a table computed from its inputs.
std::vector<QAreaSeries*> ChartTab::addBand(QChart& chart, const SpeedTable& table) {
    std::vector<QAreaSeries*> bands;
    const auto tables = bandTables();
    if (!tables) {
        return bands;
    }
    for (std::size_t pitch = 0; pitch < drawnPitches(table); ++pitch) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        upper->replace(columnPoints(*tables->first, pitch, context_.format));
        lower->replace(columnPoints(*tables->second, pitch, context_.format));
        auto* band = new QAreaSeries(upper, lower);
        // As children of the area, both edges are deleted with it when redraw() drops the old
        // chart.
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

void ChartTab::bandChanged() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    // Only the areas' points change: the lines, the markers, the legend and
    // the chart itself stay, which keeps a keystroke quick with many pitches.
    if (stale_ || !table_ || bands_.size() != drawnPitches(*table_) || !bandFieldsUsable()) {
        redraw();
        return;
    }
    // Nothing here means that a field was emptied or a slip gave no table; the areas still in the
    // chart then have to go, which redraw() does.
    const auto tables = bandTables();
    if (!tables) {
        redraw();
        return;
    }
    // An edge is laid out again only when its points move: a keystroke
    // moves one of the two.
    const auto move = [](QLineSeries* edge, const QList<QPointF>& points) {
        if (edge->points() != points) {
            edge->replace(points);
        }
    };
    for (std::size_t pitch = 0; pitch < bands_.size(); ++pitch) {
        move(bands_[pitch]->upperSeries(), columnPoints(*tables->first, pitch, context_.format));
        move(bands_[pitch]->lowerSeries(), columnPoints(*tables->second, pitch, context_.format));
    }
    // The axes do not follow moved points by themselves; without this a band widened beyond the
    // old range would be cut off.
    fitAxes(*chartView->chart());
}

// Finds the range of the points in the chart, edges of the bands included, and sets it as redraw()
// would through default axes. With no axes or no points it leaves the chart alone.
void ChartTab::fitAxes(QChart& chart) {
    const auto horizontal = chart.axes(Qt::Horizontal);
    const auto vertical = chart.axes(Qt::Vertical);
    auto* x = horizontal.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(horizontal.front());
    auto* y = vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(vertical.front());
    if (!x || !y) {
        return;
    }
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    const auto take = [&](const QXYSeries* series) {
        for (const QPointF& point : series->points()) {
            // The first point sets all four limits. Starting from the zeros instead would pull
            // engine speeds of 3000 to 6000 down to a range that begins at 0.
            if (!any) {
                minX = maxX = point.x();
                minY = maxY = point.y();
                any = true;
            }
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
    };
    for (QAbstractSeries* series : chart.series()) {
        // An area is no QXYSeries and has no points of its own, so its edges are read instead; the
        // lower one may be absent.
        if (auto* area = qobject_cast<QAreaSeries*>(series)) {
            take(area->upperSeries());
            if (area->lowerSeries()) {
                take(area->lowerSeries());
            }
        } else if (auto* xy = qobject_cast<QXYSeries*>(series)) {
            take(xy);
        }
    }
    if (!any) {
        return;
    }
    if (x->min() != minX || x->max() != maxX) {
        x->setRange(minX, maxX);
    }
    // The nice range worked out on a fresh axis of no chart, as
    // createDefaultAxes() makes it, where a change costs nothing.
    QValueAxis nice;
    nice.setRange(minY, maxY);
    nice.applyNiceNumbers();
    // Setting a range lays the chart out again, so it is done only when something differs. The
    // tick count belongs to the rounded range and is compared and set with it.
    if (y->min() != nice.min() || y->max() != nice.max() || y->tickCount() != nice.tickCount()) {
        y->setTickCount(nice.tickCount());
        y->setRange(nice.min(), nice.max());
    }
}

void ChartTab::addMarkers(QChart& chart) {
    // An empty series would still have a name, and fillLegend() would list measured runs that are
    // not there.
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

// Comes last in redraw(), so live points and runs lie over the lines and the measured runs. Each
// of the two series is added only when it has points, for the legend's sake.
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
            // The alpha falls in a straight line with age in seconds: 255 at 0, 147 at 60 and 40
            // at 120. The clamp holds older points at 40 instead of letting them vanish.
            shade.setAlpha(std::clamp(static_cast<int>(255 - age * 215 / 120), 40, 255));
            // Configurations are keyed by point index. Before append() the count is the index the
            // new point will get, so this has to stay ahead of it.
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
    if (const auto name = askSaveName(context_, t::kPngFilter, "png")) {
        const int lineHeight = fontMetrics().height() * 3 / 2;
        // 16 is what the margins of 8 on either side take below, so the rows are counted for the
        // width that paintExport() gets, and the picture is made taller by the title line and
        // those rows.
        const int rows = exportLegendRows(fontMetrics(), chartView->width() - 16);
        QImage picture(chartView->width(), chartView->height() + lineHeight * (1 + rows),
                       QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The block ends the painter before the picture is encoded.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            paintExport(painter, picture.rect().adjusted(8, 4, -8, -4));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        saveFileBytes(*name, png);
    }
}

void ChartTab::exportPdfClick() {
    const auto name = askSaveName(context_, t::kPdfFilter, "pdf");
    if (!name) {
        return;
    }
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The document is completed only when painting ends. Leaving the block destroys the
        // painter first and then the writer, so the buffer holds the whole PDF before it is saved.
        QPdfWriter writer(&buffer);
        // Set before the painter starts, as the first page begins with it and takes the layout it
        // finds.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        writer.setTitle(exportTitle());
        writer.setCreator(text(t::kTitle));
        QPainter painter(&writer);
        paintExport(painter, painter.viewport());
    }
    saveFileBytes(*name, pdf);
}

} // namespace velkaro::planner
