// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/live_reader.h"

#include "live/recording.h"
#if VELKARO_LIVE_NETWORK
#include "live/net/connection.h"
#endif

#include <cstring>

namespace velkaro::planner {

namespace {

// Lines handed on but not yet taken by the window.
constexpr std::size_t kMostPending = 4096;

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
    live::RecordingFile file(address_.path);
    if (!file.opened()) {
        const std::string reason = std::strerror(file.error());
        post([this, reason] { feed_.ended(reason); });
        return;
    }
    const live::LiveFormat format = file.format();
    bool going = post([this, format] { feed_.started(format, live::LiveClock::recorded); });
    // The window's stream does the calculation; here only the pace.
    live::RecordedTimes times(format);
    live::DropCounts tooLong;
    const auto wallStart = std::chrono::steady_clock::now();
    std::optional<live::Time> firstRecorded;
    const auto onLine = [&](std::string_view line) {
        if (going && pace_ == FilePace::recorded) {
            if (const auto recorded = times.line(line)) {
                firstRecorded = firstRecorded.value_or(*recorded);
                going = sleepUntil(wallStart + (*recorded - *firstRecorded));
            }
        }
        going = going && post([this, text = std::string(line)] { feed_.line(text, {}); });
    };
    // The file counts a line over the limit; the window is told of each.
    const auto split = [&](const auto& step) {
        const auto before = tooLong.total();
        const bool more = step();
        for (auto n = before; going && n < tooLong.total(); ++n) {
            going = post([this] { feed_.dropped(live::Drop::lineTooLong); });
        }
        return more;
    };
    while (going && split([&] { return file.next(onLine, tooLong); })) {
    }
    if (file.error() != 0) {
        const std::string reason = std::strerror(file.error());
        post([this, reason] { feed_.ended(reason); });
        return;
    }
    split([&] {
        file.finish(onLine, tooLong);
        return false;
    });
    post([this] { feed_.ended(std::nullopt); });
}

#if VELKARO_LIVE_NETWORK
void LiveReader::readNetwork() {
    const live::LiveFormat format = *live::formatOf(address_);
    post([this, format] { feed_.started(format, live::LiveClock::arrival); });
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
    const live::LiveFormat format = *live::formatOf(address_);
    post([this, format] { feed_.started(format, live::LiveClock::arrival); });
    post([this] { feed_.ended("this build reads recordings only (file:PATH)"); });
}
#endif

} // namespace velkaro::planner
