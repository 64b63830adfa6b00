/*
 * Holds the constant records that say where and how a pipeline's set-up failed. Each FatalSite
 * pairs a source position and function name with a message, and a PipelineSites table groups one
 * pipeline's records by step. A pipeline's plan carries such a table, and GraphicsPipeline passes
 * the matching entry to checkVk with each Vulkan result. Shader module creation is the exception:
 * its one record is used directly, whatever the pipeline. Everything is constexpr, so the tables
 * that point at other records are ready before code runs.
 */
#pragma once
// Where the pipelines can fail. Each pipeline's operations share one source
// file; the messages are the base's (set layout, pool, sets, layout,
// pipeline) with the pipeline's qualified names and lines; see FatalSite.

#include "tavroengine/fatal.h"

namespace tavro {

// Where each step of a pipeline's set-up reports a failure. A pipeline
// without descriptor sets has no set layout, pool or sets sites.
struct PipelineSites {
    // The tables below fill these by position and all five have the same type, so two swapped
    // entries still compile and a failure would be reported as the wrong step. Keep the order set
    // layout, pool, sets, layout, pipeline.
    const FatalSite* setLayout;
    const FatalSite* pool;
    const FatalSite* sets;
    const FatalSite* layout;
    const FatalSite* pipeline;
};

} // namespace tavro

