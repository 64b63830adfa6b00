#include "tavroengine/pipeline/pipeline.h"

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"

namespace tavro {

VkShaderModule IPipeline::createShaderModule(const uint32_t* code, uint32_t byteSize)
{
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = byteSize;
    info.pCode = code;
    VkShaderModule module = VK_NULL_HANDLE;
    checkVk(vkCreateShaderModule(engine->deviceContext.device, &info, nullptr, &module),
            "tavroengine/pipeline/pipeline", 24, "%s failed to create shader module!\n",
            "tavro::IPipeline::createShaderModule");
    return module;
}

} // namespace tavro
