/*
 * Holds one constant record per GPU resource operation that can fail: file, line, function and
 * message. The code at the failing step passes its record to checkVk or fatalError, as
 * Texture::upload and Texture::generateMipmaps do. Each message keeps a %s to be filled when it is
 * reported, so it is a format and not finished text. kResourceSites gathers the addresses of all
 * the records for code that wants to walk them.
 */
#pragma once
// Where the GPU resources (memory, one-off commands, images, buffers,
// textures, samplers) can fail. Lines are the ones the operations are known
// by; see FatalSite.

#include "tavroengine/fatal.h"

namespace tavro::fatal_sites {

// The names carry no extension, and the records of one file share one constant, so a rename is a
// single edit.
inline constexpr const char* kVkutilFile = "tavroengine/vkutil";
inline constexpr const char* kBufferFile = "tavroengine/buffer";
inline constexpr const char* kTextureFile = "tavroengine/texture";
inline constexpr const char* kTexturizerFile = "tavroengine/texturizer";

// The line is a written number, not __LINE__, so editing the code that fails does not shift what
// is reported.
inline constexpr FatalSite kFindMemoryType{kVkutilFile, 21, "tavro::findMemoryType",
                                           "%s failed to find suitable memory type!\n"};
inline constexpr FatalSite kAllocateOneOffCommands{kVkutilFile, 48, "tavro::beginSingleTimeCommands",
                                                   "%s failed to allocate command buffers!\n"};
inline constexpr FatalSite kBeginOneOffCommands{kVkutilFile, 52, "tavro::beginSingleTimeCommands",
                                                "%s failed to begin recording command buffer!\n"};
// Ending one-off commands can fail at three steps, recording, submitting and waiting, each with
// its own record, so the report tells which step it was.
inline constexpr FatalSite kEndOneOffCommands{kVkutilFile, 58, "tavro::endSingleTimeCommands",
                                              "%s failed to record command buffer!\n"};
inline constexpr FatalSite kSubmitOneOffCommands{kVkutilFile, 62, "tavro::endSingleTimeCommands",
                                                 "%s failed to submit command buffer!\n"};
inline constexpr FatalSite kWaitForOneOffCommands{kVkutilFile, 63, "tavro::endSingleTimeCommands",
                                                  "%s failed to wait for the queue!\n"};
// Four records share the function name tavro::createImage; the line and the message tell creating,
// allocating, mapping and binding apart.
inline constexpr FatalSite kCreateImage{kVkutilFile, 43, "tavro::createImage", "%s failed to create image!\n"};
inline constexpr FatalSite kAllocateImageMemory{kVkutilFile, 56, "tavro::createImage",
                                                "%s failed to allocate image memory!\n"};
inline constexpr FatalSite kMapImageMemory{kVkutilFile, 96, "tavro::createImage", "%s failed to map image memory!\n"};
inline constexpr FatalSite kBindImageMemory{kVkutilFile, 97, "tavro::createImage", "%s failed to bind image memory!\n"};
inline constexpr FatalSite kCreateImageView{kVkutilFile, 194, "tavro::createImageView",
                                            "%s failed to create texture image view!\n"};
inline constexpr FatalSite kUnsupportedLayoutTransition{kVkutilFile, 135, "tavro::transitionImageLayout",
                                                        "%s unsupported layout transition!\n"};

inline constexpr FatalSite kCreateBuffer{kBufferFile, 17, "tavro::Buffer::createBuffer",
                                         "%s failed to create buffer!\n"};
inline constexpr FatalSite kAllocateBufferMemory{kBufferFile, 30, "tavro::Buffer::createBuffer",
                                                 "%s failed to allocate buffer memory!\n"};
inline constexpr FatalSite kBindBufferMemory{kBufferFile, 32, "tavro::Buffer::createBuffer",
                                             "%s failed to bind buffer memory!\n"};
// This message is also used by kMapStagingBuffer and kMapTextureStaging, so only the file, line
// and function tell the three apart.
inline constexpr FatalSite kMapMappedBuffer{kBufferFile, 50, "tavro::MappedBuffer::createMapped",
                                            "%s failed to map memory!\n"};
inline constexpr FatalSite kMapStagingBuffer{kBufferFile, 75, "tavro::uploadStaged", "%s failed to map memory!\n"};

inline constexpr FatalSite kMapTextureStaging{kTextureFile, 172, "tavro::Texture::upload",
                                              "%s failed to map memory!\n"};
// Reported through fatalError after a format feature query, so there is no failed Vulkan result
// behind it.
inline constexpr FatalSite kNoLinearBlit{kTextureFile, 115, "tavro::Texture::generateMipmaps",
                                         "%s texture image format does not support linear blitting!\n"};
// The text equals that of kCreateImageView, but this one is raised before any view is requested,
// when the texture has no image.
inline constexpr FatalSite kViewOfNoImage{kTextureFile, 194, "tavro::Texture::createView",
                                          "%s failed to create texture image view!\n"};

inline constexpr FatalSite kCreateSampler{kTexturizerFile, 189, "tavro::Texturizer::createSampler",
                                          "%s failed to create sampler!\n"};
inline constexpr FatalSite kCreateColorSampler{kTexturizerFile, 159, "tavro::Texturizer::createColorSampler",
                                               "%s failed to create texture sampler!\n"};

// Nothing ties this list to the records above, so a new record has to be added here by hand. The
// pointers stay valid for the whole run, because the records have static storage, and inline gives
// each one address across all translation units.
inline constexpr const FatalSite* kResourceSites[] = {
    &kFindMemoryType,       &kAllocateOneOffCommands, &kBeginOneOffCommands, &kEndOneOffCommands,
    &kSubmitOneOffCommands, &kWaitForOneOffCommands,  &kCreateImage,         &kAllocateImageMemory,
    &kMapImageMemory,       &kBindImageMemory,        &kCreateImageView,     &kUnsupportedLayoutTransition,
    &kCreateBuffer,         &kAllocateBufferMemory,   &kBindBufferMemory,    &kMapMappedBuffer,
    &kMapStagingBuffer,     &kMapTextureStaging,      &kNoLinearBlit,        &kViewOfNoImage,
    &kCreateSampler,        &kCreateColorSampler,
};

} // namespace tavro::fatal_sites
