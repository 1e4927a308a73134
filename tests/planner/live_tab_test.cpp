// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/chart_tab.h"
#include "planner/live_tab.h"
#include "planner/planner_window.h"
#include "planner/runs_tab.h"
#include "planner/solve_tab.h"
#include "tests/support/scripted_dialogs.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using velkaro::NumberFormat;
using velkaro::planner::FilePace;
using velkaro::planner::LiveTab;
using velkaro::planner::PlannerWindow;
using velkaro::planner::RunsTab;
using velkaro::testing::ScriptedDialogs;

namespace {

const QString kRunUp = QStringLiteral(VELKARO_RUN_UP);

// The recording's steady stretches, as velkaro-cli live --pitch 21 --gear 2
// reports them. Their slips by hand: 21 in × 2,54 × 60 / 2 / 100000 = 0,016002
// km/h per rpm, so 1998,648 rpm give 31,982 km/h and (31,982 − 25,0008) / 31,982
// = 21,83 %; 3500,33 rpm 56,0123 km/h, 21 %; 4999,90 rpm 80,0084 km/h, 20 %.
const QList<QStringList> kRuns = {
    {"10:00:25", "10:00:55", "1998,64835164835", "25,000821978022", "21,83"},
    {"10:01:05", "10:01:35", "3500,32967032967", "44,2518386813187", "21"},
    {"10:01:45", "10:02:15", "4999,9010989011", "64,0075081318681", "20"}};
// The same runs as the table shows them: two decimals, the full value above
// in the tooltip.
const QList<QStringList> kRunsShown = {{"10:00:25", "10:00:55", "1998,65", "25", "21,83"},
                                       {"10:01:05", "10:01:35", "3500,33", "44,25", "21"},
                                       {"10:01:45", "10:02:15", "4999,9", "64,01", "20"}};

// The threads of this process, the test's own included.
int threadCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// The run-up recording with a line of each kind that is dropped: a bad
// checksum, a line that is no sentence, bytes that are no UTF-8, a line
// over 1 MB.
QString hostileCopy(const QString& folder) {
    QFile in(kRunUp);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    lines.insert(100, "$GPRMC,100030.00,A,5430.000,N,01030.000,E,13.50,45.0,151226,,,A*00\r");
    lines.insert(101, "hello\r");
    lines.insert(102, "\xff\xfe$GPVTG\r");
    lines.insert(103, "$" + QByteArray(1024 * 1024 + 10, 'A') + "\r");
    const QString name = folder + QStringLiteral("/hostile.nmea");
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly)) {
        return {};
    }
    out.write(lines.join('\n'));
    return name;
}

// Speeds in m/s by GPS source, sent at once.
using Tick = QList<std::pair<const char*, double>>;

// A Signal K server of the test's own: it takes a WebSocket only with
// `token`, answering 401 otherwise, and then plays its ticks, one every
// 250 ms with the engine at 5500 rpm, stamped as they go; the last tick
// again and again after the others. Enough of the protocol for a client:
// the upgrade, and unmasked text frames.
class TokenServer : public QObject {
  public:
    TokenServer(QByteArray token, QList<Tick> ticks)
        : token_(std::move(token)), ticks_(std::move(ticks)) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QList<QByteArray> authorizations; // as each upgrade request had it

  private:
    void read(QTcpSocket* socket) {
        if (socket->property("open").toBool()) {
            socket->readAll(); // the subscription: everything is sent anyway
            return;
        }
        request_ += socket->readAll();
        if (!request_.contains("\r\n\r\n")) {
            return;
        }
        QByteArray key, authorization;
        for (const QByteArray& line : request_.split('\n')) {
            const QByteArray lower = line.toLower();
            if (lower.startsWith("sec-websocket-key:")) {
                key = line.mid(18).trimmed();
            } else if (lower.startsWith("authorization:")) {
                authorization = line.mid(14).trimmed();
            }
        }
        request_.clear();
        authorizations << authorization;
        if (authorization != "Bearer " + token_) {
            socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                      accept + "\r\n\r\n");
        socket->setProperty("open", true);
        auto* timer = new QTimer(socket);
        timer->setInterval(250);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            const qsizetype next = socket->property("next").toLongLong();
            socket->setProperty("next", next + 1);
            for (const auto& [source, speed] : ticks_[std::min(next, ticks_.size() - 1)]) {
                send(socket, source, speed);
            }
            send(socket, "engine", -1);
        });
        timer->start();
    }
    // A speed of `value` m/s from `source`, or with a value below 0 the
    // engine at 5500 rpm.
    static void send(QTcpSocket* socket, const char* source, double value) {
        const QByteArray stamp =
            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
        const QByteArray values =
            value < 0 ? R"({"path":"propulsion.port.revolutions","value":91.6666666666667})"
                      : R"({"path":"navigation.speedOverGround","value":)" +
                            QByteArray::number(value) + "}";
        const QByteArray delta = R"({"context":"vessels.self","updates":[{"$source":")" +
                                 QByteArray(source) + R"(","timestamp":")" + stamp +
                                 R"(","values":[)" + values + "]}]}";
        QByteArray frame("\x81");
        frame += static_cast<char>(126);
        frame += static_cast<char>(delta.size() >> 8);
        frame += static_cast<char>(delta.size() & 0xff);
        socket->write(frame + delta);
    }

    QTcpServer server_;
    QByteArray token_;
    QByteArray request_;
    QList<Tick> ticks_;
};

} // namespace

class LiveTabTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<PlannerWindow>(*dialogs, NumberFormat{','});
        window->solveTab->pitch->setText(QStringLiteral("21"));
        window->solveTab->gearRatio->setText(QStringLiteral("2"));
        window->tabs->setCurrentWidget(window->liveTab);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        dialogs.reset();
    }

    void recordingFillsTheFieldsAndFindsRuns_data();
    void recordingFillsTheFieldsAndFindsRuns();
    void runsGoIntoMeasuredRuns();
    void sessionIsSavedAsCsv();
    void chartShowsLivePointsAndRuns();
    void stoppingLeavesNoThread_data();
    void stoppingLeavesNoThread();
    void unreachableSourceShowsItsReason_data();
    void unreachableSourceShowsItsReason();
#if VELKARO_LIVE_NETWORK
    void foundSourcesAreListedByTheRule();
    void autoConnectsToTheFirstFound_data();
    void autoConnectsToTheFirstFound();
    void keptTokenAndFallbackAsInTheCli();
#endif

  private:
    // Reads `source` as fast as it goes, to its end.
    void readToTheEnd(const QString& source);

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<PlannerWindow> window;
    QTemporaryDir folder;
};

void LiveTabTest::readToTheEnd(const QString& source) {
    LiveTab* tab = window->liveTab;
    tab->filePace = FilePace::fast;
    tab->source->setText(source);
    QTest::mouseClick(tab->connectButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!tab->running(), 30000);
}

void LiveTabTest::recordingFillsTheFieldsAndFindsRuns_data() {
    QTest::addColumn<bool>("hostile");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("the recording as made") << false << "keine";
    QTest::newRow("malformed lines are counted, not fatal")
        << true << "4 (line too long 1, invalid UTF-8 1, bad checksum 1, unknown sentence 1)";
}

void LiveTabTest::recordingFillsTheFieldsAndFindsRuns() {
    QFETCH(bool, hostile);
    QFETCH(QString, dropped);
    const QString path = hostile ? hostileCopy(folder.path()) : kRunUp;
    QVERIFY(!path.isEmpty());
    readToTheEnd(QStringLiteral("file:") + path);
    LiveTab* tab = window->liveTab;
    // The last second: 650 rpm at a standstill, 0,016002 × 650 = 10,4013 km/h
    // in theory and no slip.
    QCOMPARE(tab->rpm->text(), QStringLiteral("650 U/min"));
    QCOMPARE(tab->gps->text(), QStringLiteral("0 km/h"));
    QCOMPARE(tab->theory->text(), QStringLiteral("10,4 km/h"));
    QCOMPARE(tab->theory->toolTip(), QStringLiteral("10,4013 km/h"));
    QCOMPARE(tab->slip->text(), QStringLiteral("\u2013"));
    // An RMC, a VTG and an RPM sentence a second for 152 s: an update for
    // each but the first second's speeds.
    QCOMPARE(tab->status->text(),
             QStringLiteral("Ende der Aufzeichnung\nWerte: 454, Runs: 3\nVerworfen: ") + dropped +
                 QStringLiteral("\nMotoren: 1 (genutzt)\nQuellen: Geschwindigkeit nmea0183.GP "
                                "(genutzt); Drehzahl Motor 1 nmea0183.ER (genutzt)"));
    QCOMPARE(tab->status->accessibleDescription(), tab->status->text());
    QCOMPARE(tab->runs->rowCount(), kRuns.size());
    for (int row = 0; row < kRuns.size(); ++row) {
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(tab->runs->item(row, column)->text(), kRunsShown[row][column]);
            if (column >= 2) {
                QCOMPARE(tab->runs->item(row, column)->toolTip(), kRuns[row][column]);
            }
        }
    }
    QVERIFY(dialogs->errors.isEmpty() && dialogs->warnings.isEmpty());
}

