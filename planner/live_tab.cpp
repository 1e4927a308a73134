// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/live_tab.h"

#include "commands/field_rule.h"

#include "planner/texts.h"
#if VELKARO_LIVE_NETWORK
#include "live/net/discovery.h"
#endif
#include "platform/exceptions.h"
#if VELKARO_LIVE_NETWORK
#include "live/net/live_run.h"
#endif

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace velkaro::planner {

namespace {

// Stands wherever there is no value: in a fresh value label, and in refresh() for a figure the log
// cannot give yet.
const QString kNone = QStringLiteral("\u2013");
// The chart shows the last two minutes, by the session's own clock.
constexpr auto kChartSpan = std::chrono::minutes(2);
// Handed to the log together with kChartSpan whenever the chart asks for its points.
constexpr std::size_t kChartPoints = 2000;
// addNote() drops the oldest notes beyond this number, so the status text cannot grow without end
// in a long session.
constexpr qsizetype kNotesShown = 3;

// A label that shows its value and gives it to a screen reader as its
// description; its name is the caption's text.
QLabel* valueLabel(const QString& name, QWidget* parent) {
    // The label belongs to `parent`, which deletes it; callers keep a plain pointer.
    auto* label = new QLabel(kNone, parent);
    label->setAccessibleName(name);
    label->setAccessibleDescription(kNone);
    return label;
}

// Text and description change together, so what is seen and what a screen reader reads stay the
// same. Without `fullValue` the tooltip is emptied, so a figure that falls back to the dash does
// not keep its old full value.
void setValue(QLabel* label, const QString& value, const QString& fullValue = QString()) {
    label->setText(value);
    label->setAccessibleDescription(value);
    label->setToolTip(fullValue);
}

// The search of velkaro-cli live auto, up to 5 s.
live::FoundServices findOnTheNetwork() {
#if VELKARO_LIVE_NETWORK
    return live::findServices(std::chrono::seconds(5));
#else
    // No services and a failure text: showFound() then shows this reason instead of "none found".
    return {{}, "this build reads recordings only"};
#endif
}

#if VELKARO_LIVE_NETWORK
// Puts into words why the first service in the list is the choice. The switch has no default;
// `name` leaves it for the return at the end, so the function returns a text on every path.
QString becauseText(live::FirstBecause because) {
    switch (because) {
    case live::FirstBecause::onlyOne:
        return text(t::kOnlyOneFound);
    case live::FirstBecause::signalK:
        return text(t::kSignalKFirst);
    case live::FirstBecause::tls:
        return text(t::kWssFirst);
    case live::FirstBecause::thisComputer:
        return text(t::kThisComputerFirst);
    case live::FirstBecause::name:
        break;
    }
    return text(t::kFirstByName);
}

// "Signal K „Boat SK“ (ws://192.168.1.5:3000)"
QString foundLabel(const live::FoundService& service, const QString& address) {
    // All three values go into one arg() call, which fills the places in a single pass. In chained
    // calls, a service name containing "%3" would itself be taken for a place to fill.
    return QStringLiteral("%1 \u201e%2\u201c (%3)")
        .arg(fromUtf8(live::formatName(live::formatOf(service))), fromUtf8(service.name), address);
}
#endif

// "10:00:25" of a UTC time.
QString clockTime(live::Time time) {
    // In "2024-05-01T10:00:25Z" the date takes positions 0 to 9 and the "T" position 10, so the
    // eight characters from 11 on are "10:00:25".
    return fromUtf8(live::isoTime(time).substr(11, 8));
}

} // namespace

// Builds the controls, wires them and shows the first state. `setup` is called before the
// constructor returns, through recompute(), so whatever it reads must exist before the tab is
// made.
LiveTab::LiveTab(const Context& context, std::function<RunSetup()> setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)) {
    auto* layout = new QVBoxLayout(this);
    auto* sourceRow = new QHBoxLayout;
    auto* sourceCaption = new QLabel(text(t::kSource), this);
    source = new QLineEdit(this);
    source->setAccessibleName(text(t::kSource));
    source->setPlaceholderText(QStringLiteral("ws://localhost:3000"));
    sourceCaption->setBuddy(source);
    findButton = new QPushButton(text(t::kFindSources), this);
    foundSources = new QComboBox(this);
    foundSources->setAccessibleName(text(t::kFoundSources));
    foundSources->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    foundSources->setEnabled(false);
    // Only the default: findClick() reads the member at each search, so a replacement set after
    // construction takes effect with the next click.
    findSources = findOnTheNetwork;
    connectButton = new QPushButton(text(t::kConnect), this);
    disconnectButton = new QPushButton(text(t::kDisconnect), this);
    sourceRow->addWidget(sourceCaption);
    sourceRow->addWidget(source, 1);
    sourceRow->addWidget(findButton);
    sourceRow->addWidget(foundSources);
    sourceRow->addWidget(connectButton);
    sourceRow->addWidget(disconnectButton);
    layout->addLayout(sourceRow);
    setupLine = new QLabel(this);
    layout->addWidget(setupLine);

    auto* values = new QGridLayout;
    QFont large = font();
    large.setPixelSize(26);
    large.setBold(true);
    const std::array<const char*, 4> captions = {t::kSlip, t::kEngineRpm, t::kGps, t::kTheory};
    std::array<QLabel*, 4> shown{};
    // The position in `captions` is also the grid column and the index in `shown`; the four
    // assignments after the loop rely on that order.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const int column = static_cast<int>(i);
        auto* caption = new QLabel(text(captions[i]), this);
        shown[i] = valueLabel(text(captions[i]), this);
        shown[i]->setFont(large);
        shown[i]->setAlignment(Qt::AlignCenter);
        shown[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // A long value must not widen the window while a session runs.
        shown[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // With the horizontal policy Ignored the label's own size hint no longer counts, so this
        // width keeps a short value readable.
        shown[i]->setMinimumWidth(160);
        values->addWidget(caption, 0, column, Qt::AlignHCenter);
        values->addWidget(shown[i], 1, column);
    }
    slip = shown[0];
    rpm = shown[1];
    gps = shown[2];
    theory = shown[3];
    layout->addLayout(values);

    auto* statusRow = new QHBoxLayout;
    auto* statusCaption = new QLabel(text(t::kStatus), this);
    status = valueLabel(text(t::kStatus), this);
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    statusRow->addWidget(statusCaption, 0, Qt::AlignTop);
    statusRow->addWidget(status, 1);
    layout->addLayout(statusRow);

    // The column order is repeated in refresh(), which fills 0 and 1 with the times and 2 to 4
    // with engine speed, GPS speed and slip. Change both together.
    runs = new QTableWidget(0, 5, this);
    runs->setAccessibleName(text(t::kLiveRuns));
    runs->setHorizontalHeaderLabels({text(t::kFromUtc), text(t::kToUtc), text(t::kEngineRpm),
                                     text(t::kGpsKmh), text(t::kSlipPercent)});
    runs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    runs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(runs, 1);
    auto* buttons = new QHBoxLayout;
    takeRuns = new QPushButton(text(t::kTakeRuns), this);
    saveSession = new QPushButton(text(t::kSaveSession), this);
    buttons->addWidget(takeRuns);
    buttons->addWidget(saveSession);
    buttons->addStretch();
    layout->addLayout(buttons);
    for (QPushButton* button :
         {findButton, connectButton, disconnectButton, takeRuns, saveSession}) {
        button->setAccessibleName(button->text());
    }

    // Single shot: the first change after a quiet spell starts it, and changes during the next 200
    // ms share that one refresh, so the timer causes at most about five a second.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    // The shown values follow a few times a second, however fast lines come.
    refreshTimer_->setInterval(200);
    onSignal(context_, refreshTimer_, &QTimer::timeout, [this] { refresh(); });
    onSignal(context_, connectButton, &QPushButton::clicked, [this] { connectClick(); });
    onSignal(context_, findButton, &QPushButton::clicked, [this] { findClick(); });
    // `activated` comes only from a choice by the user. Clearing and refilling the list in
    // showFound() does not trigger it, so the source text is not overwritten from there.
    onSignal(context_, foundSources, &QComboBox::activated,
             [this] { source->setText(foundSources->currentData().toString()); });
    onSignal(context_, source, &QLineEdit::returnPressed, [this] { connectClick(); });
    onSignal(context_, disconnectButton, &QPushButton::clicked, [this] { disconnectClick(); });
    onSignal(context_, takeRuns, &QPushButton::clicked, [this] { takeRunsClick(); });
    onSignal(context_, saveSession, &QPushButton::clicked, [this] { saveSessionClick(); });
    recompute();
    updateButtons();
}

// The worker is joined before the controls it reports to go.
LiveTab::~LiveTab() {
    // Destroying the reader stops and joins its worker and drops its queued calls, whose handlers
    // use this tab's members.
    reader_.reset();
    // A std::thread destroyed while joinable ends the program. The wait lasts as long as the
    // search still runs, up to about 5 s with the network search.
    if (finder_.joinable()) {
        finder_.join(); // its report, queued to this tab, goes with it
    }
}

// Starts the search on a thread of its own so the window keeps responding; showFound() takes the
// result on the window's thread and makes the next search possible.
void LiveTab::findClick() {
    // The thread stays joinable until showFound() has joined it, even when its work is done.
    // Assigning a new thread over a joinable one would end the program.
    if (finder_.joinable()) {
        return; // one search at a time
    }
    findButton->setEnabled(false);
    showState(text(t::kSearching));
    // The worker gets a copy of `findSources`, so replacing the member during a search does not
    // touch the function being run.
    finder_ = std::thread([this, find = findSources] {
        live::FoundServices found;
        // An exception leaving a thread function would end the program, so it becomes the failure
        // text of an empty result.
        try {
            found = find();
        } catch (const std::exception& e) {
            found.failure = e.what();
        }
        // Widgets may be used on the window's thread only, so the result is queued to the tab
        // instead of shown from here.
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found)] { showFound(found); }, Qt::QueuedConnection);
    });
}

