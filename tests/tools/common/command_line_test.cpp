// The tools' shared command-line reading: what counts as an option, a value,
// a file name, help or a refusal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/common/command_line.h"

namespace {

using tools::OptionSpec;
using tools::ParsedCommandLine;
using Outcome = ParsedCommandLine::Outcome;

const OptionSpec kOptions[] = {{"--out", true}, {"--fps", true}, {"--sections", false}};

ParsedCommandLine parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "tool");
    return tools::parseCommandLine(int(words.size()), words.data(), kOptions);
}

std::string describe(const ParsedCommandLine& parsed)
{
    switch (parsed.outcome) {
    case Outcome::Help:
        return "help";
    case Outcome::Refused:
        return "refused " + parsed.refusal;
    case Outcome::Run:
        break;
    }
    std::string text = "run";
    for (const auto& [name, value] : parsed.line.options)
        text += " " + name + (value.empty() ? "" : "=" + value);
    for (const std::string& operand : parsed.line.operands)
        text += " [" + operand + "]";
    return text;
}

TEST(CommandLine, ReadsOptionsValuesAndFileNames)
{
    struct Case {
        std::vector<const char*> words;
        const char* expected;
    } cases[] = {
        {{}, "run"},
        {{"a.wav", "--sections", "12"}, "run --sections [a.wav] [12]"},
        {{"--out", "x.mp4", "--fps=30"}, "run --out=x.mp4 --fps=30"},
        // Help wins wherever it stands before an error, and in either spelling.
        {{"--help"}, "help"},
        {{"a.wav", "-h", "--bogus"}, "help"},
        // Nothing option-like becomes a file name.
        {{"--bogus"}, "refused --bogus: unknown option"},
        {{"-x", "a.wav"}, "refused -x: unknown option"},
        {{"--bogus=1"}, "refused --bogus: unknown option"},
        {{"--out"}, "refused --out: needs a value"},
        {{"--out", "--fps", "30"}, "refused --out: needs a value"},
        {{"--out", "-h"}, "refused --out: needs a value"},
        {{"--sections=yes"}, "refused --sections: takes no value"},
        // A negative number is a value, for the tool to judge; "-" and what
        // follows "--" are operands.
        {{"--fps", "-5"}, "run --fps=-5"},
        {{"-"}, "run [-]"},
        {{"--", "--help", "-x"}, "run [--help] [-x]"},
        // An empty value is given explicitly, and is the tool's to refuse.
        {{"--out="}, "run --out"},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const char* word : c.words)
            words += std::string(" ") + word;
        SCOPED_TRACE(words);
        EXPECT_EQ(describe(parse(c.words)), c.expected);
    }
}

TEST(CommandLine, TheLastValueCounts)
{
    const ParsedCommandLine parsed = parse({"--fps", "30", "--fps", "60"});
    ASSERT_EQ(parsed.outcome, Outcome::Run);
    EXPECT_EQ(parsed.line.value("--fps"), "60");
    EXPECT_EQ(parsed.line.value("--out"), std::nullopt);
    EXPECT_FALSE(parsed.line.has("--sections"));
}

TEST(CommandLine, NumbersAreWholeAndFinite)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"60", 60.0},          {"-1.5", -1.5},        {"9.25", 9.25},
        {"", std::nullopt},    {"1x", std::nullopt},  {"x", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::parseNumber(c.text), c.expected) << c.text;
}

} // namespace
