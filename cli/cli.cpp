// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "cli/commands.h"
#include "cli/printable.h"

#include <new>
#include <ostream>

namespace velkaro {

namespace {

// Carries one command line from parsing to an exit status. After parsing come --version, the
// unknown-command check, --help and the options check, and the command runs last, so help and
// version need none of a command's options. A UsageError, from the command too, becomes one line
// and status 2. runCli wraps this and turns other standard exceptions into status 1.
int runCommandLine(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    // Declared outside the try so that the handler can name the command in its hint. It is still
    // null when parsing fails, and the hint then points to the general --help.
    const CliCommand* command = nullptr;
    try {
        std::vector<const CommandOptions*> known;
        for (const CliCommand& each : cliCommands()) {
            known.push_back(&each.options);
        }
        const Arguments args = parseArguments(argv, known);
        command = cliCommand(args.command);
        if (args.version) {
            out << "velkaro-cli " << VELKARO_VERSION << "\n";
            return 0;
        }
        if (!command && !args.command.empty()) {
            throw UsageError("unknown command " + args.command);
        }
        if (args.help) {
            out << (command ? std::string(command->help) : generalHelp());
            return 0;
        }
        if (!command) {
            // A mistake, not a question: the usage goes with the errors.
            err << generalHelp();
            return 2;
        }
        const NumberFormat format{args.separator.value_or(decimalSeparatorFromEnvironment())};
        checkOptions(args, command->options);
        return command->run(args, format, in, out, err);
    } catch (const UsageError& e) {
        const std::string helpCommand =
            command ? std::string(command->name) + " --help" : std::string("--help");
        err << "velkaro-cli: " << printable(e.what()) << " (see 'velkaro-cli " << helpCommand
            << "')\n";
        return 2;
    }
}

} // namespace

int runCli(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
           std::ostream& err) {
    // The one place a failure no command expects ends the program: one line,
    // never an abort.
    try {
        return runCommandLine(argv, in, out, err);
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, the base class, which would
        // otherwise catch bad_alloc.
        err << "velkaro-cli: out of memory\n";
    } catch (const std::exception& e) {
        err << "velkaro-cli: " << printable(e.what()) << "\n";
    }
    return 1;
}

} // namespace velkaro