void LiveTabTest::runsGoIntoMeasuredRuns() {
    window->runsTab->setInputs({{"5500", "68,5", ""}});
    readToTheEnd(QStringLiteral("file:") + kRunUp);
    QTest::mouseClick(window->liveTab->takeRuns, Qt::LeftButton);
    QTableWidget* runs = window->runsTab->runs;
    QCOMPARE(runs->rowCount(), 1 + kRuns.size());
    for (int row = 0; row < kRuns.size(); ++row) {
        const auto shown = [runs, row](int column) { return runs->item(row + 1, column)->text(); };
        QCOMPARE(shown(RunsTab::colRpm), kRuns[row][2]);
        QCOMPARE(shown(RunsTab::colGpsOut), kRuns[row][3]);
        QCOMPARE(shown(RunsTab::colGpsBack), QString());
        // The same setup: the measured run's slip is the live run's.
        QCOMPARE(shown(RunsTab::colSlipOut), kRuns[row][4]);
    }
}

void LiveTabTest::sessionIsSavedAsCsv() {
    readToTheEnd(QStringLiteral("file:") + kRunUp);
    const QString name = folder.filePath(QStringLiteral("session.csv"));
    dialogs->fileAnswers.push_back(name);
    QTest::mouseClick(window->liveTab->saveSession, Qt::LeftButton);
    QVERIFY(dialogs->errors.isEmpty());
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 1 + 454 + 3 + 1); // the last line break ends an empty one
    QCOMPARE(
        lines.front(),
        QByteArray("kind,time,until,engine,rpm,speed_kmh,theoretical_kmh,slip,slip_smoothed\r"));
    QCOMPARE(lines[454], QByteArray("update,2026-12-15T10:02:31.000Z,,1,650,0,10.4013,,\r"));
    QCOMPARE(lines[455], QByteArray("run,2026-12-15T10:00:25.000Z,2026-12-15T10:00:55.000Z,1,"
                                    "1998.64835164835,25.000821978022,,21.83,\r"));
}

void LiveTabTest::chartShowsLivePointsAndRuns() {
    readToTheEnd(QStringLiteral("file:") + kRunUp);
    window->tabs->setCurrentWidget(window->chartTab);
    QChart* chart = window->chartTab->chartView->chart();
    QScatterSeries* points = nullptr;
    QScatterSeries* runs = nullptr;
    for (QAbstractSeries* series : chart->series()) {
        if (series->name() == QStringLiteral("Live")) {
            points = qobject_cast<QScatterSeries*>(series);
        } else if (series->name() == QStringLiteral("Runs")) {
            runs = qobject_cast<QScatterSeries*>(series);
        }
    }
    QVERIFY(points && runs);
    QCOMPARE(runs->count(), kRuns.size());
    QCOMPARE(runs->at(1).x(), 3500.32967032967);
    // The two minutes before the last update (10:02:31) with a slip: from
    // 10:00:31, faded to alpha 40, to 10:02:24, the last second above 1 km/h,
    // 7 s old: 255 - 7 × 215 / 120 = 242.
    QVERIFY(points->count() > 100);
    const auto alpha = [points](int index) {
        return points->pointConfiguration(index)
            .value(QXYSeries::PointConfiguration::Color)
            .value<QColor>()
            .alpha();
    };
    QCOMPARE(alpha(0), 40);
    QCOMPARE(alpha(points->count() - 1), 242);
}

void LiveTabTest::stoppingLeavesNoThread_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Trennen") << 0;
    QTest::newRow("the window closed") << 1;
    QTest::newRow("the window destroyed") << 2;
}

void LiveTabTest::stoppingLeavesNoThread() {
    QFETCH(int, how);
    const int before = threadCount();
    LiveTab* tab = window->liveTab;
    // At the recorded pace the reading takes two and a half minutes: it is
    // stopped while it waits for the next second.
    tab->source->setText(QStringLiteral("file:") + kRunUp);
    QTest::mouseClick(tab->connectButton, Qt::LeftButton);
    QTRY_VERIFY(tab->rpm->text() != QStringLiteral("\u2013"));
    QVERIFY(tab->running());
    QCOMPARE(threadCount(), before + 1);
    if (how == 0) {
        QTest::mouseClick(tab->disconnectButton, Qt::LeftButton);
        QVERIFY(!tab->running());
        QVERIFY(tab->status->text().startsWith(QStringLiteral("Getrennt\n")));
        QVERIFY(tab->connectButton->isEnabled() && !tab->disconnectButton->isEnabled());
    } else if (how == 1) {
        QVERIFY(window->close());
        QVERIFY(!tab->running());
    } else {
        window.reset();
    }
    QCOMPARE(threadCount(), before);
    // Nothing queued by the worker arrives afterwards.
    QTest::qWait(300);
    QVERIFY(dialogs->errors.isEmpty());
}

