#pragma once
// The command-line conventions every tool follows, so that none of them takes
// "--help" for a file name: --help and -h print the usage to standard output
// and exit 0; an unknown option or a missing value prints one line naming it
// plus the usage to standard error and exits 2; "--" ends the options, for
// the rare file whose name starts with a dash.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct OptionSpec {
    std::string_view name; // "--fps"
    bool takesValue = false;
};

struct CommandLine {
    // Options in the order given; a flag's value is empty. A value option
    // given twice appears twice: the last one counts (value()).
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    // The last value given for the option, or nothing when it was not given.
    std::optional<std::string> value(std::string_view name) const;
};

struct ParsedCommandLine {
    enum class Outcome { Run, Help, Refused };
    Outcome outcome = Outcome::Run;
    CommandLine line;
    std::string refusal; // "--fps: needs a value", when refused
};

// Reads argv[1..argc-1] against the options the tool knows. Anything that
// starts with a dash before "--" is an option (a lone "-" is an operand); a
// value option takes the next word, or its text after "=", and a next word
// that is itself an option-like word (other than a negative number) counts as
// a missing value rather than being swallowed.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::span<const OptionSpec> options);

// A tool's name and usage text (ending in a newline), and its answers.
class Usage {
public:
    Usage(std::string program, std::string text) : program_(std::move(program)), text_(std::move(text)) {}

    // Help: the usage on standard output, exit code 0.
    int help() const;
    // A refusal: "program: reason" and the usage on standard error, exit code 2.
    int refuse(const std::string& reason) const;
    // The exit code when the parse already decided (help or refusal); nothing
    // when the tool should run.
    std::optional<int> answer(const ParsedCommandLine& parsed) const;

    const std::string& program() const { return program_; }

private:
    std::string program_;
    std::string text_;
};

// A whole decimal number, finite, nothing after it; nothing otherwise.
std::optional<double> parseNumber(std::string_view text);

} // namespace tools
