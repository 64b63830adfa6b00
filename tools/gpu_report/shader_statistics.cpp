/*
 * Asks the driver what a pipeline was compiled into and sorts its named figures into fixed
 * columns. readStageStatistics walks the pipeline's executables, labels each with stageName and
 * hands its statistics one at a time to take, which matches the name and stores what asNumber
 * converts. A statistic whose name has no column is dropped.
 */
#include "tools/gpu_report/shader_statistics.h"

#include <cstring>

namespace tools {

namespace {

// Compares the whole mask, not single bits: an executable covering vertex and fragment together
// (0x1 | 0x10 = 0x11) equals neither constant and keeps the driver's name.
std::string stageName(VkShaderStageFlags stages, const char* driverName)
{
    if (stages == VK_SHADER_STAGE_VERTEX_BIT)
        return "vertex";
    if (stages == VK_SHADER_STAGE_FRAGMENT_BIT)
        return "fragment";
    return driverName;
}

uint64_t asNumber(const VkPipelineExecutableStatisticKHR& statistic)
{
    // The format says which member of the value union is valid. A negative integer becomes 0,
    // since a plain cast would wrap -1 to 2^64 - 1; a float loses its fraction, so 7.9 gives 7.
    switch (statistic.format) {
    case VK_PIPELINE_EXECUTABLE_STATISTIC_FORMAT_BOOL32_KHR:
        return statistic.value.b32;
    case VK_PIPELINE_EXECUTABLE_STATISTIC_FORMAT_INT64_KHR:
        return statistic.value.i64 < 0 ? 0 : uint64_t(statistic.value.i64);
    case VK_PIPELINE_EXECUTABLE_STATISTIC_FORMAT_UINT64_KHR:
        return statistic.value.u64;
    case VK_PIPELINE_EXECUTABLE_STATISTIC_FORMAT_FLOAT64_KHR:
        return uint64_t(statistic.value.f64);
    default:
        return 0;
    }
}

// The driver's statistic names (AMD's driver in Mesa) for each column.
void take(StageStatistics& stage, const VkPipelineExecutableStatisticKHR& statistic)
{
    const struct {
        const char* name;
        std::optional<uint64_t> StageStatistics::*field;
    } kColumns[] = {
        {"VGPRs", &StageStatistics::vgprs},
        {"SGPRs", &StageStatistics::sgprs},
        {"Instructions", &StageStatistics::instructions},
        {"Code size", &StageStatistics::codeBytes},
        {"Subgroups per SIMD", &StageStatistics::wavesPerSimd},
        {"Spilled VGPRs", &StageStatistics::spilledVgprs},
        {"Spilled SGPRs", &StageStatistics::spilledSgprs},
        {"Scratch size", &StageStatistics::scratchBytes},
    };
    // The names must match exactly, case included; a column that nothing matches keeps its empty
    // optional.
    for (const auto& column : kColumns)
        if (std::strcmp(statistic.name, column.name) == 0)
            stage.*column.field = asNumber(statistic);
}

} // namespace

std::vector<StageStatistics> readStageStatistics(VkDevice device, VkPipeline pipeline)
{
    auto getProperties = reinterpret_cast<PFN_vkGetPipelineExecutablePropertiesKHR>(
        vkGetDeviceProcAddr(device, "vkGetPipelineExecutablePropertiesKHR"));
    auto getStatistics = reinterpret_cast<PFN_vkGetPipelineExecutableStatisticsKHR>(
        vkGetDeviceProcAddr(device, "vkGetPipelineExecutableStatisticsKHR"));
    std::vector<StageStatistics> stages;
    // vkGetDeviceProcAddr gives null for commands the device was not created with, so a device
    // without the extension yields an empty list instead of a call through null.
    if (!getProperties || !getStatistics || pipeline == VK_NULL_HANDLE)
        return stages;

    VkPipelineInfoKHR info{VK_STRUCTURE_TYPE_PIPELINE_INFO_KHR};
    info.pipeline = pipeline;
    uint32_t count = 0;
    getProperties(device, &info, &count, nullptr);
    // Vulkan wants sType set in each output element before the call that fills them, so the vector
    // is filled with copies of a tagged element.
    std::vector<VkPipelineExecutablePropertiesKHR> executables(count,
                                                               {VK_STRUCTURE_TYPE_PIPELINE_EXECUTABLE_PROPERTIES_KHR});
    getProperties(device, &info, &count, executables.data());

    for (uint32_t i = 0; i < count; i++) {
        StageStatistics stage;
        stage.driverName = executables[i].name;
        stage.stage = stageName(executables[i].stages, executables[i].name);
        VkPipelineExecutableInfoKHR executable{VK_STRUCTURE_TYPE_PIPELINE_EXECUTABLE_INFO_KHR};
        executable.pipeline = pipeline;
        // An executable is addressed by its position in the properties list just read.
        executable.executableIndex = i;
        uint32_t statisticCount = 0;
        getStatistics(device, &executable, &statisticCount, nullptr);
        std::vector<VkPipelineExecutableStatisticKHR> statistics(statisticCount,
                                                                 {VK_STRUCTURE_TYPE_PIPELINE_EXECUTABLE_STATISTIC_KHR});
        getStatistics(device, &executable, &statisticCount, statistics.data());
        for (const VkPipelineExecutableStatisticKHR& statistic : statistics)
            take(stage, statistic);
        stages.push_back(stage);
    }
    return stages;
}

} // namespace tools
