// Compiled, not run: each MISUSE case is a descriptor write that disagrees
// with its set's table, and must stop the build with the table's message.
// Without MISUSE the same writes agree and compile, so a failure is the
// check's and not the command's.
#include "tavroengine/pipeline/descriptor_table.h"

namespace {

using namespace tavro;

constexpr uint32_t kImageBinding = 0;
constexpr uint32_t kUniformBinding = 1;
constexpr DescriptorTable<2> kSet{{
    {kImageBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kUniformBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
}};

#if MISUSE == 6
constexpr DescriptorTable<2> kTwice{{
    {kImageBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kImageBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
}};
#endif

} // namespace

VkWriteDescriptorSet writeSet(VkDescriptorSet set, const VkDescriptorImageInfo* image,
                              const VkDescriptorBufferInfo* buffer)
{
#if MISUSE == 1 // a buffer to the image binding
    const auto writes = wholeSetWrites<kSet>(bufferWrite<kSet, kImageBinding>(set, buffer),
                                             bufferWrite<kSet, kUniformBinding>(set, buffer));
#elif MISUSE == 2 // images to the buffer binding
    const auto writes = wholeSetWrites<kSet>(imageWrite<kSet, kImageBinding>(set, image),
                                             imageWrite<kSet, kUniformBinding>(set, image));
#elif MISUSE == 3 // a binding the set does not have
    const auto writes =
        wholeSetWrites<kSet>(imageWrite<kSet, kImageBinding>(set, image), bufferWrite<kSet, 2>(set, buffer));
#elif MISUSE == 4 // a binding left unwritten
    const auto writes = wholeSetWrites<kSet>(imageWrite<kSet, kImageBinding>(set, image));
#elif MISUSE == 5 // one binding written twice, the other left unwritten: the count agrees
    const auto writes =
        wholeSetWrites<kSet>(imageWrite<kSet, kImageBinding>(set, image), imageWrite<kSet, kImageBinding>(set, image));
#elif MISUSE == 6 // a table that names one binding twice
    const auto writes = wholeSetWrites<kTwice>(imageWrite<kTwice, kImageBinding>(set, image),
                                               imageWrite<kTwice, kImageBinding>(set, image));
#else
    const auto writes = wholeSetWrites<kSet>(imageWrite<kSet, kImageBinding>(set, image),
                                             bufferWrite<kSet, kUniformBinding>(set, buffer));
#endif
    return writes[0];
}