void LiveTabTest::unreachableSourceShowsItsReason_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<QString>("state");
    QTest::newRow("missing recording") << "file:/nonexistent/run.nmea"
                                       << "21"
                                       << "Nicht erreichbar: No such file or directory";
#if VELKARO_LIVE_NETWORK
    // Tried again and again, as velkaro-cli does: the server may come later.
    QTest::newRow("nothing listens yet")
        << "tcp://127.0.0.1:1"
        << "21"
        << "Verbindung: cannot connect yet (Connection refused); trying again in ";
#else
    QTest::newRow("no network in this build")
        << "tcp://127.0.0.1:1"
        << "21"
        << "Nicht erreichbar: this build reads recordings only (file:PATH)";
#endif
    QTest::newRow("no source") << "boat"
                               << "21"
                               << "Quelle: ws://HOST:PORT, tcp://HOST:PORT, udp://:PORT oder "
                                  "file:PFAD angeben";
    QTest::newRow("pitch no number") << "file:/nonexistent/run.nmea"
                                     << "2x"
                                     << "Steigung: keine Zahl";
    QTest::newRow("pitch zero") << "file:/nonexistent/run.nmea"
                                << "0"
                                << "Steigung: muss über 0 liegen";
}

void LiveTabTest::unreachableSourceShowsItsReason() {
    QFETCH(QString, source);
    QFETCH(QString, pitch);
    QFETCH(QString, state);
    window->solveTab->pitch->setText(pitch);
    LiveTab* tab = window->liveTab;
    tab->source->setText(source);
    QTest::keyClick(tab->source, Qt::Key_Return);
    if (state.startsWith(QStringLiteral("Verbindung:"))) {
        // The wait shown grows from try to try: the start of the line.
        QTRY_VERIFY2_WITH_TIMEOUT(tab->status->text().startsWith(state),
                                  qPrintable(tab->status->text()), 30000);
        QVERIFY(tab->running());
        tab->disconnectClick();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!tab->running(), 30000);
    if (!state.startsWith(QStringLiteral("Verbindung:"))) {
        QTRY_COMPARE(tab->status->text().section(QLatin1Char('\n'), 0, 0), state);
    }
    QVERIFY(dialogs->errors.isEmpty() && dialogs->warnings.isEmpty());
    QVERIFY(tab->connectButton->isEnabled());
}

#if VELKARO_LIVE_NETWORK
namespace {

using velkaro::live::FoundService;
using velkaro::live::FoundServices;

// Two found as the search hands them on (sorted by the rule), the NMEA
// service first on purpose: the list keeps that order.
FoundServices twoFound() {
    FoundServices found{
        {{FoundService::Kind::signalK, "Boat SK", "boat.local", "127.0.0.1", "1", false},
         {FoundService::Kind::nmea0183, "Bridge", "mux.local", "fd00::7", "10110", false}},
        ""};
    velkaro::live::sortByPreference(found.services);
    return found;
}

} // namespace

Q_DECLARE_METATYPE(velkaro::live::FoundServices)

void LiveTabTest::foundSourcesAreListedByTheRule() {
    LiveTab* tab = window->liveTab;
    tab->findSources = [] { return twoFound(); };
    QTest::mouseClick(tab->findButton, Qt::LeftButton);
    QTRY_COMPARE(tab->foundSources->count(), 2);
    QCOMPARE(tab->foundSources->itemText(0),
             QStringLiteral("Signal K \u201eBoat SK\u201c (ws://127.0.0.1:1)"));
    QCOMPARE(tab->foundSources->itemText(1),
             QStringLiteral("NMEA 0183 \u201eBridge\u201c (tcp://[fd00::7]:10110)"));
    QCOMPARE(tab->source->text(), QStringLiteral("ws://127.0.0.1:1"));
    QCOMPARE(tab->status->text().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Gefunden: 2; gewählt: Signal K \u201eBoat SK\u201c "
                            "(ws://127.0.0.1:1) (Signal K vor NMEA 0183)"));
    QVERIFY(!tab->running());
    // Picking the other one takes its address.
    tab->foundSources->setCurrentIndex(1);
    emit tab->foundSources->activated(1);
    QCOMPARE(tab->source->text(), QStringLiteral("tcp://[fd00::7]:10110"));
    QVERIFY(tab->findButton->isEnabled());
}

