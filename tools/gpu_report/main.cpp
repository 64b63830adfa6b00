// lorvane-gpu-report [--family NAME]...: builds every pipeline of the show
// with the engine's own pipeline code on the null device of Mesa's AMD
// driver (its real shader compiler, no GPU needed, no window) and prints the
// compiler's figures per pipeline and stage. With --frames: the cost model of
// every section (cost_report.h).
#include <cstdio>
#include <iostream>
#include <optional>

#include "tools/common/command_line.h"
#include "tools/gpu_report/compile_device.h"
#include "tools/gpu_report/cost_report.h"
#include "tools/gpu_report/gpu_report.h"

namespace {

// This text repeats facts held elsewhere: the accepted sizes are checked in readCostOptions, the
// default families come from kDefaultFamilies and the option names from kOptions. A change to one
// of them needs a change here too.
const tools::Usage kUsage{"lorvane-gpu-report",
                          "usage: lorvane-gpu-report [--family NAME]...\n"
                          "       lorvane-gpu-report --frames [--size WxH]... [--section NAME]... [--counts FILE]...\n"
                          "                               [--measured FILE]\n"
                          "Builds every pipeline of the show on the null device of Mesa's AMD driver, which\n"
                          "compiles for a chosen GPU generation without the GPU, and prints per pipeline and\n"
                          "stage: VGPRs, SGPRs, instructions, code size in bytes, waves per SIMD, spilled\n"
                          "registers and scratch bytes. Run it in the build folder (it reads assets/).\n"
                          "  --family NAME  an AMD generation as Mesa names it (polaris10, vega10, navi10,\n"
                          "                 navi21, gfx1100, ...); repeatable. Without it: those five.\n"
                          "Families the installed Mesa does not know are listed at the end.\n"
                          "--frames: a real frame of each section, counted with statistics queries on this\n"
                          "machine's Vulkan driver (needs a display), through the cost model of\n"
                          "docs/cost-model.md: the estimated time per frame on three reference GPU classes.\n"
                          "  --size WxH       1920x1080 or 800x600; repeatable. Without it: both.\n"
                          "  --section NAME   only this section (Title, QuadLight, ...); repeatable.\n"
                          "  --counts FILE    lorvane-gpu-frames output saved earlier, instead of counting anew;\n"
                          "                   repeatable (the report runs lorvane-gpu-frames of each size itself).\n"
                          "  --measured FILE  lorvane-snapshot --measure output at the sections' counted times\n"
                          "                   (800x600): ranks the model on this machine against it.\n"
                          "Exit status: 0 when every known family built every pipeline (every size was counted).\n"};

// The flag says whether the option takes a value; --frames is the only one that stands alone. Both
// modes share this one list, so an option given in the wrong mode still parses and has to be
// refused by hand, here for --family and in main for the rest.
const tools::OptionSpec kOptions[] = {{"--family", true},  {"--frames", false},  {"--size", true},
                                      {"--section", true}, {"--measured", true}, {"--counts", true}};

// The --frames options, or the exit code of a refusal.
std::optional<int> readCostOptions(const tools::CommandLine& line, tools::CostReportOptions& options)
{
    // Gathered apart because options.sizes already holds both sizes by default. Adding to it
    // directly would turn "--size 800x600" into three runs instead of one.
    std::vector<std::string> sizes;
    for (const auto& [name, value] : line.options) {
        // Refused rather than ignored, so that nobody takes the cost tables to be limited to the
        // named family.
        if (name == "--family")
            return kUsage.refuse("--family: the pipeline table's option, not one of --frames");
        if (name == "--size") {
            // Compared as exact text, so "800X600" or "0800x600" is refused too. A size given
            // twice is kept twice.
            if (value != "1920x1080" && value != "800x600")
                return kUsage.refuse("--size: the show is built at 1920x1080 and 800x600, not \"" + value + "\"");
            sizes.push_back(value);
        }
        // The list starts empty, which stands for every section, so the first name already narrows
        // the choice. Names are not checked here.
        if (name == "--section")
            options.sections.push_back(value);
        // Unlike the repeatable options this one holds a single value, and a later --measured
        // replaces an earlier one.
        if (name == "--measured")
            options.measured = value;
        if (name == "--counts")
            options.countFiles.push_back(value);
    }
    // Without any --size the defaults of CostReportOptions stay in force.
    if (!sizes.empty())
        options.sizes = sizes;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    // Comes before any other use of parsed: when the usage has an answer, its exit code ends the
    // program here.
    if (const auto code = kUsage.answer(parsed))
        return *code;
    if (!parsed.line.operands.empty())
        return kUsage.refuse("takes no operands, not \"" + parsed.line.operands[0] + "\"");
    // The place of --frames on the command line does not matter. This branch returns in every
    // case, so the code below handles the pipeline table alone.
    if (parsed.line.has("--frames")) {
        tools::CostReportOptions options;
        if (const auto code = readCostOptions(parsed.line, options))
            return *code;
        return tools::runCostReport(options);
    }
    // The counterpart of the --family refusal in readCostOptions: these four would have no effect
    // on the pipeline table. The first one in this list that is present is named, whatever the
    // order on the command line.
    for (const char* option : {"--size", "--section", "--measured", "--counts"})
        if (parsed.line.has(option))
            return kUsage.refuse(std::string(option) + ": only with --frames");
    std::vector<std::string> families;
    for (const auto& [name, value] : parsed.line.options)
        if (name == "--family")
            families.push_back(value);
    // Any --family replaces the default list as a whole; it does not add to it.
    if (families.empty())
        families = tools::kDefaultFamilies;

    // Refusals are kept back and printed after the last table, where they are not lost between
    // long tables.
    std::vector<std::string> refused;
    for (const std::string& family : families) {
        // Each family gets a report of its own, with its own device opened and closed inside the
        // call. Validation is off, as nothing here prints the messages it would collect.
        const tools::FamilyReport report = tools::reportFamily(family, false);
        if (report.refused) {
            refused.push_back(family + " (" + report.refusal + ")");
            // A refused report has no device name and no pipelines, so formatting it would give a
            // table with headings only.
            continue;
        }
        // Printed as soon as the family is done, so finished tables are already written while
        // later families compile.
        std::cout << tools::formatFamilyTable(report) << "\n";
    }
    for (const std::string& line : refused)
        std::cout << "refused: " << line << "\n";
    // Also reached when families were refused: a refusal is listed above but does not change the
    // exit status.
    return 0;
}
