// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velkaro {

// A malformed command line: exit status 2. The text is one line and names
// the option at fault.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The options that any command line may hold, before or after the command.
// The parser and the general help read them from this one table.
enum class GlobalOptionKind { decimalSeparator, help, version };
struct GlobalOption {
    GlobalOptionKind kind;
    const char* name;      // without "--"
    const char* shortName; // without "-", or nullptr
    const char* value;     // the value's name in the help, or nullptr for a flag
    const char* help;      // one line
};
inline constexpr GlobalOption kGlobalOptions[] = {
    {GlobalOptionKind::decimalSeparator, "decimal-separator", nullptr, "C",
     "Use C instead of the locale's decimal separator."},
    {GlobalOptionKind::help, "help", "h", nullptr,
     "Show this text; after a command, that command's."},
    {GlobalOptionKind::version, "version", nullptr, nullptr, "Show the version."},
};

// The command line after the program name, split into the global options,
// the command, its options and its other arguments.
//   {"--decimal-separator", ",", "slip", "--gps", "40", "--gps", "42", "--cup"}
//   -> separator ',', command "slip", values {{"gps", "40"}, {"gps", "42"}}, flags {"cup"}
struct Arguments {
    std::optional<char> separator;
    std::string command;
    std::vector<std::pair<std::string, std::string>> values; // name without "--", in order
    std::vector<std::string> flags;
    bool help = false;
    bool version = false;
    std::vector<std::string> positional;

    // Every value given for the option, in order.
    std::vector<std::string> all(const std::string& name) const;
    // The option's value; nothing when it is missing. Given twice is an error.
    std::optional<std::string> one(const std::string& name) const;
    bool has(const std::string& flag) const;
};

// What a command takes: options with a value, flags, and at most
// `positional` other arguments.
struct CommandOptions {
    std::vector<std::string> values, flags;
    std::size_t positional = 0;
};

// Throws UsageError for an option that no command in `commands` takes, an
// option without its value, a decimal separator that cannot be one and one
// given twice.
Arguments parseArguments(const std::vector<std::string>& args,
                         const std::vector<const CommandOptions*>& commands);

// Throws UsageError for an option or flag the command does not take, and
// for more other arguments than it takes.
void checkOptions(const Arguments& args, const CommandOptions& options);

// The decimal separator given on the command line: one ASCII punctuation
// character other than the signs, since a digit, a letter (the exponent's
// E), a sign or a blank would make number texts ambiguous, and other than
// the range mark ":" and the list separator ";".
//   "," -> ','    "." -> '.'    "5", "e", "-", " ", ",,", ":", ";" -> throws UsageError
char parseDecimalSeparator(const std::string& text);

} // namespace velkaro
