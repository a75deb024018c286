/*
 * Turns termsim's arguments into TermSimOptions from one table. Each row holds an option's name, a
 * value placeholder, help text and a function that stores and checks the value. ParseTermSimArgs
 * looks each argument up in the table and, when the row has a placeholder, takes the next argument
 * as the value for the function to judge. The one argument not starting with '-' becomes the image
 * path. TermSimUsage prints the same rows in padded columns after a fixed introduction, so the
 * help and the parser cannot disagree.
 */
#include "termsim/TermSimArgs.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// One table row. A null value marks a switch, which takes no argument and is handed an empty
// string.
struct Option {
    const char* name;
    const char* value; // nullptr: a switch
    const char* help;
    // Takes the value (or nothing for a switch): false when the value is not acceptable.
    std::function<bool(TermSimOptions&, const std::string&)> apply;
};

// Accepts only a whole base-10 number in [low, high], leaving out untouched otherwise. Empty text,
// trailing characters such as "12ms" and values out of range all fail. On overflow strtol
// saturates at LONG_MAX, which then fails the range test.
bool ParseNumber(const std::string& text, long low, long high, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Builds the apply function for an int member through a pointer to member. Every frame number, and
// also --long-line, takes 1 to 100000.
auto Frame(int TermSimOptions::*field) {
    return [field](TermSimOptions& o, const std::string& v) { return ParseNumber(v, 1, 100000, o.*field); };
}

// Sets the member to true and returns that true, so a switch is never rejected; the value is
// ignored.
auto Switch(bool TermSimOptions::*field) {
    return [field](TermSimOptions& o, const std::string&) { return (o.*field = true); };
}

// A function-local static, built once on the first call. Its order is the order --help lists the
// options in.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--device", "PATH", "serve this serial device instead of a new pseudo-terminal",
         [](TermSimOptions& o, const std::string& v) { return !(o.device = v).empty(); }},
        {"--wake-after", "SEC", "answer \"AT\\r\" only after SEC seconds (0 to 3600)",
         [](TermSimOptions& o, const std::string& v) {
             // Seconds may be fractional and truncate to whole milliseconds: 1.5 gives 1500 and
             // 0.0004 gives 0. The negated range test also rejects NaN, since every comparison
             // with NaN is false.
             char* end = nullptr;
             double s = std::strtod(v.c_str(), &end);
             if (v.empty() || !end || *end != '\0' || !(s >= 0 && s <= 3600)) {
                 return false;
             }
             o.wakeDelayMs = static_cast<int>(s * 1000);
             return true;
         }},
        {"--wake-never", nullptr, "never answer \"AT\\r\"", Switch(&TermSimOptions::wakeNever)},
        {"--locked", nullptr, "report the phonebook locked (\"AT*S\\r\" answered \"ERROR\\r\\n\")",
         Switch(&TermSimOptions::locked)},
        {"--corrupt-frame", "K", "send download frame K with a wrong checksum", Frame(&TermSimOptions::corruptFrame)},
        {"--refuse-frame", "K", "refuse frame K (a download: the request for it; an upload: the frame)",
         Frame(&TermSimOptions::refuseFrame)},
        {"--refuse-command", "NAME", "refuse the framed command NAME: FT_START, DEL or PUT_FILE",
         [](TermSimOptions& o, const std::string& v) {
             // The name is stored even when rejected, but the false return then makes the whole
             // parse Invalid.
             o.refuseCommand = v;
             return v == "FT_START" || v == "DEL" || v == "PUT_FILE";
         }},
        {"--refusal-flagged", nullptr, "send refusals (\"REJ\", \"ERROR\" frames) with more-follows 1 in byte 4",
         Switch(&TermSimOptions::refusalFlagged)},
        {"--split-frame", "K",
         "send download frame K, or the answer to upload frame K, in two bursts (see --split-gap)",
         Frame(&TermSimOptions::splitFrame)},
        {"--split-gap", "MS", "how far apart --split-frame sends the two bursts (1 to 1000, default 60)",
         [](TermSimOptions& o, const std::string& v) { return ParseNumber(v, 1, 1000, o.splitGapMs); }},
        {"--double-answer", "K", "send download frame K, or the answer to upload frame K, twice in one burst",
         Frame(&TermSimOptions::doubleAnswer)},
        {"--bursts", "N", "send every answer and frame in N bursts (2 to 64), 30 ms apart (see --burst-gap)",
         [](TermSimOptions& o, const std::string& v) { return ParseNumber(v, 2, 64, o.bursts); }},
        {"--burst-gap", "MS", "the gap between two bursts of --bursts (1 to 1000, default 30)",
         [](TermSimOptions& o, const std::string& v) { return ParseNumber(v, 1, 1000, o.burstGapMs); }},
        {"--echo", nullptr, "echo each text command before its answer, as a modem with echo on does",
         Switch(&TermSimOptions::echo)},
        {"--long-line", "N", "before the OK to \"AT\\r\", send a line of N bytes (1 to 100000)",
         Frame(&TermSimOptions::longLine)},
        {"--late-frame", "K", "send download frame K, or the answer to upload frame K, late (see --late-by)",
         Frame(&TermSimOptions::lateFrame)},
        {"--late-by", "MS", "how late --late-frame answers (default 4000, past the program's 3000 ms)",
         [](TermSimOptions& o, const std::string& v) { return ParseNumber(v, 1, 600000, o.lateMs); }},
        {"--late-copy", "K",
         "send download frame K, or the answer to upload frame K, a second time (see --late-copy-by)",
         Frame(&TermSimOptions::lateCopy)},
        {"--late-copy-by", "MS", "how long after the first --late-copy sends the copy (1 to 10000, default 40)",
         [](TermSimOptions& o, const std::string& v) { return ParseNumber(v, 1, 10000, o.lateCopyMs); }},
        {"--stall-after", "K", "answer nothing after frame K until the next end frame",
         Frame(&TermSimOptions::stallAfterFrame)},
        {"--vanish-after", "K", "close the line after frame K, as a pulled cable does",
         Frame(&TermSimOptions::vanishAfterFrame)},
        {"--flood-after", "K", "after frame K, send nothing but flag bytes (0x7E) until the next end frame",
         Frame(&TermSimOptions::floodAfterFrame)},
        {"--restart-silent", nullptr, "leave the restart's \"AT\\r\" (the first after a stored upload) unanswered",
         Switch(&TermSimOptions::restartSilent)},
        {"--throttle", nullptr, "move bytes no faster than 115200 baud", Switch(&TermSimOptions::throttle)},
        {"--log", nullptr, "log every exchange to stderr, protocol violations included", Switch(&TermSimOptions::log)},
    };
    return options;
}

} // namespace

