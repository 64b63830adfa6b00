#pragma once
// The show's ten pipelines, built by the engine's own pipeline code against
// the show's own render passes, on a device that only has to compile: the
// frame graph comes from the show (imported headless, no pictures), the
// pipelines are built with CAPTURE_STATISTICS so the driver keeps its
// compiler's figures.
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "tools/gpu_report/pipeline_names.h"

namespace tavro {
class Demo;
class IPipeline;
} // namespace tavro

namespace tools {

// Owns the headless show whose passes and pipelines it builds; everything
// made on the device is destroyed by destroy() (before the device goes).
class ShowPipelines {
public:
    ShowPipelines();
    ~ShowPipelines();
    ShowPipelines(const ShowPipelines&) = delete;
    ShowPipelines& operator=(const ShowPipelines&) = delete;

    // Imports the show (from the working folder's assets) once; then builds
    // every pass's VkRenderPass and every pipeline, enabled or not, on the
    // device. A failure to build is fatal, at the pipeline's own site.
    void build(VkPhysicalDevice physicalDevice, VkDevice device);
    void destroy();

    // In frame-graph order.
    const std::vector<NamedPipeline>& pipelines() const { return named_; }

private:
    tavro::Demo* demo_;
    std::vector<NamedPipeline> named_;
};

} // namespace tools
