// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/live_reader.h"

#include "live/lines.h"
#if VELKARO_LIVE_NETWORK
#include "live/net/connection.h"
#endif

#include <QFile>

namespace velkaro::planner {

namespace {

// Lines handed on but not yet taken by the window.
constexpr std::size_t kMostPending = 4096;
constexpr qint64 kChunk = 64 * 1024;

} // namespace

LiveReader::LiveReader(live::SourceAddress address, FilePace pace, std::string token, LiveFeed feed)
    : address_(std::move(address)), pace_(pace), token_(std::move(token)), feed_(std::move(feed)) {
    worker_ = std::thread([this] {
        // Nothing may escape a thread; a failure ends the reading with its reason.
        try {
            if (address_.kind == live::SourceAddress::Kind::file) {
                readFile();
            } else {
                readNetwork();
            }
        } catch (const std::exception& failure) {
            const std::string reason = failure.what();
            post([this, reason] { feed_.ended(reason); });
        }
    });
}

LiveReader::~LiveReader() {
    stop();
}

void LiveReader::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (stopConnection_) {
            stopConnection_();
        }
    }
    wake_.notify_all();
    join();
}

void LiveReader::join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool LiveReader::post(std::function<void()> call) {
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || pending_ < kMostPending; });
        if (stopping_) {
            return false;
        }
        ++pending_;
    }
    // Posted to this object: when it is gone, Qt drops what is still queued.
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            {
                const std::lock_guard lock(mutex_);
                --pending_;
            }
            wake_.notify_all();
            call();
        },
        Qt::QueuedConnection);
    return true;
}

bool LiveReader::sleepUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_until(lock, until, [this] { return stopping_; });
}

void LiveReader::readFile() {
    QFile file(QString::fromStdString(address_.path));
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string reason = file.errorString().toStdString();
        post([this, reason] { feed_.ended(reason); });
        return;
    }
    QByteArray chunk = file.read(kChunk);
    const auto bytes = [&chunk] {
        return std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    };
    // A recording of deltas starts with a JSON object; anything else is read
    // as NMEA 0183, as velkaro-cli live does.
    const auto first = bytes().find_first_not_of(" \t\r\n");
    const auto format = first != std::string_view::npos && bytes()[first] == '{'
                            ? live::LiveFormat::signalK
                            : live::LiveFormat::nmea0183;
    bool going = post([this, format] { feed_.started(format, live::LiveClock::recorded); });
    // A stream of the worker's own, for the recorded times only; the window's
    // stream does the calculation. Any pitch and gear ratio will do here.
    live::LiveSettings unit;
    unit.pitchInches = 1;
    unit.gearRatio = 1;
    live::LiveStream pacer(format, live::LiveClock::recorded, unit);
    live::LiveEvents ignored;
    live::DropCounts tooLong;
    live::LineSplitter splitter;
    const auto wallStart = std::chrono::steady_clock::now();
    std::optional<live::Time> firstRecorded;
    const auto onLine = [&](std::string_view line) {
        if (going && pace_ == FilePace::recorded) {
            ignored.clear();
            pacer.line(line, live::Time{}, ignored);
            if (const auto recorded = pacer.lastRecorded()) {
                firstRecorded = firstRecorded.value_or(*recorded);
                going = sleepUntil(wallStart + (*recorded - *firstRecorded));
            }
        }
        going = going && post([this, text = std::string(line)] { feed_.line(text, {}); });
    };
    // The splitter counts a line over the limit; the window is told of each.
    const auto split = [&](const auto& step) {
        const auto before = tooLong.total();
        step();
        for (auto n = before; going && n < tooLong.total(); ++n) {
            going = post([this] { feed_.dropped(live::Drop::lineTooLong); });
        }
    };
    while (!chunk.isEmpty() && going) {
        split([&] { splitter.feed(bytes(), onLine, tooLong); });
        chunk = file.read(kChunk);
    }
    split([&] { splitter.finish(onLine, tooLong); });
    post([this] { feed_.ended(std::nullopt); });
}

#if VELKARO_LIVE_NETWORK
void LiveReader::readNetwork() {
    const bool signalK = address_.kind == live::SourceAddress::Kind::webSocket;
    post([this, signalK] {
        feed_.started(signalK ? live::LiveFormat::signalK : live::LiveFormat::nmea0183,
                      live::LiveClock::arrival);
    });
    live::ConnectionHandler handler;
    handler.line = [this](std::string_view line, live::Time arrival) {
        post([this, text = std::string(line), arrival] { feed_.line(text, arrival); });
    };
    handler.dropped = [this](live::Drop drop) { post([this, drop] { feed_.dropped(drop); }); };
    handler.status = [this](const std::string& text) {
        post([this, text] { feed_.status(text); });
    };
    // As velkaro-cli live: the first connection is tried like a lost one, with
    // a status line for each try, until "Trennen" (the planner may be
    // started before the boat's server).
    live::ConnectionOptions options;
    options.token = token_;
    live::LiveConnection connection(address_, std::move(options), std::move(handler));
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        stopConnection_ = [&connection] { connection.stop(); };
    }
    const auto unreachable = connection.run(std::nullopt);
    {
        const std::lock_guard lock(mutex_);
        stopConnection_ = nullptr;
    }
    post([this, unreachable] { feed_.ended(unreachable); });
}
#else
// A build without the network libraries reads recordings only.
void LiveReader::readNetwork() {
    post([this] { feed_.started(live::LiveFormat::nmea0183, live::LiveClock::arrival); });
    post([this] { feed_.ended("this build reads recordings only (file:PATH)"); });
}
#endif

} // namespace velkaro::planner
