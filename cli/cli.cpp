#include "cli/cli.h"

#include "cli/commands.h"

#include <ostream>

namespace velkaro {

int runCli(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
           std::ostream& err) {
    const CliCommand* command = nullptr;
    try {
        std::vector<const CommandOptions*> known;
        for (const CliCommand& each : cliCommands()) {
            known.push_back(&each.options);
        }
        const Arguments args = parseArguments(argv, known);
        command = cliCommand(args.command);
        if (!command && !args.command.empty()) {
            throw UsageError("unknown command " + args.command);
        }
        if (args.help || !command) {
            out << (command ? command->help : kGeneralHelp);
            return args.help ? 0 : 2;
        }
        const NumberFormat format{args.separator.value_or(decimalSeparatorFromEnvironment())};
        checkOptions(args, command->options);
        return command->run(args, format, in, out, err);
    } catch (const UsageError& e) {
        const std::string helpCommand =
            command ? std::string(command->name) + " --help" : std::string("--help");
        err << "velkaro-cli: " << e.what() << " (see 'velkaro-cli " << helpCommand << "')\n";
        return 2;
    }
}

} // namespace velkaro
