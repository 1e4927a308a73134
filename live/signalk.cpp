// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/signalk.h"

#include "calc/units.h"
#include "platform/json_depth.h"
#include "platform/numtext.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <utility>

namespace velkaro::live {

namespace {

using nlohmann::json;

// These views must match a path to the letter. The speed, method and dilution paths are compared
// whole, while kPropulsion, kRevolutions and kSlip are the two ends of a path with the engine id
// between them, so their dots belong to them.
constexpr std::string_view kSpeedPath = "navigation.speedOverGround";
constexpr std::string_view kMethodQuality = "navigation.gnss.methodQuality";
constexpr std::string_view kHorizontalDilution = "navigation.gnss.horizontalDilution";
// The largest dilution still taken: 99.99 passes and 100 is dropped as out of range.
constexpr double kMaxDilution = 99.99;
constexpr std::string_view kPropulsion = "propulsion.";
constexpr std::string_view kRevolutions = ".revolutions";
constexpr std::string_view kSlip = ".drive.propeller.slip";
// Beyond these a value is a fault, not a boat: 100 m/s, 1000 Hz (60,000 rpm).
constexpr double kMaxMetresPerSecond = 100;
constexpr double kMaxHertz = 1000;

// The engine id of "propulsion.<id>.revolutions"; empty for any other path.
std::string_view engineOf(std::string_view path) {
    // The "<=" also turns away a path with nothing between prefix and suffix, and it keeps the
    // unsigned subtractions below from wrapping.
    if (path.size() <= kPropulsion.size() + kRevolutions.size() ||
        path.substr(0, kPropulsion.size()) != kPropulsion ||
        path.substr(path.size() - kRevolutions.size()) != kRevolutions) {
        return {};
    }
    // "propulsion.port.revolutions" has 27 characters; less 11 for the prefix and 12 for the
    // suffix, 4 are left from position 11: "port". The result is a view into the caller's path and
    // lives no longer than that text.
    const auto id =
        path.substr(kPropulsion.size(), path.size() - kPropulsion.size() - kRevolutions.size());
    // An id is a single path segment: "propulsion.port.drive.revolutions" would give "port.drive"
    // and is refused.
    return id.find('.') == std::string_view::npos ? id : std::string_view{};
}

// What a member of a delta held, as far as the reader asks.
enum class Kind : std::uint8_t { absent, string, number, null, array, object, other };

// Test `kind` before using the rest: `text` and `number` keep an earlier value when a repeated
// member arrives with another type.
struct Field {
    Kind kind = Kind::absent;
    std::string text; // a string
    double number = 0;
};

// One element of a "values" array. An element that is no object is kept too, with `object` false,
// so that read() can count it as dropped.
struct PathValue {
    bool object = false;
    Field path, value;
};

struct Update {
    bool object = false;
    Kind values = Kind::absent;
    // A range of indexes, not pointers, because the shared vector may move its elements while
    // later updates add to it.
    std::size_t first = 0, count = 0; // its path-values in Delta::pathValues
    bool meta = false;
    Field timestamp, named; // "timestamp", "$source"
    bool sourceObject = false;
    Field label, talker; // of "source"
};

// The parts of a delta the reader looks at, gathered in one pass whatever
// the order of the members; a member given twice counts as its last, as in
// a parsed document.
struct Delta {
    bool object = false;
    Kind updates = Kind::absent;
    Field context, self;
    bool version = false;
    std::vector<Update> updateList;
    std::vector<PathValue> pathValues;
};

// nlohmann's SAX events into a Delta, without building the document. Only
// the containers the reader knows are followed; anything else, however deep,
// is passed over by counting its brackets.
class DeltaHandler {
  public:
    explicit DeltaHandler(Delta& delta) : delta_(delta) {}

