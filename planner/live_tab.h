// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/live_log.h"
#include "commands/runs.h"
#include "live/net/discovery.h"
#include "planner/context.h"
#include "planner/live_reader.h"
#include "planner/runs_tab.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velkaro::planner {

// "Live": speed and engine speed from the boat's instruments (a Signal K
// server, NMEA 0183 over TCP or UDP, or a recording) with the slip worked out
// as they come, for the pitch, gear ratio and cup of "Lösen" (the setup the
// measured runs use, so that copied runs give the same slip there). The
// source is read on a worker thread; a malformed line is counted in
// "Status", never a box.
class LiveTab final : public QWidget {
  public:
    LiveTab(const Context& context, std::function<RunSetup()> setup, QWidget* parent);
    ~LiveTab() override;

    QLineEdit* source;
    // "Suchen": the sources that announce themselves on the local network,
    // listed by velkaro-cli's rule (the first is the choice) in
    // `foundSources`; picking one puts its address into "Quelle". "auto" as
    // the source searches and connects to the first.
    QPushButton* findButton;
    QComboBox* foundSources;
    QPushButton* connectButton;
    QPushButton* disconnectButton;
    QLabel* setupLine;
    QLabel* slip;   // the latest smoothed slip, "12,34 %" or "–"
    QLabel* rpm;    // "3500 U/min"
    QLabel* gps;    // "45,2 km/h"
    QLabel* theory; // the theoretical speed at that engine speed
    QLabel* status;
    QTableWidget* runs; // the steady runs found
    QPushButton* takeRuns;
    QPushButton* saveSession;

    // How a recording is read; tests read it as fast as it goes.
    FilePace filePace = FilePace::recorded;
    // The search, run on a worker thread; a test gives its own.
    std::function<live::FoundServices()> findSources;

    bool running() const { return reader_ && reader_->running(); }
    const LiveLog& log() const { return log_; }
    // The chart's share: the last two minutes of points, and the runs.
    std::vector<LivePoint> chartPoints() const;
    std::vector<RunMarker> runMarkers() const;

    // After the shown values changed (a few times a second at most).
    std::function<void()> changed;
    // "Runs übernehmen": the steady runs as one-way measured runs.
    std::function<void(const std::vector<RunInputs>&)> runsTaken;

    void recompute(); // after "Lösen" changed its setup
    void connectClick();
    void findClick();
    void disconnectClick();
    void takeRunsClick();
    void saveSessionClick();

  private:
    std::optional<live::LiveSettings> sessionSettings();
    LiveFeed feed();
    void finishStream();
    void showState(const QString& state);
    void addNote(const std::string& note);
    void scheduleRefresh();
    void refresh();
    QString statusText() const;
    void updateButtons();
    void showFound(const live::FoundServices& found);

    Context context_;
    std::function<RunSetup()> setup_;
    live::LiveSettings settings_;
    std::optional<live::LiveStream> stream_;
    live::LiveEvents events_;
    LiveLog log_;
    QString sourceText_; // as typed for the session under way
    QString state_;
    // The session's latest notes (a speed source given up or preferred, a
    // token file open to others), as velkaro-cli writes them to standard error.
    QStringList notes_;
    QTimer* refreshTimer_;
    std::unique_ptr<LiveReader> reader_;
    std::thread finder_; // a search under way, joined when it reports
    bool connectAfterSearch_ = false;
};

} // namespace velkaro::planner
