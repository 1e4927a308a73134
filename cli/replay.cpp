// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/replay.h"

#include "cli/printable.h"
#include "commands/file_commands.h"
#include "commands/json_text.h"
#include "commands/window_texts.h"
#include "platform/exceptions.h"
#include "platform/file_name.h"
#include "platform/json_depth.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace velkaro {

namespace {

using nlohmann::json;

using namespace std::string_view_literals;

// Views, so that a comparison looks at the lengths first.
constexpr std::string_view kSpeedItem = "Neu berechnen";
constexpr std::string_view kSlipItem = "Schlupf berechnen";
constexpr std::string_view kSaveItem = "Prop-Motor-Daten speichern";
constexpr std::string_view kLoadItem = "Prop-Motor-Daten laden";

// A line the protocol cannot take.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The longest line taken. A step needs a few hundred bytes; the bound keeps
// an endless line from taking the memory (the nesting is bounded as in every
// JSON read, see platform/json_depth.h).
constexpr std::size_t kMaxLine = std::size_t{1} << 20;

enum class LineRead { line, end, tooLong };

// Reads up to the next line end; stops reading once a line is too long.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf& bytes = *in.rdbuf();
    try {
        for (int c; (c = bytes.sbumpc()) != std::char_traits<char>::eof();) {
            if (c == '\n') {
                return LineRead::line;
            }
            if (line.size() == kMaxLine) {
                return LineRead::tooLong;
            }
            line += static_cast<char>(c);
        }
    } catch (const std::bad_alloc&) {
        throw; // no fault of the input: the program ends with "out of memory"
    } catch (...) {
        // A read error, as the stream itself would take it.
        in.setstate(std::ios::badbit);
        return LineRead::end;
    }
    in.setstate(std::ios::eofbit);
    return line.empty() ? LineRead::end : LineRead::line;
}

struct Program {
    WindowTexts texts;
    Calculator calculator;
};

std::string* entryField(WindowTexts& texts, const std::string& name) {
    const std::map<std::string, std::string WindowTexts::*> fields{{"Edit1", &WindowTexts::Edit1},
                                                                   {"Edit2", &WindowTexts::Edit2},
                                                                   {"Edit3", &WindowTexts::Edit3},
                                                                   {"Edit4", &WindowTexts::Edit4},
                                                                   {"Edit5", &WindowTexts::Edit5}};
    const auto it = fields.find(name);
    return it == fields.end() ? nullptr : &(texts.*(it->second));
}

// One line, checked whole before anything takes effect.
struct Step {
    bool restart = false;
    std::vector<std::pair<std::string, std::string>> typed;
    std::optional<bool> tick;
    std::optional<std::string> menu;
    std::optional<std::string> file; // absent: the dialog was cancelled
};