// Builds the usage text from the fixed introduction, one padded line per table row, and the help
// option last.
std::string TermSimUsage() {
    std::string usage =
        "usage: termsim [options] IMAGE\n"
        "Plays the terminal on a new pseudo-terminal (its path is printed) and keeps its phonebook in IMAGE\n"
        "(120000 bytes; created by the first upload when missing). Frames are counted from 1: in a download\n"
        "the data frames the terminal sends, in an upload those it receives. Whatever the program does against\n"
        "the protocol (a command out of order, a wrong header byte, an upload frame of the wrong size, a\n"
        "malformed end frame) is refused and logged as a PROTOCOL VIOLATION.\n";
    auto line = [&usage](std::string left, const char* help) {
        // Pads the left column to 25 characters, or one space past anything longer. "  --device
        // PATH" has 15 characters and gets 10 spaces; a 30-character entry gets just one.
        left.resize(std::max<std::size_t>(left.size() + 1, 25), ' ');
        usage += left + help + "\n";
    };
    for (const auto& option : Options()) {
        line(std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : ""), option.help);
    }
    line("  -h, --help", "show this text");
    return usage;
}

TermSimArgsResult ParseTermSimArgs(const std::vector<std::string>& args, TermSimOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help returns at once, even after earlier options; an invalid argument before it still
        // stops the parse first.
        if (arg == "-h" || arg == "--help") {
            return TermSimArgsResult::Help;
        }
        const Option* option = nullptr;
        // A linear search of the table.
        for (const auto& o : Options()) {
            if (arg == o.name) {
                option = &o;
            }
        }
        if (option) {
            std::string value;
            if (option->value) {
                // An option with a placeholder as the last argument has no value to take.
                if (i + 1 >= args.size()) {
                    error = arg + " needs " + option->value;
                    return TermSimArgsResult::Invalid;
                }
                // The value is taken verbatim even when it starts with '-'. "--late-by -5" reaches
                // the function, which rejects it by range.
                value = args[++i];
            }
            if (!option->apply(options, value)) {
                error = arg + " " + value + ": not a value it takes (" + option->help + ")";
                return TermSimArgsResult::Invalid;
            }
        } else if (!arg.empty() && arg[0] != '-' && options.imagePath.empty()) {
            options.imagePath = arg;
        } else {
            error = "unexpected argument '" + arg + "'";
            return TermSimArgsResult::Invalid;
        }
    }
    // Every option may be valid and the parse still fails without an image path.
    if (options.imagePath.empty()) {
        error = "no IMAGE file named";
        return TermSimArgsResult::Invalid;
    }
    return TermSimArgsResult::Run;
}