void LiveTab::showFound(const live::FoundServices& found) {
    // Posting the result was the worker's last step, so this hardly waits. It also makes `finder_`
    // not joinable, which lets findClick() start again.
    finder_.join();
    findButton->setEnabled(true);
    // Read and cleared before the early return below. Otherwise an "auto" that found nothing would
    // leave the wish standing, and a later plain search would connect by itself.
    const bool connectNow = std::exchange(connectAfterSearch_, false);
    foundSources->clear();
    QString because;
#if VELKARO_LIVE_NETWORK
    for (const live::FoundService& service : found.services) {
        const QString address = fromUtf8(live::sourceText(service));
        foundSources->addItem(foundLabel(service, address), address);
    }
    because = becauseText(live::firstBecause(found.services));
#endif
    foundSources->setEnabled(foundSources->count() > 0);
    if (foundSources->count() == 0) {
        showState(found.failure.empty() ? text(t::kNoneFound)
                                        : text(t::kCannotFind).arg(fromUtf8(found.failure)));
        return;
    }
    // Must come before connectClick(), which reads this field: with "auto" still in it, the call
    // would start another search instead of connecting.
    source->setText(foundSources->itemData(0).toString());
    showState(text(t::kFound).arg(foundSources->count()).arg(foundSources->itemText(0), because));
    if (connectNow) {
        connectClick();
    }
}

