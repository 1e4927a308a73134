#include "calc/window_texts.h"
#include "cli/replay.h"
#include "platform/exceptions.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velkaro;

constexpr const char* kUsage = R"(Usage: velkaro-cli [--decimal-separator C] COMMAND [OPTIONS]

Boat speed and propeller slip, computed exactly as the Velkaro window does.

Commands:
  replay [FILE]     Play JSON Lines of window steps from FILE (or standard
                    input) and print one JSON line of what the window shows
                    after each.
  speed             Boat speed from pitch, gear ratio, engine speed and slip:
                      --pitch P --gear G --rpm R --slip S [--cup]
  slip              Real propeller slip from a GPS-measured speed:
                      --pitch P --gear G --rpm R [--cup] --gps V

Options:
  --decimal-separator C   Use C instead of the locale's decimal separator.
  --help                  Show this text.

Numbers are written with the decimal separator; a missing value counts as 0,
as in a freshly started window. When the window would show a warning or an
error box, its text goes to standard error and the exit status is 1.
)";

struct Arguments {
    std::optional<char> separator;
    std::string command;
    std::map<std::string, std::string> values; // --pitch etc.
    bool cup = false;
    bool help = false;
    std::vector<std::string> positional;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Arguments parseArguments(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw UsageError(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--decimal-separator") {
            const std::string separator = value();
            if (separator.size() != 1) {
                throw UsageError("--decimal-separator takes one character");
            }
            args.separator = separator[0];
        } else if (arg == "--cup") {
            args.cup = true;
        } else if (arg == "--pitch" || arg == "--gear" || arg == "--rpm" || arg == "--slip" ||
                   arg == "--gps") {
            args.values[arg.substr(2)] = value();
        } else if (arg.rfind("--", 0) == 0) {
            throw UsageError("unknown option " + arg);
        } else if (args.command.empty()) {
            args.command = arg;
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

void checkOptions(const Arguments& args, const std::vector<std::string>& allowed, bool cup,
                  std::size_t positional) {
    for (const auto& [name, text] : args.values) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            throw UsageError("--" + name + " does not go with " + args.command);
        }
    }
    if (args.cup && !cup) {
        throw UsageError("--cup does not go with " + args.command);
    }
    if (args.positional.size() > positional) {
        throw UsageError("unexpected argument " + args.positional.back());
    }
}

std::string valueOr0(const Arguments& args, const std::string& name) {
    const auto it = args.values.find(name);
    return it == args.values.end() ? "0" : it->second;
}

// Reports the window's warning and error box texts on standard error.
struct Reporter {
    bool reported = false;
    Warn warn() {
        return [this](const std::string& text) {
            std::cerr << "Warning: " << text << "\n";
            reported = true;
        };
    }
    void error(const std::optional<std::string>& failure) {
        if (failure) {
            std::cerr << "Error: " << errorBoxText(*failure) << "\n";
            reported = true;
        }
    }
};

void printInputs(const WindowTexts& texts, bool withSlip) {
    std::cout << "pitch        " << texts.Edit4 << " in\n"
              << "gear ratio   " << texts.Edit3 << "\n"
              << "engine speed " << texts.Edit1 << " rpm\n";
    if (withSlip) {
        std::cout << "slip         " << texts.Edit2 << " %\n";
    }
}

// The window's texts as the options give them; a missing value is "0", as in
// a freshly started window.
WindowTexts textsFrom(const Arguments& args) {
    WindowTexts texts;
    texts.Edit4 = valueOr0(args, "pitch");
    texts.Edit3 = valueOr0(args, "gear");
    texts.Edit1 = valueOr0(args, "rpm");
    texts.Edit2 = valueOr0(args, "slip");
    texts.Edit5 = valueOr0(args, "gps");
    texts.CheckBox1 = args.cup;
    return texts;
}

int runSpeed(const Arguments& args, const NumberFormat& format) {
    checkOptions(args, {"pitch", "gear", "rpm", "slip"}, true, 0);
    WindowTexts texts = textsFrom(args);
    Calculator calculator;
    Reporter reporter;
    const auto failure = runSpeedCommand(calculator, texts, reporter.warn(), format);
    printInputs(texts, true);
    if (!failure) {
        std::cout << "speed        " << texts.StaticText1 << " km/h\n"
                  << "             " << texts.StaticText2 << " mph\n"
                  << "             " << texts.StaticText3 << " knots\n";
    }
    reporter.error(failure);
    return reporter.reported ? 1 : 0;
}

// The slip needs a speed command first, for the theoretical speed.
int runSlip(const Arguments& args, const NumberFormat& format) {
    checkOptions(args, {"pitch", "gear", "rpm", "gps"}, true, 0);
    WindowTexts texts = textsFrom(args);
    Calculator calculator;
    Reporter reporter;
    auto failure = runSpeedCommand(calculator, texts, reporter.warn(), format);
    if (!failure) {
        failure = runSlipCommand(calculator, texts, reporter.warn(), format);
    }
    printInputs(texts, false);
    if (!failure) {
        std::cout << "GPS speed    " << texts.Edit5 << " km/h\n"
                  << "real slip    " << texts.StaticText5 << " %\n";
    }
    reporter.error(failure);
    return reporter.reported ? 1 : 0;
}

int runReplayCommand(const Arguments& args, const NumberFormat& format) {
    checkOptions(args, {}, false, 1);
    if (args.positional.empty()) {
        return runReplay(std::cin, std::cout, std::cerr, format);
    }
    std::ifstream file(args.positional[0]);
    if (!file) {
        std::cerr << "velkaro-cli replay: cannot open " << args.positional[0] << "\n";
        return 2;
    }
    return runReplay(file, std::cout, std::cerr, format);
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = parseArguments(argc, argv);
        if (args.help || args.command.empty()) {
            std::cout << kUsage;
            return args.help ? 0 : 2;
        }
        const NumberFormat format{args.separator.value_or(decimalSeparatorFromEnvironment())};
        if (args.command == "replay") {
            return runReplayCommand(args, format);
        }
        if (args.command == "speed") {
            return runSpeed(args, format);
        }
        if (args.command == "slip") {
            return runSlip(args, format);
        }
        throw UsageError("unknown command " + args.command);
    } catch (const UsageError& e) {
        std::cerr << "velkaro-cli: " << e.what() << "\nTry 'velkaro-cli --help'.\n";
        return 2;
    }
}