    // Each handler returns true to let the parse go on; only parse_error() returns false, which
    // ends it and makes sax_parse() report failure.
    bool null() { return scalar(Kind::null); }
    bool boolean(bool) { return scalar(Kind::other); }
    bool number_integer(json::number_integer_t value) { return number(static_cast<double>(value)); }
    bool number_unsigned(json::number_unsigned_t value) {
        return number(static_cast<double>(value));
    }
    bool number_float(json::number_float_t value, const json::string_t&) { return number(value); }
    bool string(json::string_t& value) {
        // The parser's string is only lent for the event, so the pointer is used at once, by set()
        // within the scalar() call below.
        text_ = &value;
        return scalar(Kind::string);
    }
    bool binary(json::binary_t&) { return scalar(Kind::other); }
    bool start_object(std::size_t) { return open(Kind::object); }
    bool start_array(std::size_t) { return open(Kind::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Remembers which known member the next value belongs to; place() reads it when that value
    // arrives.
    bool key(json::string_t& name);
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    enum class Frame : std::uint8_t { top, updates, update, values, pathValue, source };
    enum class Key : std::uint8_t {
        other,
        updates,
        context,
        self,
        version,
        values,
        meta,
        timestamp,
        named,
        source,
        path,
        value,
        label,
        talker
    };
    // One followed container: what it is, and the last member name seen in it. In the two array
    // frames the key stays `other`, since elements have no names.
    struct Level {
        Frame frame;
        Key key;
    };

    bool number(double value) {
        number_ = value;
        return scalar(Kind::number);
    }
    bool scalar(Kind kind) {
        // Values inside a skipped container are ignored. A scalar at the top of the document has
        // no level to be filed under, so Delta::object stays false and read() rejects the line.
        if (skip_ == 0 && depth_ > 0) {
            place(kind);
        }
        return true;
    }
    bool open(Kind kind) {
        // Inside a skipped container the kind no longer matters; only the bracket count does. For
        // "value":{"a":[1]} skip_ goes 1, 2, 1, 0, and the members after it are read as usual.
        if (skip_ > 0) {
            ++skip_;
            return true;
        }
        std::optional<Frame> frame;
        // The outermost container has no parent to be filed under, so it is handled before
        // place(), which needs a level. An outermost array is skipped whole.
        if (depth_ == 0) {
            delta_.object = kind == Kind::object;
            frame = delta_.object ? std::optional(Frame::top) : std::nullopt;
        } else {
            // The container is filed with its kind even when it is then skipped, so read() can
            // tell a value of the wrong type from an absent one.
            frame = place(kind);
        }
        if (frame) {
            levels_[depth_++] = {*frame, Key::other};
        } else {
            skip_ = 1;
        }
        return true;
    }
    bool close() {
        // Brackets close in reverse order, so while skip_ is above zero the one closing belongs to
        // the skipped part, and otherwise to the innermost followed level.
        if (skip_ > 0) {
            --skip_;
        } else {
            --depth_;
        }
        return true;
    }
    void set(Field& field, Kind kind) {
        field.kind = kind;
        if (kind == Kind::string) {
            // Moving leaves the parser's buffer unspecified, which is fine because the SAX
            // interface lets a handler take the string.
            field.text = std::move(*text_);
        } else if (kind == Kind::number) {
            field.number = number_;
        }
    }
    // Files a value under the member or element it is; the frame to follow
    // when it is a container the reader knows.
    std::optional<Frame> place(Kind kind);

    Delta& delta_;
    // Followed containers nest at most five deep: top, updates, update,
    // values, path-value (or source).
    std::array<Level, 5> levels_{};
    // The number of levels in use; the innermost is levels_[depth_ - 1].
    std::size_t depth_ = 0;
    // Open brackets within a container that is passed over; 0 while following. depth_ does not
    // change until it is back at 0.
    std::size_t skip_ = 0;
    json::string_t* text_ = nullptr;
    double number_ = 0;
};

bool DeltaHandler::key(json::string_t& name) {
    // Names inside a skipped container must not touch the level around it, whose key still
    // describes the member being skipped.
    if (skip_ > 0) {
        return true;
    }
    Level& level = levels_[depth_ - 1];
    // Reset first, so that a value under an unknown name is not filed under the member before it.
    level.key = Key::other;
    switch (level.frame) {
    case Frame::top:
        level.key = name == "updates"   ? Key::updates
                    : name == "context" ? Key::context
                    : name == "self"    ? Key::self
                    : name == "version" ? Key::version
                                        : Key::other;
        break;
    case Frame::update:
        level.key = name == "values"      ? Key::values
                    : name == "meta"      ? Key::meta
                    : name == "timestamp" ? Key::timestamp
                    : name == "$source"   ? Key::named
                    : name == "source"    ? Key::source
                                          : Key::other;
        break;
    case Frame::pathValue:
        level.key = name == "path" ? Key::path : name == "value" ? Key::value : Key::other;
        break;
    case Frame::source:
        level.key = name == "label" ? Key::label : name == "talker" ? Key::talker : Key::other;
        break;
    case Frame::updates:
    case Frame::values:
        break;
    }
    return true;
}

std::optional<DeltaHandler::Frame> DeltaHandler::place(Kind kind) {
    const Level level = levels_[depth_ - 1];
    const bool object = kind == Kind::object;
    switch (level.frame) {
    case Frame::top:
        switch (level.key) {
        case Key::updates:
            delta_.updates = kind;
            // A second "updates" member replaces the first, so both lists are emptied together;
            // the indexes in the updates point into pathValues.
            delta_.updateList.clear();
            delta_.pathValues.clear();
            return kind == Kind::array ? std::optional(Frame::updates) : std::nullopt;
        case Key::context:
            set(delta_.context, kind);
            break;
        case Key::self:
            set(delta_.self, kind);
            break;
        case Key::version:
            // Only the presence of "version" is kept, whatever its type; read() needs it to
            // recognise a hello.
            delta_.version = true;
            break;
        default:
            break;
        }
        return std::nullopt;
    case Frame::updates:
        // Added for every element, an object or not. The frames below then file into back(), which
        // is the update being read until the next element starts.
        delta_.updateList.emplace_back().object = object;
        return object ? std::optional(Frame::update) : std::nullopt;
    case Frame::update: {
        Update& update = delta_.updateList.back();
        switch (level.key) {
        case Key::values:
            update.values = kind;
            // The range starts at the present end of the shared vector. If "values" is given
            // twice, the first set stays in the vector but no range covers it any more.
            update.first = delta_.pathValues.size();
            update.count = 0;
            return kind == Kind::array ? std::optional(Frame::values) : std::nullopt;
        case Key::meta:
            update.meta = true;
            break;
        case Key::timestamp:
            set(update.timestamp, kind);
            break;
        case Key::named:
            set(update.named, kind);
            break;
        case Key::source:
            update.sourceObject = object;
            // Label and talker are cleared so that a repeated "source" does not mix its parts with
            // those of the one before.
            update.label = {};
            update.talker = {};
            return object ? std::optional(Frame::source) : std::nullopt;
        default:
            break;
        }
        return std::nullopt;
    }
    case Frame::values:
        // Elements of one array arrive without any other update's in between, so counting them is
        // enough to keep the range contiguous.
        ++delta_.updateList.back().count;
        delta_.pathValues.emplace_back().object = object;
        return object ? std::optional(Frame::pathValue) : std::nullopt;
    case Frame::pathValue:
        if (level.key == Key::path) {
            set(delta_.pathValues.back().path, kind);
        } else if (level.key == Key::value) {
            set(delta_.pathValues.back().value, kind);
        }
        // Nothing below a path-value is followed, which is why five levels are enough: an object
        // or array given as "value" leaves only its kind.
        return std::nullopt;
    case Frame::source:
        if (level.key == Key::label) {
            set(delta_.updateList.back().label, kind);
        } else if (level.key == Key::talker) {
            set(delta_.updateList.back().talker, kind);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// "$source", or the older source object's label and talker.
std::string sourceOf(const Update& update) {
    // A "$source" string wins even when a source object is there as well.
    if (update.named.kind == Kind::string) {
        return update.named.text;
    }
    if (!update.sourceObject) {
        return {};
    }
    // Label "nmea0183" with talker "GP" gives "nmea0183.GP", the same form a "$source" has; a part
    // that is no string is left out.
    std::string text = update.label.kind == Kind::string ? update.label.text : std::string();
    if (update.talker.kind == Kind::string) {
        text += "." + update.talker.text;
    }
    return text;
}

// navigation.gnss.methodQuality as Signal K names it; nothing for a text
// it does not name.
std::optional<FixQuality> methodQuality(const std::string& text) {
    // Names that mean no usable position map to FixQuality::none, which still yields a reading.
    // That differs from an unknown name, which yields none and is counted as dropped.
    static constexpr std::pair<std::string_view, FixQuality> kMethods[] = {
        {"no GPS", FixQuality::none},
        {"GNSS Fix", FixQuality::gnss},
        {"DGNSS fix", FixQuality::differential},
        {"Precise GNSS", FixQuality::differential},
        {"RTK fixed integer", FixQuality::rtkFixed},
        {"RTK float", FixQuality::rtkFloat},
        {"Estimated (DR) mode", FixQuality::none},
        {"Manual input", FixQuality::none},
        {"Simulator mode", FixQuality::none},
        {"Error", FixQuality::none},
    };
    for (const auto& [name, quality] : kMethods) {
        // The match is exact, case included: "GNSS Fix" is known and "GNSS fix" is not.
        if (text == name) {
            return quality;
        }
    }
    return std::nullopt;
}

} // namespace

// The optional entry brings its own leading comma, so the list is valid JSON with or without it.
std::string signalKSubscribe(bool slips) {
    return R"({"context":"vessels.self","subscribe":[)"
           R"({"path":"navigation.speedOverGround","policy":"instant"},)"
           R"({"path":"navigation.gnss.methodQuality","policy":"instant"},)"
           R"({"path":"navigation.gnss.horizontalDilution","policy":"instant"},)"
           R"({"path":"propulsion.*.revolutions","policy":"instant"})" +
           std::string(slips ? R"(,{"path":"propulsion.*.drive.propeller.slip","policy":"instant"})"
                             : "") +
           "]}";
}

std::string signalKSlipDelta(const std::string& engine, Time time,
                             std::optional<double> slipPercent) {
    // An absent slip and a ratio that could not be computed both end as null on the server.
    const auto ratio = slipPercent ? ratioFromPercent(*slipPercent) : std::nullopt;
    // 15 digits, as the slip is shown: 54.55 % goes out as 0.5455.
    const std::string value = ratio ? FloatToStr(*ratio, NumberFormat{'.'}) : "null";
    // The path goes through json().dump(), which adds the quotes and escapes what an engine id may
    // contain; dump() throws if the id is not valid UTF-8. The value is inserted bare, as a JSON
    // number or null.
    return R"({"context":"vessels.self","updates":[{"timestamp":")" + isoTime(time) +
           R"(","values":[{"path":)" +
           json("propulsion." + engine + ".drive.propeller.slip").dump() + R"(,"value":)" + value +
           "}]}]}";
}

void SignalKReader::read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops) {
    // A recording written on Windows ends its lines in "\r\n".
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Checked after the "\r" is gone, so the line ending does not count towards the limit. Each
    // check up to the parse rejects the line as a whole with a single drop.
    if (line.size() > kMaxLineBytes) {
        drops.add(Drop::lineTooLong);
        return;
    }
    // The parser takes what JSON allows inside strings; a raw control
    // character or a broken sequence is refused before it.
    if (!isCleanUtf8(line)) {
        drops.add(Drop::invalidUtf8);
        return;
    }
    // A delta needs six levels; deeper is no delta, however valid its JSON.
    if (jsonNestsDeeper(line)) {
        drops.add(Drop::notADelta);
        return;
    }
    Delta message;
    DeltaHandler handler(message);
    // Readings are appended only after the whole line has parsed, so a line that breaks off
    // halfway adds none.
    if (!json::sax_parse(line.begin(), line.end(), &handler)) {
        drops.add(Drop::badJson);
        return;
    }
    if (!message.object) {
        drops.add(Drop::notADelta);
        return;
    }
    if (message.updates == Kind::absent) {
        // A message without "updates" is a hello only if it has both a string "self" and a
        // "version". It replaces any vessel name learned from a context before.
        if (message.self.kind == Kind::string && message.version) {
            self_ = message.self.text; // the hello
            return;
        }
        drops.add(Drop::notADelta);
        return;
    }
    if (message.updates != Kind::array) {
        drops.add(Drop::wrongType);
        return;
    }
    // A delta without a context is taken as our own vessel's.
    if (message.context.kind != Kind::absent) {
        if (message.context.kind != Kind::string) {
            drops.add(Drop::wrongType);
            return;
        }
        const std::string& name = message.context.text;
        if (name != "vessels.self") {
            // With no name known, a first context "vessels.a" is adopted; after that "vessels.b"
            // is dropped as another vessel until a hello changes self_.
            if (self_.empty() && name.starts_with("vessels.")) {
                self_ = name;
            } else if (name != self_) {
                drops.add(Drop::otherVessel);
                return;
            }
        }
    }
    for (const Update& update : message.updateList) {
        if (!update.object || update.values != Kind::array) {
            // An update object that carries "meta" and no values array is passed over without
            // being counted.
            if (!update.object || !update.meta) {
                drops.add(Drop::wrongType);
            }
            continue;
        }
        std::optional<Time> recorded;
        // A missing timestamp is allowed and leaves `recorded` empty. One that is present but
        // unreadable costs the whole update, counted once however many values it has.
        if (update.timestamp.kind != Kind::absent) {
            recorded = update.timestamp.kind == Kind::string ? parseIsoTime(update.timestamp.text)
                                                             : std::nullopt;
            if (!recorded) {
                drops.add(Drop::badTimestamp);
                continue;
            }
        }
        const std::string source = sourceOf(update);
        for (std::size_t i = update.first; i < update.first + update.count; ++i) {
            const PathValue& pathValue = message.pathValues[i];
            // A null value passes this test, because it is present; the branches below decide how
            // it is counted.
            if (!pathValue.object || pathValue.path.kind != Kind::string ||
                pathValue.value.kind == Kind::absent) {
                drops.add(Drop::wrongType);
                continue;
            }
            const std::string& pathText = pathValue.path.text;
            const Field& value = pathValue.value;
            if (pathText == kMethodQuality) {
                const auto quality =
                    value.kind == Kind::string ? methodQuality(value.text) : std::nullopt;
                if (!quality) {
                    drops.add(Drop::wrongType);
                    continue;
                }
                readings.push_back({Quantity::fixQuality,
                                    static_cast<double>(*quality),
                                    {},
                                    source,
                                    recorded,
                                    true});
                continue;
            }
            if (pathText == kHorizontalDilution) {
                // Zero and negative dilutions fail "> 0" and count as out of range; a text such as
                // "1.2" counts as the wrong type.
                if (value.kind != Kind::number || !(value.number > 0) ||
                    value.number > kMaxDilution) {
                    drops.add(value.kind == Kind::number ? Drop::outOfRange : Drop::wrongType);
                    continue;
                }
                readings.push_back({Quantity::hdop, value.number, {}, source, recorded, true});
                continue;
            }
            const bool speed = pathText == kSpeedPath;
            // An empty engine has two meanings, told apart by `speed`: the speed path has no
            // engine, and any other path is not one to read.
            const std::string_view engine = speed ? std::string_view{} : engineOf(pathText);
            if (!speed && engine.empty()) {
                if (pathText.starts_with(kPropulsion) && pathText.ends_with(kSlip)) {
                    // Counted by path alone, whatever the value is, null included; no reading is
                    // made from it.
                    ++slips_; // ours coming back, when we publish
                }
                continue; // a path we do not read
            }
            if (value.kind != Kind::number || !std::isfinite(value.number)) {
                // Null is grouped with numbers that are not finite, as a sensor without data;
                // texts, booleans and containers are the wrong type.
                drops.add(value.kind == Kind::number || value.kind == Kind::null ? Drop::notANumber
                                                                                 : Drop::wrongType);
                continue;
            }
            const double number = value.number;
            // Both ends are included: 0 is a valid standstill, and exactly 100 m/s or 1000 Hz
            // still passes.
            if (number < 0 || number > (speed ? kMaxMetresPerSecond : kMaxHertz)) {
                drops.add(Drop::outOfRange);
                continue;
            }
            // 5 m/s becomes 18 km/h and 25 Hz becomes 1500 rpm.
            const auto converted = speed ? kmhFromMetresPerSecond(number) : rpmFromHertz(number);
            if (!converted) {
                drops.add(Drop::arithmetic);
                continue;
            }
            // The engine is copied into a string because the view points into `message`, which
            // ends with this call.
            readings.push_back({speed ? Quantity::speedKmh : Quantity::engineRpm, *converted,
                                std::string(engine), source, recorded, true});
        }
    }
}

} // namespace velkaro::live
