/*
 * Builds the show's pipelines on a compile device for one family, collects the statistics of their
 * stages and formats them as a text table. reportFamily owns the device and the pipelines only
 * while it runs; the FamilyReport it returns holds plain results, which formatFamilyTable can
 * print later.
 */
#include "tools/gpu_report/gpu_report.h"

#include <cstdio>

#include "tavroengine/pipeline/pipeline.h"
#include "tools/gpu_report/compile_device.h"
#include "tools/gpu_report/show_pipelines.h"

namespace tools {

FamilyReport reportFamily(const std::string& family, bool validation)
{
    FamilyReport report;
    report.family = family;
    // The show is imported before the device exists: its messages belong to
    // no device.
    ShowPipelines show;
    CompileDeviceOptions options;
    options.family = family;
    options.validation = validation;
    // The device gets a pointer into report, so report has to stay in place until the device is
    // closed.
    options.messages = &report.validationMessages;
    std::string why;
    std::optional<CompileDevice> device = openCompileDevice(options, &why);
    // On refusal there is nothing to build or close; the report carries only the family and the
    // reason.
    if (!device) {
        report.refused = true;
        report.refusal = why;
        return report;
    }
    report.validated = device->messenger != VK_NULL_HANDLE;
    report.deviceName = device->name;
    report.driverInfo = device->driverInfo;
    show.build(device->physicalDevice, device->device);
    // The statistics are read from live pipeline handles, so this comes before destroy().
    for (const NamedPipeline& named : show.pipelines())
        report.pipelines.push_back({named.name, readStageStatistics(device->device, named.pipeline->pipeline)});
    // The pipelines go before the device they were made on.
    show.destroy();
    closeCompileDevice(*device);
    return report;
}

namespace {

// A dash means the driver gave no figure, which is not the same as a reported 0.
std::string cell(const std::optional<uint64_t>& value)
{
    return value ? std::to_string(*value) : "-";
}

std::string spills(const StageStatistics& stage)
{
    // The dash appears only when both figures are missing. With 3 spilled VGPRs and no SGPR figure
    // the cell reads 3; with a reported 0 and nothing else it reads 0.
    if (!stage.spilledVgprs && !stage.spilledSgprs)
        return "-";
    return std::to_string(stage.spilledVgprs.value_or(0) + stage.spilledSgprs.value_or(0));
}

} // namespace

std::string formatFamilyTable(const FamilyReport& report)
{
    std::string out = report.family + ": " + report.deviceName + ", " + report.driverInfo + "\n";
    // A row whose cells fit their columns takes 80 characters and a newline. Longer names widen
    // the row, and snprintf cuts it at 159 characters.
    char line[160];
    std::snprintf(line, sizeof line, "  %-12s %-9s %6s %6s %7s %9s %6s %7s %8s\n", "pipeline", "stage", "VGPRs",
                  "SGPRs", "instr", "code B", "waves", "spills", "scratch");
    out += line;
    for (const PipelineReport& pipeline : report.pipelines) {
        // Keeps a pipeline without statistics visible in the table, as the loop below would print
        // nothing for it.
        if (pipeline.stages.empty()) {
            std::snprintf(line, sizeof line, "  %-12s (no figures from the driver)\n", pipeline.name.c_str());
            out += line;
        }
        for (const StageStatistics& stage : pipeline.stages) {
            std::snprintf(line, sizeof line, "  %-12s %-9s %6s %6s %7s %9s %6s %7s %8s\n", pipeline.name.c_str(),
                          stage.stage.c_str(), cell(stage.vgprs).c_str(), cell(stage.sgprs).c_str(),
                          cell(stage.instructions).c_str(), cell(stage.codeBytes).c_str(),
                          cell(stage.wavesPerSimd).c_str(), spills(stage).c_str(), cell(stage.scratchBytes).c_str());
            out += line;
        }
    }
    return out;
}

} // namespace tools
