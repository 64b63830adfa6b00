/*
 * Puts one statistics query around each recorded draw and reads the counts back once the frame is
 * done. The query pool and draws_ run in parallel: the query at an index belongs to the draw at
 * that index. For each frame the order is frameBegins, then pairs of drawBegins and drawEnds, then
 * read after the commands have been submitted.
 */
#include "tools/gpu_report/frame_queries.h"

#include <cstdio>
#include <cstdlib>

namespace tools {

namespace {

// In the order the results come back (ascending bits).
constexpr VkQueryPipelineStatisticFlags kStatistics = VK_QUERY_PIPELINE_STATISTIC_VERTEX_SHADER_INVOCATIONS_BIT |
                                                      VK_QUERY_PIPELINE_STATISTIC_CLIPPING_PRIMITIVES_BIT |
                                                      VK_QUERY_PIPELINE_STATISTIC_FRAGMENT_SHADER_INVOCATIONS_BIT;
// Has to equal the number of bits in kStatistics, since it sets both the buffer size and the
// stride of read().
constexpr uint32_t kValuesPerQuery = 3;

} // namespace

FrameQueries::FrameQueries(VkDevice device, uint32_t capacity) : device_(device), capacity_(capacity)
{
    VkQueryPoolCreateInfo info{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    info.queryType = VK_QUERY_TYPE_PIPELINE_STATISTICS;
    info.queryCount = capacity;
    info.pipelineStatistics = kStatistics;
    if (vkCreateQueryPool(device, &info, nullptr, &pool_) != VK_SUCCESS) {
        std::fprintf(stderr, "could not make the statistics queries (does the device offer "
                             "pipelineStatisticsQuery?)\n");
        std::exit(1);
    }
}

FrameQueries::~FrameQueries()
{
    vkDestroyQueryPool(device_, pool_, nullptr);
}

void FrameQueries::frameBegins(VkCommandBuffer commandBuffer)
{
    // Vulkan requires a query to be reset before it is begun. The whole pool is reset because the
    // number of draws is not known yet.
    vkCmdResetQueryPool(commandBuffer, pool_, 0, capacity_);
    draws_.clear();
    overflowed_ = false;
}

void FrameQueries::drawBegins(VkCommandBuffer commandBuffer, const tavro::IRenderPass& pass,
                              const tavro::IPipeline& pipeline)
{
    // With the pool full, no query is begun and open_ stays false, which makes the matching
    // drawEnds do nothing.
    if (draws_.size() == capacity_) {
        overflowed_ = true;
        return;
    }
    // The size before the push is the new query's index; drawEnds finds the same one as size minus
    // 1.
    vkCmdBeginQuery(commandBuffer, pool_, uint32_t(draws_.size()), 0);
    draws_.push_back({&pass, &pipeline});
    open_ = true;
}

void FrameQueries::drawEnds(VkCommandBuffer commandBuffer)
{
    if (!open_)
        return;
    vkCmdEndQuery(commandBuffer, pool_, uint32_t(draws_.size() - 1));
    open_ = false;
}

std::vector<DrawStatistics> FrameQueries::read() const
{
    std::vector<DrawStatistics> draws = draws_;
    if (draws.empty())
        return draws;
    std::vector<uint64_t> values(draws.size() * kValuesPerQuery);
    // Waits until the results are there. Only the queries that were begun are asked for, since
    // waiting on one that was reset but never used would not end.
    const VkResult result =
        vkGetQueryPoolResults(device_, pool_, 0, uint32_t(draws.size()), values.size() * sizeof(uint64_t),
                              values.data(), kValuesPerQuery * sizeof(uint64_t),
                              VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT);
    if (result != VK_SUCCESS) {
        std::fprintf(stderr, "the statistics queries gave no results (%d)\n", int(result));
        std::exit(1);
    }
    for (size_t i = 0; i < draws.size(); i++) {
        // Three values per draw: draw 2 has its own at 6, 7 and 8.
        draws[i].vertexInvocations = values[i * kValuesPerQuery];
        draws[i].clippedPrimitives = values[i * kValuesPerQuery + 1];
        draws[i].fragmentInvocations = values[i * kValuesPerQuery + 2];
    }
    return draws;
}

} // namespace tools