// Updates the setup line only. A session under way keeps the settings taken when it was connected,
// so new values count from the next connect on.
void LiveTab::recompute() {
    const RunSetup setup = setup_();
    showSetup(setupLine, setup);
}

// Pitch and gear ratio of "Lösen"; live data has no defaults for them.
std::optional<live::LiveSettings> LiveTab::sessionSettings() {
    // Reads the setup afresh at each connect. The first field that is no number or not above zero
    // is named in the status and nullopt returned, so no session starts with it.
    const RunSetup setup = setup_();
    live::LiveSettings settings;
    settings.cupped = setup.cupped;
    const std::array<std::pair<const char*, const std::string*>, 2> given = {
        {{t::kPitches, &setup.pitch}, {t::kGearRatio, &setup.gearRatio}}};
    // Same order as `given`: 0 is the pitch, 1 the gear ratio.
    std::array<double, 2> values{};
    for (std::size_t i = 0; i < given.size(); ++i) {
        try {
            values[i] = StrToFloat(*given[i].second, context_.format);
        } catch (const EConvertError&) {
            showState(text(t::kNoNumber).arg(text(given[i].first)));
            return std::nullopt;
        }
        // Written as a negation so that a NaN is refused too; `values[i] <= 0` would be false for
        // it and let it through.
        if (!(values[i] > 0)) {
            showState(text(t::kAboveZero).arg(text(given[i].first)));
            return std::nullopt;
        }
    }
    settings.pitchInches = values[0];
    settings.gearRatio = values[1];
    return settings;
}