void LiveTabTest::autoConnectsToTheFirstFound_data() {
    QTest::addColumn<FoundServices>("found");
    QTest::addColumn<QString>("state");
    // Connected to the first, which nothing serves: retried as any source is.
    QTest::newRow("two") << twoFound()
                         << "Verbindung: cannot connect yet (Connection refused); trying again in ";
    QTest::newRow("none") << FoundServices{}
                          << "Keine Quelle im lokalen Netz gefunden (Signal K, NMEA 0183 über "
                             "TCP)";
    QTest::newRow("no daemon")
        << FoundServices{{}, "the avahi-daemon is not running (Daemon not running)"}
        << "Quellen lassen sich nicht suchen: the avahi-daemon is not running (Daemon not "
           "running)";
}

void LiveTabTest::autoConnectsToTheFirstFound() {
    QFETCH(FoundServices, found);
    QFETCH(QString, state);
    LiveTab* tab = window->liveTab;
    tab->findSources = [found] { return found; };
    tab->source->setText(QStringLiteral("auto"));
    QTest::mouseClick(tab->connectButton, Qt::LeftButton);
    if (state.startsWith(QStringLiteral("Verbindung:"))) {
        QTRY_VERIFY2_WITH_TIMEOUT(tab->status->text().startsWith(state),
                                  qPrintable(tab->status->text()), 30000);
        QCOMPARE(tab->source->text(), QStringLiteral("ws://127.0.0.1:1"));
        tab->disconnectClick();
        QTRY_VERIFY_WITH_TIMEOUT(!tab->running(), 30000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(tab->status->text().section(QLatin1Char('\n'), 0, 0), state,
                                  30000);
        QVERIFY(!tab->running());
    }
    QVERIFY(dialogs->errors.isEmpty() && dialogs->warnings.isEmpty());
}

// The token velkaro-cli live --request-access kept for this server goes to
// it; without it the server turns the tab away with its reason. With two
// GPS receivers, the one in use falling silent, the slip goes on from the
// other and the status says so, as velkaro-cli does on standard error.
void LiveTabTest::keptTokenAndFallbackAsInTheCli() {
    // Both receivers alike for 2 s, then gps1 silent.
    QList<Tick> ticks(8, Tick{{"gps1", 10.0}, {"gps2", 10.5}});
    ticks << Tick{{"gps2", 10.5}};
    TokenServer server("kept-token-9f2c", ticks);
    QVERIFY(server.port() != 0);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString folder = config.path() + QStringLiteral("/velkaro");
    QVERIFY(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile kept(folder + QStringLiteral("/signalk-access.json"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    kept.write(
        QStringLiteral(
            R"({"servers": {"127.0.0.1:%1": {"clientId": "c1", "token": "kept-token-9f2c"}}})")
            .arg(server.port())
            .toUtf8());
    kept.close();
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    ::unsetenv("VELKARO_SIGNALK_TOKEN");
    LiveTab* tab = window->liveTab;
    const QString source = QStringLiteral("ws://127.0.0.1:%1").arg(server.port());

    // Nothing kept for this server: turned away, with the server's reason.
    qputenv("XDG_CONFIG_HOME", (config.path() + QStringLiteral("/nothing")).toUtf8());
    tab->source->setText(source);
    QTest::keyClick(tab->source, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!tab->running(), 60000);
    QCOMPARE(
        tab->status->text().section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("Nicht erreichbar: the server lets no one in without a token (HTTP 401)"));

    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QTest::keyClick(tab->source, Qt::Key_Return);
    const QString fallback =
        QStringLiteral("Hinweis: speed source gps1 quiet for over 2 s; now gps2");
    QTRY_VERIFY2_WITH_TIMEOUT(tab->status->text().contains(fallback),
                              qPrintable(tab->status->text()), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(tab->gps->text(), QStringLiteral("37,8 km/h"), 60000);
    QVERIFY2(tab->status->text().contains(QStringLiteral("Geschwindigkeit gps2 (genutzt)")),
             qPrintable(tab->status->text()));
    tab->disconnectClick();
    if (home.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", home);
    }
    QCOMPARE(server.authorizations,
             (QList<QByteArray>{QByteArray(), QByteArrayLiteral("Bearer kept-token-9f2c")}));
    QVERIFY(!tab->status->text().contains(QStringLiteral("kept-token")));
    QVERIFY(dialogs->errors.isEmpty() && dialogs->warnings.isEmpty());
}
#endif

QTEST_MAIN(LiveTabTest)
#include "live_tab_test.moc"
