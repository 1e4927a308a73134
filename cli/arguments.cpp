#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace velkaro {

namespace {

constexpr std::array<std::string_view, 19> kValueOptions = {
    "pitch",  "gear",      "rpm", "slip", "gps",    "unit",   "format",
    "max-cells", "kmh",    "mph", "kn",   "decimal-separator", "engine", "window",
    "steady", "duration",  "count", "source", "token-file"};
constexpr std::array<std::string_view, 2> kFlags = {"cup", "realtime"};

template <class List> bool contains(const List& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::vector<std::string> Arguments::all(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& [option, value] : values) {
        if (option == name) {
            found.push_back(value);
        }
    }
    return found;
}

std::optional<std::string> Arguments::one(const std::string& name) const {
    const auto found = all(name);
    if (found.size() > 1) {
        throw UsageError("--" + name + " is given more than once");
    }
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

bool Arguments::has(const std::string& flag) const {
    return contains(flags, flag);
}

char parseDecimalSeparator(const std::string& text) {
    const bool fits = text.size() == 1 && std::ispunct(static_cast<unsigned char>(text[0])) &&
                      text[0] != '+' && text[0] != '-';
    if (!fits) {
        throw UsageError("--decimal-separator takes one punctuation character other than + and "
                         "-, not '" +
                         text + "'");
    }
    return text[0];
}

Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            if (parsed.command.empty()) {
                parsed.command = arg;
            } else {
                parsed.positional.push_back(arg);
            }
            continue;
        }
        const std::string name = arg.substr(2);
        if (contains(kFlags, name)) {
            parsed.flags.push_back(name);
        } else if (contains(kValueOptions, name)) {
            if (i + 1 >= args.size()) {
                throw UsageError(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (name == "decimal-separator") {
                parsed.separator = parseDecimalSeparator(value);
            } else {
                parsed.values.emplace_back(name, value);
            }
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return parsed;
}

void checkOptions(const Arguments& args, std::initializer_list<const char*> values,
                  std::initializer_list<const char*> flags, std::size_t positional) {
    const auto refuse = [&](const std::string& name) {
        throw UsageError("--" + name + " does not go with " + args.command);
    };
    for (const auto& [name, value] : args.values) {
        if (std::find(values.begin(), values.end(), name) == values.end()) {
            refuse(name);
        }
    }
    for (const auto& flag : args.flags) {
        if (std::find(flags.begin(), flags.end(), flag) == flags.end()) {
            refuse(flag);
        }
    }
    if (args.positional.size() > positional) {
        throw UsageError("unexpected argument " + args.positional[positional]);
    }
}

} // namespace velkaro