// Checks the address and the setup before anything of the last session is cleared, so a mistyped
// source leaves its runs and counts in place, still to be taken or saved.
void LiveTab::connectClick() {
    // The button is disabled while a session runs, but Enter in the source field still gets here;
    // the old reader must be gone before its stream and log are cleared.
    disconnectClick();
    if (source->text().trimmed() == QLatin1String("auto")) {
        // Set before findClick(), which may return at once because a search is already running;
        // the result of that search then connects.
        connectAfterSearch_ = true;
        findClick();
        return;
    }
    sourceText_ = source->text().trimmed();
    const auto address = live::parseSourceAddress(toUtf8(sourceText_));
    if (!address) {
        showState(text(t::kNoSource));
        return;
    }
    const auto settings = sessionSettings();
    if (!settings) {
        return;
    }
    // Kept in a member because the stream is made later, when the reader reports `started`.
    settings_ = *settings;
    stream_.reset();
    log_.clear();
    notes_.clear();
    // The token as velkaro-cli chooses it: from the environment, else the
    // one --request-access kept for this server. It is never shown.
    const char* given = std::getenv("VELKARO_SIGNALK_TOKEN");
    // getenv gives a null pointer for an unset variable, and a std::string must not be built from
    // one.
    std::string token = given ? given : "";
#if VELKARO_LIVE_NETWORK
    std::vector<std::string> warnings;
    // The warnings become notes, so this has to follow `notes_.clear()`.
    token = live::chooseToken(*address, token, warnings);
    for (const std::string& warning : warnings) {
        addNote(warning);
    }
#endif
    // The worker starts inside this constructor, but its reports are queued to this thread. None
    // is handled before connectClick() has returned to the event loop, so the handlers find
    // `reader_` set, and "connecting" is shown before any report.
    reader_ = std::make_unique<LiveReader>(*address, filePace, std::move(token), feed());
    showState(text(t::kConnecting).arg(sourceText_));
}

// Builds the handlers the reader calls on the window's thread. Each one runs inside guarded(),
// because Qt does not support exceptions thrown through its event loop.
LiveFeed LiveTab::feed() {
    Dialogs* dialogs = &context_.dialogs;
    const auto guard = [dialogs](auto handler) {
        return [dialogs, handler](const auto&... args) {
            guarded(*dialogs, [&] { handler(args...); });
        };
    };
    LiveFeed feed;
    feed.started = guard([this](live::LiveFormat format, live::LiveClock clock) {
        // The reader posts `started` ahead of lines and drops, so those handlers may use `stream_`
        // without asking whether it is there.
        stream_.emplace(format, clock, settings_);
        if (clock == live::LiveClock::recorded) {
            showState(text(t::kReading).arg(sourceText_));
        }
    });
    feed.line = guard([this](const std::string& line, live::Time arrival) {
        // One events object serves every line; without clearing it, the events of the line before
        // would enter the log again.
        events_.clear();
        stream_->line(line, arrival, events_);
        log_.add(events_);
        for (const std::string& note : events_.notes) {
            addNote(note);
        }
        scheduleRefresh();
    });
    feed.dropped = guard([this](live::Drop drop) {
        stream_->session().drops().add(drop);
        scheduleRefresh();
    });
    feed.status = guard([this](const std::string& said) {
        // Sets the state without showState(), so a burst of connection messages shares the next
        // timed refresh.
        state_ = text(t::kConnection).arg(fromUtf8(said));
        scheduleRefresh();
    });
    feed.ended = guard([this](const std::optional<std::string>& unreachable) {
        // `ended` is the worker's last post, so the join is short, and running() is false
        // afterwards. The reader itself must stay: this handler is being run from its own `feed_`,
        // so resetting `reader_` here would destroy the function while it executes.
        reader_->join();
        finishStream();
        showState(unreachable ? text(t::kUnreachable).arg(fromUtf8(*unreachable))
                              : text(t::kRecordingEnded));
    });
    return feed;
}

