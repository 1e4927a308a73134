#include "cli/cli.h"

#include "cli/commands.h"
#include "cli/replay.h"

#include <fstream>
#include <istream>
#include <ostream>

namespace velkaro {

namespace {

int runReplayCommand(const Arguments& args, const NumberFormat& format, std::istream& in,
                     std::ostream& out, std::ostream& err) {
    checkOptions(args, {}, {}, 1);
    if (args.positional.empty()) {
        return runReplay(in, out, err, format);
    }
    std::ifstream file(args.positional[0]);
    if (!file) {
        err << "velkaro-cli replay: cannot open " << args.positional[0] << "\n";
        return 2;
    }
    return runReplay(file, out, err, format);
}

} // namespace

int runCli(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
           std::ostream& err) {
    std::string command;
    try {
        const Arguments args = parseArguments(argv);
        command = args.command;
        const auto help = commandHelp(args.command);
        if (!help) {
            throw UsageError("unknown command " + args.command);
        }
        if (args.help || args.command.empty()) {
            out << *help;
            return args.help ? 0 : 2;
        }
        const NumberFormat format{args.separator.value_or(decimalSeparatorFromEnvironment())};
        if (args.command == "replay") {
            return runReplayCommand(args, format, in, out, err);
        }
        if (args.command == "speed") {
            return runSpeed(args, format, out, err);
        }
        if (args.command == "slip") {
            return runSlip(args, format, out, err);
        }
        if (args.command == "live") {
            return runLive(args, format, out, err);
        }
        if (args.command == "table") {
            return runTable(args, format, out, err);
        }
        return runSolve(args, format, out, err);
    } catch (const UsageError& e) {
        const std::string helpCommand =
            commandHelp(command) && !command.empty() ? command + " --help" : "--help";
        err << "velkaro-cli: " << e.what() << " (see 'velkaro-cli " << helpCommand << "')\n";
        return 2;
    }
}

} // namespace velkaro
