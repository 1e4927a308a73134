// SPDX-License-Identifier: GPL-3.0-or-later
// The live session as a WebAssembly module for the Signal K plugin and its
// web app: Signal K deltas in, as `velkaro-cli live` reads them from a
// server, and its updates, steady runs and slip deltas out as JSON. No
// formula here: LiveStream does the work, exactly as for the CLI.
//
//   const id = velkaro_open('{"pitch":21,"gearRatio":2}');
//   velkaro_line(id, JSON.stringify(delta), Date.now());
//   -> {"updates":[{"time":"…","engine":"port","rpm":5500,…,"slip_smoothed":54.55}],
//       "runs":[],"notes":[],"publish":["{\"context\":\"vessels.self\",…}"]}
#include "signalk/live_api.h"

#include "calc/units.h"
#include "live/session.h"
#include "live/signalk.h"
#include "platform/numtext.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <variant>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define VELKARO_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define VELKARO_EXPORT extern "C"
#endif

namespace {

using namespace velkaro;
using namespace velkaro::live;
using Json = nlohmann::json;

// A plugin opens one session per start; a page one per connection. More
// than this at once is a leak on the caller's side, refused.
constexpr std::size_t kMaxSessions = 64;

struct Session {
    LiveStream stream;
    std::uint64_t updates = 0;
    std::uint64_t runs = 0;
    // Whether replies carry the updates themselves (a page shows them); the
    // plugin needs only their slip deltas, and saves the formatting.
    bool withUpdates = true;
};

std::map<int, std::unique_ptr<Session>>& sessions() {
    static std::map<int, std::unique_ptr<Session>> all;
    return all;
}

// The text handed back to JavaScript: valid until the next call.
std::string& reply() {
    static std::string text;
    return text;
}

const char* answer(std::string text) {
    reply() = std::move(text);
    return reply().c_str();
}

// The numbers as `velkaro-cli live --format json` prints them.
Json number(double value) {
    return Json::parse(FloatToStr(value, NumberFormat{'.'}));
}

Json number(std::optional<double> value) {
    return value ? number(*value) : Json(nullptr);
}

// Seconds above zero, at most a day, as the CLI's --window and --steady.
std::optional<std::chrono::microseconds> seconds(const Json& options, const char* name,
                                                 double fallback) {
    const auto found = options.find(name);
    if (found == options.end() || found->is_null()) {
        return std::chrono::microseconds(std::llround(fallback * 1e6));
    }
    if (!found->is_number()) {
        return std::nullopt;
    }
    const double value = found->get<double>();
    if (!(value > 0 && value <= 86400)) {
        return std::nullopt;
    }
    return std::chrono::microseconds(std::llround(value * 1e6));
}

// The plugin's options (its JSON schema in index.js) as the CLI's
// arguments; a text saying what is wrong otherwise.
struct Options {
    LiveSettings settings;
    bool withUpdates = true;
};

std::variant<Options, std::string> settingsFrom(std::string_view text) {
    Json options;
    try {
        options = Json::parse(text);
    } catch (const Json::exception&) {
        return std::string("the options are no JSON");
    }
    if (!options.is_object()) {
        return std::string("the options are no JSON object");
    }
    LiveSettings settings;
    const auto positive = [&](const char* name, double& into) -> bool {
        const auto found = options.find(name);
        if (found == options.end() || !found->is_number() || !(found->get<double>() > 0) ||
            !std::isfinite(found->get<double>())) {
            return false;
        }
        into = found->get<double>();
        return true;
    };
    if (!positive("pitch", settings.pitchInches)) {
        return std::string("pitch must be a number above 0 (inches)");
    }
    if (!positive("gearRatio", settings.gearRatio)) {
        return std::string("gearRatio must be a number above 0");
    }
    const auto text_of = [&](const char* name) -> std::optional<std::string> {
        const auto found = options.find(name);
        if (found == options.end() || found->is_null()) {
            return std::string();
        }
        if (!found->is_string() || found->get<std::string>().size() > 256) {
            return std::nullopt;
        }
        return found->get<std::string>();
    };
    const auto cup = options.find("cup");
    if (cup != options.end() && !cup->is_null() && !cup->is_boolean()) {
        return std::string("cup must be true or false");
    }
    settings.cupped = cup != options.end() && cup->is_boolean() && cup->get<bool>();
    const auto engine = text_of("engine");
    const auto source = text_of("source");
    if (!engine || !source) {
        return std::string("engine and source must be texts of at most 256 bytes");
    }
    settings.engine = *engine;
    if (!source->empty()) {
        settings.sources = {*source};
    }
    const auto window = seconds(options, "window", 3);
    const auto steady = seconds(options, "steady", 10);
    if (!window || !steady) {
        return std::string("window and steady take seconds above 0, at most 86400");
    }
    settings.window = *window;
    settings.steady = *steady;
    const auto updates = options.find("updates");
    return Options{std::move(settings),
                   !(updates != options.end() && updates->is_boolean() && !updates->get<bool>())};
}

Json updateJson(const LiveUpdate& u) {
    return {{"time", isoTime(u.time)},
            {"engine", u.engine},
            {"rpm", number(u.rpm)},
            {"speed_kmh", number(u.speedKmh)},
            {"speed_kn", number(shownSpeedInUnit(u.speedKmh, SpeedUnit::knots))},
            {"theoretical_kmh", number(u.theoreticalKmh)},
            {"slip", number(u.slip)},
            {"slip_smoothed", number(u.slipSmoothed)},
            {"speed_source", u.speedSource}};
}

Json runJson(const SteadyRun& r) {
    return {{"from", isoTime(r.from)},
            {"to", isoTime(r.to)},
            {"engine", r.engine},
            {"rpm", number(r.rpm)},
            {"speed_kmh", number(r.speedKmh)},
            {"slip", number(r.slip)}};
}

const char* eventsReply(Session& session, const LiveEvents& events) {
    session.updates += events.updates.size();
    session.runs += events.runs.size();
    if (events.updates.empty() && events.runs.empty() && events.notes.empty()) {
        return answer(R"({"updates":[],"runs":[],"notes":[],"publish":[]})");
    }
    Json updates = Json::array(), runs = Json::array(), notes = Json::array(),
         publish = Json::array();
    for (const LiveUpdate& update : events.updates) {
        if (session.withUpdates) {
            updates.push_back(updateJson(update));
        }
        // The same delta as `velkaro-cli live --publish` sends.
        publish.push_back(signalKSlipDelta(update.engine, update.time, update.slipSmoothed));
    }
    for (const SteadyRun& run : events.runs) {
        runs.push_back(runJson(run));
    }
    for (const std::string& note : events.notes) {
        notes.push_back(note);
    }
    const Json out = {{"updates", std::move(updates)},
                      {"runs", std::move(runs)},
                      {"notes", std::move(notes)},
                      {"publish", std::move(publish)}};
    // Texts from the wire that are no UTF-8 come back with U+FFFD rather
    // than as an exception.
    return answer(out.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Session* find(int id) {
    const auto found = sessions().find(id);
    return found == sessions().end() ? nullptr : found->second.get();
}

} // namespace

// A new session; its id (above 0), or 0 with velkaro_error() saying why.
VELKARO_EXPORT int velkaro_open(const char* options) {
    auto parsed = settingsFrom(options ? options : "");
    if (auto* error = std::get_if<std::string>(&parsed)) {
        answer(*error);
        return 0;
    }
    if (sessions().size() >= kMaxSessions) {
        answer("too many sessions open");
        return 0;
    }
    static int next = 0;
    const int id = ++next;
    auto& chosen = std::get<Options>(parsed);
    sessions().emplace(
        id, std::make_unique<Session>(Session{
                LiveStream(LiveFormat::signalK, LiveClock::arrival, std::move(chosen.settings)), 0,
                0, chosen.withUpdates}));
    return id;
}

// Why the last velkaro_open() failed.
VELKARO_EXPORT const char* velkaro_error() {
    return reply().c_str();
}

// One delta (or the server's hello), arrived at `arrivalMs` (milliseconds
// since 1970, as Date.now()). The events it brought, as JSON.
VELKARO_EXPORT const char* velkaro_line(int id, const char* line, double arrivalMs) {
    Session* session = find(id);
    if (!session || !line) {
        return answer("{}");
    }
    LiveEvents events;
    const auto arrival = Time(std::chrono::microseconds(
        std::isfinite(arrivalMs) && std::abs(arrivalMs) < 1e15 ? std::llround(arrivalMs * 1000)
                                                               : 0));
    session->stream.line(line, arrival, events);
    return eventsReply(*session, events);
}

// The end of the input: the open steady run, if it is one.
VELKARO_EXPORT const char* velkaro_finish(int id) {
    Session* session = find(id);
    if (!session) {
        return answer("{}");
    }
    LiveEvents events;
    session->stream.finish(events);
    return eventsReply(*session, events);
}

// What the status line shows: updates, runs, the input dropped by kind.
VELKARO_EXPORT const char* velkaro_status(int id) {
    Session* session = find(id);
    if (!session) {
        return answer("{}");
    }
    const LiveSession& live = session->stream.session();
    Json sources = Json::array();
    for (const SourceSeen& seen : live.sources()) {
        sources.push_back({{"quantity", seen.quantity == Quantity::speedKmh ? "speed" : "rpm"},
                           {"engine", seen.engine},
                           {"source", seen.source},
                           {"used", seen.used}});
    }
    const Json out = {{"updates", session->updates},
                      {"runs", session->runs},
                      {"dropped", session->stream.drops().total()},
                      {"droppedText", session->stream.drops().summary()},
                      {"repeats", session->stream.repeats()},
                      {"engines", live.engines()},
                      {"sources", std::move(sources)}};
    return answer(out.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// What to subscribe to, as `velkaro-cli live` asks a server for it.
VELKARO_EXPORT const char* velkaro_subscribe() {
    return answer(signalKSubscribe());
}

VELKARO_EXPORT void velkaro_close(int id) {
    sessions().erase(id);
}