// Does nothing without a reader, so connectClick() can call it every time.
void LiveTab::disconnectClick() {
    if (!reader_) {
        return;
    }
    // Has to be asked before the reset. After a reading that ended by itself it is false: the
    // stream was finished then, and the reason it ended stays in the status.
    const bool wasRunning = reader_->running();
    // Stops and joins the worker and drops lines still queued, so no line reaches the stream after
    // finishStream().
    reader_.reset();
    if (wasRunning) {
        finishStream();
        showState(text(t::kDisconnected));
    }
}

// The end of the input: the open steady run is reported if it is one.
void LiveTab::finishStream() {
    // There is no stream when the session was stopped before `started` was handled. The finished
    // stream is kept, so the status goes on showing its counts until the next connect.
    if (stream_) {
        events_.clear();
        stream_->finish(events_);
        log_.add(events_);
    }
}

// Refreshes at once, for changes the user is waiting for; what comes with the lines goes through
// scheduleRefresh().
void LiveTab::showState(const QString& state) {
    state_ = state;
    refresh();
}

void LiveTab::addNote(const std::string& note) {
    notes_ << text(t::kNote).arg(fromUtf8(note));
    // With three notes shown, a fourth pushes out the first.
    while (notes_.size() > kNotesShown) {
        notes_.removeFirst();
    }
    scheduleRefresh();
}

void LiveTab::scheduleRefresh() {
    // A running timer is not started again: that would set it back to 200 ms each time, and a
    // steady flow of lines could put off the refresh for good.
    if (!refreshTimer_->isActive()) {
        refreshTimer_->start();
    }
}

// Brings all shown values up to date from the log and the stream, and tells the owner through
// `changed`.
void LiveTab::refresh() {
    // This refresh covers whatever a waiting timer would have shown.
    refreshTimer_->stop();
    // Null while the log has no update; every figure then shows the dash.
    const live::LiveUpdate* latest = log_.latest();
    // Two decimals, as every result in the window; the full value in the tooltip.
    const auto show = [this](QLabel* label, std::optional<double> value, const QString& unit) {
        if (!value) {
            setValue(label, kNone);
            return;
        }
        const std::string full = FloatToStr(*value, context_.format);
        const QString withUnit = QLatin1Char(' ') + unit;
        setValue(label, fromUtf8(twoDecimals(full, context_.format)) + withUnit,
                 fromUtf8(full) + withUnit);
    };
    // The smoothed slip is optional in itself, so it can still be a dash while the other three
    // have values.
    show(slip, latest ? latest->slipSmoothed : std::nullopt, QStringLiteral("%"));
    show(rpm, latest ? std::optional(latest->rpm) : std::nullopt, text(t::kRpmUnit));
    show(gps, latest ? std::optional(latest->speedKmh) : std::nullopt, QStringLiteral("km/h"));
    show(theory, latest ? std::optional(latest->theoreticalKmh) : std::nullopt,
         QStringLiteral("km/h"));
    setValue(status, statusText());
    const auto& found = log_.runs();
    // The rows are rebuilt only when the number of runs differs from the rows shown, which spares
    // the table's selection and items at the other refreshes.
    if (runs->rowCount() != static_cast<int>(found.size())) {
        runs->setRowCount(static_cast<int>(found.size()));
        for (int row = 0; row < runs->rowCount(); ++row) {
            const live::SteadyRun& run = found[static_cast<std::size_t>(row)];
            const std::array<std::string, 3> values = {FloatToStr(run.rpm, context_.format),
                                                       FloatToStr(run.speedKmh, context_.format),
                                                       FloatToStr(run.slip, context_.format)};
            // The table owns its items and deletes the one replaced in a cell.
            runs->setItem(row, 0, new QTableWidgetItem(clockTime(run.from)));
            runs->setItem(row, 1, new QTableWidgetItem(clockTime(run.to)));
            for (std::size_t column = 0; column < values.size(); ++column) {
                auto* item =
                    new QTableWidgetItem(fromUtf8(twoDecimals(values[column], context_.format)));
                item->setToolTip(fromUtf8(values[column]));
                runs->setItem(row, static_cast<int>(column) + 2, item);
            }
        }
    }
    updateButtons();
    // The owner may leave it unset, and calling an empty std::function throws.
    if (changed) {
        changed();
    }
}

