#pragma once
// The report's names of the show's ten pipelines, shared by
// the compiler's table and the frame counts so both speak of the same ones.
#include <string>
#include <vector>

#include "demo/frame_graph.h"

namespace tools {

struct NamedPipeline {
    std::string name; // "opaque", "post 2", ...
    const tavro::IPipeline* pipeline = nullptr;
};

// In frame-graph order.
inline std::vector<NamedPipeline> namedPipelines(const tavro::FrameGraph& graph)
{
    return {{"shadow map", &graph.shadowMapPipeline},
            {"shadow cube", &graph.shadowCubePipeline},
            {"opaque", &graph.opaquePipeline},
            {"reflective", &graph.reflectivePipeline},
            {"sky", &graph.skyboxPipeline},
            {"blended", &graph.blendedPipeline},
            {"text", &graph.textPipeline},
            {"post 1", &graph.postPipeline1},
            {"post 2", &graph.postPipeline2},
            {"credits", &graph.screenPipeline}};
}

} // namespace tools
