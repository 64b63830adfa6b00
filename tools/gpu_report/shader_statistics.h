#pragma once
// The driver's figures for each compiled stage of a pipeline, read through
// VK_KHR_pipeline_executable_properties (the pipeline must have been built
// with CAPTURE_STATISTICS). Never the internal representations: asking for
// them crashes Mesa 22.3's AMD driver.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace tools {

struct StageStatistics {
    std::string stage;      // "vertex", "fragment", or the driver's name for a merged stage
    std::string driverName; // the executable's own name, e.g. "Fragment Shader"
    // Unknown (the driver does not report it) stays empty.
    std::optional<uint64_t> vgprs, sgprs, instructions, codeBytes, wavesPerSimd, spilledVgprs, spilledSgprs,
        scratchBytes;
};

std::vector<StageStatistics> readStageStatistics(VkDevice device, VkPipeline pipeline);

} // namespace tools
