// lorvane-gpu-report [--family NAME]...: builds every pipeline of the show
// with the engine's own pipeline code on the null device of Mesa's AMD
// driver (its real shader compiler, no GPU needed, no window) and prints the
// compiler's figures per pipeline and stage.
#include <cstdio>
#include <iostream>

#include "tools/common/command_line.h"
#include "tools/gpu_report/compile_device.h"
#include "tools/gpu_report/gpu_report.h"

namespace {

const tools::Usage kUsage{
    "lorvane-gpu-report",
    "usage: lorvane-gpu-report [--family NAME]...\n"
    "Builds every pipeline of the show on the null device of Mesa's AMD driver, which\n"
    "compiles for a chosen GPU generation without the GPU, and prints per pipeline and\n"
    "stage: VGPRs, SGPRs, instructions, code size in bytes, waves per SIMD, spilled\n"
    "registers and scratch bytes. Run it in the build folder (it reads assets/).\n"
    "  --family NAME  an AMD generation as Mesa names it (polaris10, vega10, navi10,\n"
    "                 navi21, gfx1100, ...); repeatable. Without it: those five.\n"
    "Families the installed Mesa does not know are listed at the end.\n"
    "Exit status: 0 when every known family built every pipeline.\n"};

const tools::OptionSpec kOptions[] = {{"--family", true}};

} // namespace

int main(int argc, char** argv)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    if (const auto code = kUsage.answer(parsed))
        return *code;
    if (!parsed.line.operands.empty())
        return kUsage.refuse("takes no operands, not \"" + parsed.line.operands[0] + "\"");
    std::vector<std::string> families;
    for (const auto& [name, value] : parsed.line.options)
        if (name == "--family")
            families.push_back(value);
    if (families.empty())
        families = tools::kDefaultFamilies;

    std::vector<std::string> refused;
    for (const std::string& family : families) {
        const tools::FamilyReport report = tools::reportFamily(family, false);
        if (report.refused) {
            refused.push_back(family + " (" + report.refusal + ")");
            continue;
        }
        std::cout << tools::formatFamilyTable(report) << "\n";
    }
    for (const std::string& line : refused)
        std::cout << "refused: " << line << "\n";
    return 0;
}
