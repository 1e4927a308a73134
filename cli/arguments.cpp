// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/arguments.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velkaro {

namespace {

// Splits a command line into Arguments, then checks it against one command. parseArguments accepts
// an option that at least one known command takes, because options may stand before the command's
// name; checkOptions must follow once the command is known, to refuse those that belong to others.
// Values keep their order and repeats: all() returns them, and one() makes a repeat an error.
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
    // The length is tested first, so a separator of several bytes is refused. The cast is needed
    // because std::ispunct is undefined for a negative char.
    const bool fits = text.size() == 1 && std::ispunct(static_cast<unsigned char>(text[0])) &&
                      text[0] != '+' && text[0] != '-';
    if (!fits) {
        throw UsageError("--decimal-separator takes one punctuation character other than + and "
                         "-, not '" +
                         text + "'");
    }
    if (text == ":" || text == ";") {
        throw UsageError("--decimal-separator '" + text + "' " +
                         (text == ":" ? "marks a range" : "separates list items") +
                         " in the table's options");
    }
    return text[0];
}

Arguments parseArguments(const std::vector<std::string>& args,
                         const std::vector<const CommandOptions*>& commands) {
    const auto takenBySome = [&](const std::string& name, auto member) {
        // `member` points to either the flags or the values list of CommandOptions, so one search
        // serves both.
        return std::any_of(commands.begin(), commands.end(), [&](const CommandOptions* command) {
            return contains(command->*member, name);
        });
    };
    const auto globalOption = [](std::string_view arg) -> const GlobalOption* {
        for (const GlobalOption& option : kGlobalOptions) {
            if ((arg.starts_with("--") && arg.substr(2) == option.name) ||
                (option.shortName && arg.starts_with("-") && arg.substr(1) == option.shortName)) {
                return &option;
            }
        }
        return nullptr;
    };
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Global options are looked up first, before or after the command, so a command option of
        // the same name would never be reached.
        if (const GlobalOption* global = globalOption(arg)) {
            switch (global->kind) {
            case GlobalOptionKind::help:
                parsed.help = true;
                continue;
            case GlobalOptionKind::version:
                parsed.version = true;
                continue;
            case GlobalOptionKind::decimalSeparator:
                if (i + 1 >= args.size()) {
                    throw UsageError(arg + " needs a value");
                }
                if (parsed.separator) {
                    throw UsageError(arg + " is given more than once");
                }
                // Takes the next argument whatever it looks like and steps over it, so it is not
                // read again as an option or command.
                parsed.separator = parseDecimalSeparator(args[++i]);
                continue;
            }
        }
        // An argument with a single dash, such as "-5", is no option here: the first such argument
        // becomes the command, later ones are positional. So does a bare "--".
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            if (parsed.command.empty()) {
                parsed.command = arg;
            } else {
                parsed.positional.push_back(arg);
            }
            continue;
        }
        const std::string name = arg.substr(2);
        // Flags are tried before values across all commands, so a name must not be a flag of one
        // command and a value option of another: it would be read as a flag, and its value as a
        // separate argument.
        if (takenBySome(name, &CommandOptions::flags)) {
            parsed.flags.push_back(name);
        } else if (takenBySome(name, &CommandOptions::values)) {
            if (i + 1 >= args.size()) {
                throw UsageError(arg + " needs a value");
            }
            parsed.values.emplace_back(name, args[++i]);
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return parsed;
}

void checkOptions(const Arguments& args, const CommandOptions& options) {
    const auto refuse = [&](const std::string& name) {
        throw UsageError("--" + name + " does not go with " + args.command);
    };
    for (const auto& [name, value] : args.values) {
        if (!contains(options.values, name)) {
            refuse(name);
        }
    }
    for (const auto& flag : args.flags) {
        if (!contains(options.flags, flag)) {
            refuse(flag);
        }
    }
    if (args.positional.size() > options.positional) {
        // With `positional` arguments allowed, that index is the first one too many: if 1 is
        // allowed and 2 are given, positional[1] is named.
        throw UsageError("unexpected argument " + args.positional[options.positional]);
    }
}

} // namespace velkaro