Step parseStep(const std::string& line) {
    // The JSON reader would take a NUL byte for the end of the line.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
        throw Malformed("a NUL byte at column " + std::to_string(nul + 1));
    }
    if (jsonNestsDeeper(line)) {
        throw Malformed("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    json value;
    try {
        value = json::parse(line);
    } catch (const json::exception& e) {
        // Syntax errors and numbers beyond the double range alike.
        throw Malformed(std::string("not JSON: ") + e.what());
    }
    if (!value.is_object()) {
        throw Malformed("not a JSON object");
    }
    Step step;
    bool fileGiven = false;
    WindowTexts probe;
    for (const auto& [key, item] : value.items()) {
        if (key == "restart"sv) {
            if (!item.is_boolean()) {
                throw Malformed("\"restart\" takes true or false");
            }
            step.restart = item.get<bool>();
        } else if (key == "type"sv) {
            if (!item.is_object()) {
                throw Malformed("\"type\" takes an object of field texts");
            }
            for (const auto& [field, text] : item.items()) {
                if (!entryField(probe, field)) {
                    throw Malformed("no entry field \"" + field + "\"");
                }
                if (!text.is_string()) {
                    throw Malformed("the text of \"" + field + "\" must be a string");
                }
                step.typed.emplace_back(field, text.get<std::string>());
            }
        } else if (key == "tick"sv) {
            if (!item.is_boolean()) {
                throw Malformed("\"tick\" takes true or false");
            }
            step.tick = item.get<bool>();
        } else if (key == "menu"sv) {
            if (!item.is_string()) {
                throw Malformed("\"menu\" takes a menu item's caption");
            }
            const auto& caption = item.get_ref<const std::string&>();
            if (caption != kSpeedItem && caption != kSlipItem && caption != kSaveItem &&
                caption != kLoadItem) {
                throw Malformed("no menu item \"" + caption + "\"");
            }
            step.menu = caption;
        } else if (key == "file"sv) {
            if (!item.is_string() && !item.is_null()) {
                throw Malformed("\"file\" takes a path or null");
            }
            fileGiven = true;
            if (item.is_string()) {
                step.file = item.get<std::string>();
                // The system would take a NUL for the end of the path.
                if (step.file->find('\0') != std::string::npos) {
                    throw Malformed("\"file\" holds a NUL character, which no path can");
                }
                // A file dialog returns the path of a file, never "" or a folder.
                if (step.file->empty() || step.file->back() == '/') {
                    throw Malformed("\"file\" takes the path of a file, not \"" + *step.file +
                                    "\"");
                }
            }
        } else {
            throw Malformed("unknown key \"" + key + "\"");
        }
    }
    const bool fileItem = step.menu && (*step.menu == kSaveItem || *step.menu == kLoadItem);
    if (fileItem && !fileGiven) {
        throw Malformed("\"" + *step.menu + "\" needs \"file\": a path, or null for cancel");
    }
    return step;
}

// Runs one menu item; returns the text of the standard error box, if any.
std::optional<std::string> choose(Program& program, const Step& step, const Warn& warn,
                                  const NumberFormat& format) {
    WindowTexts& texts = program.texts;
    try {
        std::optional<MathFailure> arithmetic;
        std::optional<FileCommandFailure> file;
        if (*step.menu == kSpeedItem) {
            arithmetic = runSpeedCommand(program.calculator, texts, warn, format);
        } else if (*step.menu == kSlipItem) {
            arithmetic = runSlipCommand(program.calculator, texts, warn, format);
        } else if (*step.menu == kSaveItem && step.file) {
            file = runSaveCommand(texts, withDefaultExtension(*step.file, kPmdDefaultExt));
        } else if (*step.menu == kLoadItem && step.file) {
            file = runLoadCommand(texts, *step.file);
        }
        if (arithmetic) {
            return errorBoxText(mathFailureText(*arithmetic));
        }
        if (file) {
            return errorBoxText(file->message);
        }
    } catch (const std::bad_alloc&) {
        throw; // not the window's error box: the program ends with "out of memory"
    } catch (const std::exception& e) {
        return errorBoxText(e.what());
    }
    return std::nullopt;
}

} // namespace

std::string answerLine(const WindowTexts& t, const std::optional<std::string>& warning,
                       const std::optional<std::string>& error) {
    const std::pair<const char*, json> shown[] = {
        {"Edit1", t.Edit1},
        {"Edit2", t.Edit2},
        {"Edit3", t.Edit3},
        {"Edit4", t.Edit4},
        {"Edit5", t.Edit5},
        {"CheckBox1", t.CheckBox1},
        {"StaticText1", t.StaticText1},
        {"StaticText2", t.StaticText2},
        {"StaticText3", t.StaticText3},
        {"StaticText5", t.StaticText5},
        {"warning", textOrNull(warning)},
        {"error", textOrNull(error)},
    };
    std::string line = "{";
    for (const auto& [key, value] : shown) {
        if (line.size() > 1) {
            line += ", ";
        }
        line +=
            json(key).dump() + ": " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return line + "}";
}

int runReplay(std::istream& in, std::ostream& out, std::ostream& err, const NumberFormat& format) {
    Program program;
    std::string line;
    for (long number = 1;; ++number) {
        const LineRead read = readLine(in, line);
        if (read == LineRead::end) {
            break;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Step step;
        try {
            if (read == LineRead::tooLong) {
                throw Malformed("longer than " + std::to_string(kMaxLine >> 20) + " MiB");
            }
            step = parseStep(line);
        } catch (const Malformed& e) {
            out.flush();
            err << "velkaro-cli replay: line " << number << ": " << printable(e.what()) << "\n";
            return 2;
        }
        if (step.restart) {
            program = Program{};
        }
        for (const auto& [field, text] : step.typed) {
            *entryField(program.texts, field) = text;
        }
        if (step.tick) {
            program.texts.CheckBox1 = *step.tick;
        }
        std::optional<std::string> warning;
        std::optional<std::string> error;
        if (step.menu) {
            const Warn warn = [&warning](const std::string& text) { warning = text; };
            error = choose(program, step, warn, format);
        }
        out << answerLine(program.texts, warning, error) << "\n" << std::flush;
        if (!out) {
            return 1; // what cannot be written is reported by the caller
        }
    }
    if (in.bad()) {
        // A folder given as the input, or a read error: not a run that ended well.
        out.flush();
        err << "velkaro-cli replay: the input cannot be read\n";
        return 2;
    }
    return 0;
}

} // namespace velkaro