// The state, the counts, what was dropped, the engines and sources seen.
QString LiveTab::statusText() const {
    QStringList lines{state_};
    lines << notes_;
    // Before the source has opened there are no counts to give, only the state and the notes.
    if (!stream_) {
        return lines.join(QLatin1Char('\n'));
    }
    lines << text(t::kUpdateCounts).arg(log_.updates()).arg(log_.runs().size());
    const live::DropCounts& drops = stream_->drops();
    lines << text(t::kDropped)
                 .arg(drops.total() == 0 ? text(t::kNothing)
                                         : QStringLiteral("%1 (%2)")
                                               .arg(drops.total())
                                               .arg(fromUtf8(drops.summary())));
    if (stream_->repeats() > 0) {
        lines << text(t::kRepeats).arg(stream_->repeats());
    }
    const live::LiveSession& session = stream_->session();
    QStringList engines;
    for (const std::string& engine : session.engines()) {
        // The engine of the latest update is the one marked as used; before the first update none
        // is.
        const bool used = log_.latest() && log_.latest()->engine == engine;
        engines << (used ? text(t::kUsed).arg(fromUtf8(engine)) : fromUtf8(engine));
    }
    lines << text(t::kEngines)
                 .arg(engines.isEmpty() ? text(t::kNothing) : engines.join(QStringLiteral(", ")));
    QStringList sources;
    for (const live::SourceSeen& seen : session.sources()) {
        const QString name =
            seen.used ? text(t::kUsed).arg(fromUtf8(seen.source)) : fromUtf8(seen.source);
        // A speed source is listed by its name alone, an engine speed source with its engine as
        // well, since one source can report several engines.
        sources << (seen.quantity == live::Quantity::speedKmh
                        ? text(t::kSpeedSource).arg(name)
                        : text(t::kRpmSource).arg(fromUtf8(seen.engine), name));
    }
    lines << text(t::kSources)
                 .arg(sources.isEmpty() ? text(t::kNothing) : sources.join(QStringLiteral("; ")));
    return lines.join(QLatin1Char('\n'));
}

// Follows the session and the log separately: runs and session data can still be taken or saved
// after disconnecting, because the log is cleared only at the next connect.
void LiveTab::updateButtons() {
    connectButton->setEnabled(!running());
    disconnectButton->setEnabled(running());
    takeRuns->setEnabled(!log_.runs().empty());
    saveSession->setEnabled(log_.updates() > 0);
}

std::vector<LivePoint> LiveTab::chartPoints() const {
    return log_.recentPoints(kChartSpan, kChartPoints);
}

std::vector<RunMarker> LiveTab::runMarkers() const {
    std::vector<RunMarker> markers;
    for (const live::SteadyRun& run : log_.runs()) {
        // The slip goes along as text at full precision, in the same number format as the table's
        // tooltips.
        markers.push_back({run.rpm, run.speedKmh, fromUtf8(FloatToStr(run.slip, context_.format))});
    }
    return markers;
}

void LiveTab::takeRunsClick() {
    std::vector<RunInputs> taken;
    for (const live::SteadyRun& run : log_.runs()) {
        taken.push_back(measuredRun(run, context_.format));
    }
    // All runs go over in one call, and an empty list is never handed on.
    if (runsTaken && !taken.empty()) {
        runsTaken(taken);
    }
}

// Written through the safe save: the old file stays whole if it fails.
void LiveTab::saveSessionClick() {
    // Without a name from the dialog nothing is written.
    if (const auto name = askSaveName(context_, t::kCsvFilter, "csv")) {
        saveFileBytes(*name, sessionCsv(log_));
    }
}

} // namespace velkaro::planner
