/*
 * Sorts the words of a command line into options and operands in one pass from left to right, and
 * turns the outcome into an exit code. parseCommandLine() stops at the first help request or
 * mistake, so the result then holds only what came before it. Usage::answer() prints for those two
 * outcomes and returns their exit code, or nothing when the tool should go on and look up its
 * options in CommandLine.
 */
#include "tools/common/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tools {

namespace {

const OptionSpec* find(std::span<const OptionSpec> options, std::string_view name)
{
    for (const OptionSpec& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

bool looksLikeOption(std::string_view word)
{
    return word.size() > 1 && word[0] == '-';
}

} // namespace

bool CommandLine::has(std::string_view name) const
{
    for (const auto& [given, value] : options)
        if (given == name)
            return true;
    return false;
}

std::optional<std::string> CommandLine::value(std::string_view name) const
{
    std::optional<std::string> last;
    for (const auto& [given, value] : options)
        if (given == name)
            last = value;
    return last;
}

std::optional<double> parseNumber(std::string_view text)
{
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    // `end` is left at the first character that is no part of the number: for "30fps" it points at
    // the "f", and the text is refused.
    const double value = std::strtod(copy.c_str(), &end);
    // strtod also reads "inf", "nan" and hexadecimal; a value that reads as a
    // number but is not finite is no use to any tool.
    if (end == copy.c_str() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::span<const OptionSpec> options)
{
    ParsedCommandLine parsed;
    const auto refuse = [&](std::string reason) {
        parsed.outcome = ParsedCommandLine::Outcome::Refused;
        parsed.refusal = std::move(reason);
        return parsed;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        const std::string_view word = argv[i];
        if (optionsEnded || !looksLikeOption(word)) {
            parsed.line.operands.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            // Help wins over any mistake further on, but a mistake before it has already been
            // refused.
            parsed.outcome = ParsedCommandLine::Outcome::Help;
            return parsed;
        }
        // For "--fps=30" this is 5, so the name is "--fps" and the value starts at 6. Without an
        // "=" it is npos, and substr then takes the whole word. A word with a single dash is never
        // split.
        const size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        const std::string_view name = word.substr(0, equals);
        const OptionSpec* option = find(options, name);
        if (!option)
            return refuse(std::string(name) + ": unknown option");
        if (!option->takesValue) {
            if (equals != std::string_view::npos)
                return refuse(std::string(name) + ": takes no value");
            parsed.line.options.emplace_back(name, "");
            continue;
        }
        if (equals != std::string_view::npos) {
            // Text after "=" is taken as it stands: "--out=" gives an empty value, and a leading
            // dash does not count as a missing one.
            parsed.line.options.emplace_back(name, word.substr(equals + 1));
            continue;
        }
        // "--out --fps 30" forgot the file name: taking "--fps" for it would
        // write a file of that name. A negative number is still a value, for
        // the tool to judge.
        if (i + 1 >= argc || (looksLikeOption(argv[i + 1]) && !parseNumber(argv[i + 1])))
            return refuse(std::string(name) + ": needs a value");
        // Steps past the value, so the loop does not read it again as a word of its own.
        parsed.line.options.emplace_back(name, argv[++i]);
    }
    return parsed;
}

int Usage::help() const
{
    std::fputs(text_.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

int Usage::refuse(const std::string& reason) const
{
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), reason.c_str(), text_.c_str());
    return 2;
}

std::optional<int> Usage::answer(const ParsedCommandLine& parsed) const
{
    switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::Help:
        return help();
    case ParsedCommandLine::Outcome::Refused:
        return refuse(parsed.refusal);
    case ParsedCommandLine::Outcome::Run:
        break;
    }
    return std::nullopt;
}

} // namespace tools
