#pragma once
// GPU buffers: each owns one dedicated memory allocation bound at offset 0.
// Plain values; the owner calls destroy explicitly.
#include <vector>

#include <vulkan/vulkan.h>

namespace tavro {

struct Buffer;
struct UploadBatch;

// Frames the CPU may prepare while the GPU still works on the previous one.
// Everything the CPU writes per frame exists once per frame in flight.
constexpr int MAX_FRAMES_IN_FLIGHT = 2;

// The four handles every resource operation needs. The engine owns it
// (filled after device creation); resource operations take it by reference.
struct DeviceContext {
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue graphicsQueue = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    // While set, one-off commands (uploads, layout changes) are recorded
    // into the batch instead of each being submitted and waited for; see
    // openUploadBatch.
    UploadBatch* uploads = nullptr;
};

struct Buffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0; // bytes asked for; writers of mapped buffers stay below it

    bool createBuffer(DeviceContext& context, VkDeviceSize size, VkBufferUsageFlags usage,
                      VkMemoryPropertyFlags properties);
    void destroy(DeviceContext& context);
};

// Host-visible, host-coherent buffer mapped once for the whole run: writers
// never flush, and freeing the memory at shutdown unmaps it.
struct MappedBuffer : Buffer {
    void* mapped = nullptr;

    bool createMapped(DeviceContext& context, VkDeviceSize size, VkBufferUsageFlags usage);
    // Also forgets the mapping (freeing the memory ended it).
    void destroy(DeviceContext& context);
};

// The start-up uploads in one command buffer: one submit and one wait for
// all of them. The staging buffers live until the batch is submitted.
struct UploadBatch {
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    std::vector<Buffer> staging;
    uint32_t commands = 0; // one-off command buffers it stands for
};

// From here on the context's one-off commands go into batch.
void openUploadBatch(DeviceContext& context, UploadBatch& batch);
// Submits what the batch holds, waits for it, frees the staging buffers and
// returns the context to submitting one-off commands at once. Nothing
// happens without an open batch.
void submitUploadBatch(DeviceContext& context);
// A staging buffer whose copy was recorded: destroyed now when the copy is
// done, or kept by the open batch until its submission.
void releaseStaging(DeviceContext& context, Buffer& staging);

// Copies size bytes from the start of src to the start of dst; returns when
// done (or when the open upload batch is submitted).
void copyBuffer(DeviceContext& context, VkBuffer src, VkBuffer dst, VkDeviceSize size);

// Staged upload of one CPU array into a new device-local buffer with the given
// usage (TRANSFER_DST is added). Waits until the copy is complete.
Buffer uploadStaged(DeviceContext& context, const void* data, VkDeviceSize size, VkBufferUsageFlags usage);

} // namespace tavro