namespace tavro::fatal_sites {

// Each of these five texts holds exactly one %s, at its start, and is shared by the pipelines, so
// a change here alters the report of every pipeline that uses it.
inline constexpr const char* kSetLayoutFailed = "%s failed to create descriptor set layout!\n";
inline constexpr const char* kPoolFailed = "%s failed to create descriptor pool!\n";
inline constexpr const char* kSetsFailed = "%s failed to allocate descriptor sets!\n";
inline constexpr const char* kLayoutFailed = "%s failed to create pipeline layout!\n";
inline constexpr const char* kPipelineFailed = "%s failed to create graphics pipeline!\n";

// Belongs to no PipelineSites table: GraphicsPipeline::createShaderModule names it itself, for
// vertex and fragment code alike, so the report does not tell which pipeline or stage failed.
inline constexpr FatalSite kCreateShaderModule{"tavroengine/pipeline/pipeline", 24,
                                               "tavro::IPipeline::createShaderModule",
                                               "%s failed to create shader module!\n"};

// Shared by the five skybox records, so the path is spelled once; the other pipelines follow the
// same pattern.
inline constexpr const char* kSkyboxFile = "tavroengine/pipeline/skybox_pipeline";
inline constexpr FatalSite kSkyboxSetLayout{kSkyboxFile, 158, "tavro::SkyboxPipeline::createDescriptorSetLayout",
                                            kSetLayoutFailed};
inline constexpr FatalSite kSkyboxPool{kSkyboxFile, 125, "tavro::SkyboxPipeline::createDescriptorPool", kPoolFailed};
inline constexpr FatalSite kSkyboxSets{kSkyboxFile, 174, "tavro::SkyboxPipeline::createDescriptorSets", kSetsFailed};
// The layout and pipeline records carry the same function name, so only the number and the message
// tell the two failures apart.
inline constexpr FatalSite kSkyboxLayout{kSkyboxFile, 323, "tavro::SkyboxPipeline::createGraphicsPipeline",
                                         kLayoutFailed};
inline constexpr FatalSite kSkyboxPipeline{kSkyboxFile, 345, "tavro::SkyboxPipeline::createGraphicsPipeline",
                                           kPipelineFailed};
// The addresses are stable because the records are inline variables: the whole program shares one
// object of each, and a pointer here equals the one in kPipelineSites. With plain constexpr each
// source file would get its own copies.
inline constexpr PipelineSites kSkyboxSites{&kSkyboxSetLayout, &kSkyboxPool, &kSkyboxSets, &kSkyboxLayout,
                                            &kSkyboxPipeline};

inline constexpr const char* kInstancedFile = "tavroengine/pipeline/instanced_pipeline";
// Both of its set layouts (per frame and per material) report the same site.
inline constexpr FatalSite kInstancedSetLayout{kInstancedFile, 149,
                                               "tavro::InstancedPipeline::createDescriptorSetLayout", kSetLayoutFailed};
// One record is enough although this pipeline has two kinds of sets, because createPool makes a
// single pool for all tables of a plan.
inline constexpr FatalSite kInstancedPool{kInstancedFile, 415, "tavro::InstancedPipeline::createDescriptorPool",
                                          kPoolFailed};
// Both of its set kinds (per frame and per material) report the same site.
inline constexpr FatalSite kInstancedSets{kInstancedFile, 431, "tavro::InstancedPipeline::createDescriptorSets",
                                          kSetsFailed};
inline constexpr FatalSite kInstancedLayout{kInstancedFile, 333, "tavro::InstancedPipeline::createGraphicsPipeline",
                                            kLayoutFailed};
inline constexpr FatalSite kInstancedPipeline{kInstancedFile, 355, "tavro::InstancedPipeline::createGraphicsPipeline",
                                              kPipelineFailed};
inline constexpr PipelineSites kInstancedSites{&kInstancedSetLayout, &kInstancedPool, &kInstancedSets,
                                               &kInstancedLayout, &kInstancedPipeline};

inline constexpr const char* kShadowmapFile = "tavroengine/pipeline/shadowmap_pipeline";
inline constexpr FatalSite kShadowmapLayout{kShadowmapFile, 148, "tavro::ShadowmapPipeline::createGraphicsPipeline",
                                            kLayoutFailed};
inline constexpr FatalSite kShadowmapPipeline{kShadowmapFile, 170, "tavro::ShadowmapPipeline::createGraphicsPipeline",
                                              kPipelineFailed};
// The three nulls stand for steps that a plan without descriptor tables never reaches:
// createSetLayouts breaks at the first empty table and init returns before the pool. If this
// pipeline gains a table, it needs real records here first, since those steps dereference the
// pointers.
inline constexpr PipelineSites kShadowmapSites{nullptr, nullptr, nullptr, &kShadowmapLayout, &kShadowmapPipeline};

inline constexpr const char* kShadowCubeFile = "tavroengine/pipeline/shadowcube_pipeline";
inline constexpr FatalSite kShadowCubeSetLayout{kShadowCubeFile, 120,
                                                "tavro::ShadowCubePipeline::createDescriptorSetLayout",
                                                kSetLayoutFailed};
inline constexpr FatalSite kShadowCubePool{kShadowCubeFile, 87, "tavro::ShadowCubePipeline::createDescriptorPool",
                                           kPoolFailed};
inline constexpr FatalSite kShadowCubeSets{kShadowCubeFile, 136, "tavro::ShadowCubePipeline::createDescriptorSets",
                                           kSetsFailed};
inline constexpr FatalSite kShadowCubeLayout{kShadowCubeFile, 276, "tavro::ShadowCubePipeline::createGraphicsPipeline",
                                             kLayoutFailed};
inline constexpr FatalSite kShadowCubePipeline{kShadowCubeFile, 298,
                                               "tavro::ShadowCubePipeline::createGraphicsPipeline", kPipelineFailed};
// All five steps are filled in, so a plan using this table may have descriptor sets.
inline constexpr PipelineSites kShadowCubeSites{&kShadowCubeSetLayout, &kShadowCubePool, &kShadowCubeSets,
                                                &kShadowCubeLayout, &kShadowCubePipeline};

inline constexpr const char* kPostFile = "tavroengine/pipeline/post_pipeline";
inline constexpr FatalSite kPostSetLayout{kPostFile, 80, "tavro::PostPipeline::createDescriptorSetLayout",
                                          kSetLayoutFailed};
inline constexpr FatalSite kPostPool{kPostFile, 51, "tavro::PostPipeline::createDescriptorPool", kPoolFailed};
// Also what a frame graph without the attachments the sets read reports.
inline constexpr FatalSite kPostSets{kPostFile, 96, "tavro::PostPipeline::createDescriptorSets", kSetsFailed};
inline constexpr FatalSite kPostLayout{kPostFile, 263, "tavro::PostPipeline::createGraphicsPipeline", kLayoutFailed};
inline constexpr FatalSite kPostPipeline{kPostFile, 285, "tavro::PostPipeline::createGraphicsPipeline",
                                         kPipelineFailed};
inline constexpr PipelineSites kPostSites{&kPostSetLayout, &kPostPool, &kPostSets, &kPostLayout, &kPostPipeline};

inline constexpr const char* kTextFile = "tavroengine/pipeline/text_pipeline";
inline constexpr FatalSite kTextLayout{kTextFile, 138, "tavro::TextPipeline::createGraphicsPipeline", kLayoutFailed};
inline constexpr FatalSite kTextPipeline{kTextFile, 160, "tavro::TextPipeline::createGraphicsPipeline",
                                         kPipelineFailed};
// Null for the descriptor steps under the same rule as kShadowmapSites; only the layout and
// pipeline steps can report here.
inline constexpr PipelineSites kTextSites{nullptr, nullptr, nullptr, &kTextLayout, &kTextPipeline};

// Flat list of the 25 records above: the shader module one, five each for skybox, instanced,
// shadow cube and post, and two each for shadowmap and text (1 + 4 * 5 + 2 * 2). The array takes
// its length from the entries, but nothing links it to the definitions, so a new record has to be
// added by hand.
inline constexpr const FatalSite* kPipelineSites[] = {
    &kCreateShaderModule, &kSkyboxSetLayout,    &kSkyboxPool,         &kSkyboxSets,          &kSkyboxLayout,
    &kSkyboxPipeline,     &kInstancedSetLayout, &kInstancedPool,      &kInstancedSets,       &kInstancedLayout,
    &kInstancedPipeline,  &kShadowmapLayout,    &kShadowmapPipeline,  &kShadowCubeSetLayout, &kShadowCubePool,
    &kShadowCubeSets,     &kShadowCubeLayout,   &kShadowCubePipeline, &kPostSetLayout,       &kPostPool,
    &kPostSets,           &kPostLayout,         &kPostPipeline,       &kTextLayout,          &kTextPipeline,
};

} // namespace tavro::fatal_sites
