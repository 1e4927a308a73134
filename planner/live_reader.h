// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/session.h"
#include "live/source_address.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velkaro::planner {

// What a reader hands on, always on the thread that made the reader (the
// window's), in this order: `started` once the source is open, then lines,
// drops and states as they come, `ended` last. Nothing comes after stop().
struct LiveFeed {
    std::function<void(live::LiveFormat, live::LiveClock)> started;
    std::function<void(const std::string& line, live::Time arrival)> line;
    std::function<void(live::Drop)> dropped;
    // The connection's own words: "connected to ws://...", "connection lost
    // (...); trying again in 2 s".
    std::function<void(const std::string& text)> status;
    // Nothing at the end of a recording; otherwise why the source cannot be
    // reached, in one line.
    std::function<void(const std::optional<std::string>& unreachable)> ended;
};

// A recording is read at the pace of the times in it, as the boat sent it;
// `fast` reads it as quickly as the window takes it (tests, replays).
enum class FilePace { recorded, fast };

// Reads a source on a worker thread of its own and posts every line to the
// window's thread, where a LiveStream turns it into updates. A network
// source goes by the time of arrival, a file by its recorded time.
//   LiveReader reader(*parseSourceAddress("file:run-up.nmea"), FilePace::recorded, "", feed);
//   ...                      // feed.line(...) on this thread, once a second
//   reader.stop();           // or the destructor: the worker is joined
class LiveReader final : public QObject {
  public:
    // `token` goes to a Signal K server that wants one; it is never shown.
    LiveReader(live::SourceAddress address, FilePace pace, std::string token, LiveFeed feed);
    ~LiveReader() override;
    LiveReader(const LiveReader&) = delete;
    LiveReader& operator=(const LiveReader&) = delete;

    // Ends the reading and waits for the worker; lines already posted are
    // not handed on.
    void stop();
    // Waits for a worker that ended by itself (after `ended`).
    void join();
    bool running() const { return worker_.joinable(); }

  private:
    void readFile();
    void readNetwork();
    // Hands `call` to the window's thread; waits while the window is far
    // behind, so a file read fast does not pile up in memory. False once
    // stopped.
    bool post(std::function<void()> call);
    // False when stopped before `until`.
    bool sleepUntil(std::chrono::steady_clock::time_point until);

    live::SourceAddress address_;
    FilePace pace_;
    std::string token_;
    LiveFeed feed_; // used on the window's thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::size_t pending_ = 0;
    std::function<void()> stopConnection_; // while a network connection runs
    std::thread worker_;                   // last: started when everything above stands
};

} // namespace velkaro::planner
