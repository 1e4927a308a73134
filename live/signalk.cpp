// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/signalk.h"

#include "platform/numtext.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace velkaro::live {

namespace {

using nlohmann::json;

constexpr std::string_view kSpeedPath = "navigation.speedOverGround";
constexpr std::string_view kPropulsion = "propulsion.";
constexpr std::string_view kRevolutions = ".revolutions";
// Beyond these a value is a fault, not a boat: 100 m/s, 1000 Hz (60,000 rpm).
constexpr double kMaxMetresPerSecond = 100;
constexpr double kMaxHertz = 1000;

// The engine id of "propulsion.<id>.revolutions"; empty for any other path.
std::string_view engineOf(std::string_view path) {
    if (path.size() <= kPropulsion.size() + kRevolutions.size() ||
        path.substr(0, kPropulsion.size()) != kPropulsion ||
        path.substr(path.size() - kRevolutions.size()) != kRevolutions) {
        return {};
    }
    const auto id =
        path.substr(kPropulsion.size(), path.size() - kPropulsion.size() - kRevolutions.size());
    return id.find('.') == std::string_view::npos ? id : std::string_view{};
}

// "$source", or the older source object's label and talker.
std::string sourceOf(const json& update) {
    const auto named = update.find("$source");
    if (named != update.end() && named->is_string()) {
        return named->get<std::string>();
    }
    const auto object = update.find("source");
    if (object != update.end() && object->is_object()) {
        std::string text = object->value("label", std::string());
        const auto talker = object->find("talker");
        if (talker != object->end() && talker->is_string()) {
            text += "." + talker->get<std::string>();
        }
        return text;
    }
    return {};
}

} // namespace

std::string signalKSubscribe() {
    return R"({"context":"vessels.self","subscribe":[)"
           R"({"path":"navigation.speedOverGround","policy":"instant"},)"
           R"({"path":"propulsion.*.revolutions","policy":"instant"}]})";
}

std::string signalKSlipDelta(const std::string& engine, Time time,
                             std::optional<double> slipPercent) {
    const auto ratio = slipPercent ? ratioFromPercent(*slipPercent) : std::nullopt;
    // 15 digits, as the slip is shown: 54.55 % goes out as 0.5455.
    const std::string value = ratio ? FloatToStr(*ratio, NumberFormat{'.'}) : "null";
    return R"({"context":"vessels.self","updates":[{"timestamp":")" + isoTime(time) +
           R"(","values":[{"path":)" +
           json("propulsion." + engine + ".drive.propeller.slip").dump() + R"(,"value":)" + value +
           "}]}]}";
}

void SignalKReader::read(std::string_view line, std::vector<Reading>& readings, DropCounts& drops) {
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
    const json message = json::parse(line, nullptr, false);
    if (message.is_discarded()) {
        drops.add(Drop::badJson);
        return;
    }
    if (!message.is_object()) {
        drops.add(Drop::notADelta);
        return;
    }
    const auto updates = message.find("updates");
    if (updates == message.end()) {
        const auto self = message.find("self");
        if (self != message.end() && self->is_string() && message.contains("version")) {
            self_ = self->get<std::string>(); // the hello
            return;
        }
        drops.add(Drop::notADelta);
        return;
    }
    if (!updates->is_array()) {
        drops.add(Drop::wrongType);
        return;
    }
    const auto context = message.find("context");
    if (context != message.end()) {
        if (!context->is_string()) {
            drops.add(Drop::wrongType);
            return;
        }
        const auto& name = context->get_ref<const std::string&>();
        if (name != "vessels.self") {
            if (self_.empty() && name.starts_with("vessels.")) {
                self_ = name;
            } else if (name != self_) {
                drops.add(Drop::otherVessel);
                return;
            }
        }
    }
    for (const json& update : *updates) {
        const auto values = update.is_object() ? update.find("values") : update.end();
        if (!update.is_object() || values == update.end() || !values->is_array()) {
            if (!update.is_object() || !update.contains("meta")) {
                drops.add(Drop::wrongType);
            }
            continue;
        }
        std::optional<Time> recorded;
        const auto stamp = update.find("timestamp");
        if (stamp != update.end()) {
            recorded = stamp->is_string() ? parseIsoTime(stamp->get_ref<const std::string&>())
                                          : std::nullopt;
            if (!recorded) {
                drops.add(Drop::badTimestamp);
                continue;
            }
        }
        const std::string source = sourceOf(update);
        for (const json& pathValue : *values) {
            const auto path = pathValue.is_object() ? pathValue.find("path") : pathValue.end();
            if (!pathValue.is_object() || path == pathValue.end() || !path->is_string() ||
                !pathValue.contains("value")) {
                drops.add(Drop::wrongType);
                continue;
            }
            const auto& pathText = path->get_ref<const std::string&>();
            const bool speed = pathText == kSpeedPath;
            const std::string_view engine = speed ? std::string_view{} : engineOf(pathText);
            if (!speed && engine.empty()) {
                continue; // a path we do not read
            }
            const json& value = pathValue["value"];
            if (!value.is_number() || !std::isfinite(value.get<double>())) {
                drops.add(value.is_number() || value.is_null() ? Drop::notANumber
                                                               : Drop::wrongType);
                continue;
            }
            const double number = value.get<double>();
            if (number < 0 || number > (speed ? kMaxMetresPerSecond : kMaxHertz)) {
                drops.add(Drop::outOfRange);
                continue;
            }
            const auto converted = speed ? kmhFromMetresPerSecond(number) : rpmFromHertz(number);
            if (!converted) {
                drops.add(Drop::arithmetic);
                continue;
            }
            readings.push_back({speed ? Quantity::speedKmh : Quantity::engineRpm, *converted,
                                std::string(engine), source, recorded, true});
        }
    }
}

} // namespace velkaro::live
