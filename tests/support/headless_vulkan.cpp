/*
 * Sets up a Vulkan instance, device, queue and command pool without a window for tests that need a
 * GPU, with the Khronos validation layer switched on. Validation messages go through keepMessage
 * into the fixture's validationMessages, and TearDown fails the test if any arrived. The read-back
 * helpers copy device data into a byte vector through a mapped buffer, using the context that
 * SetUp fills.
 */
#include "tests/support/headless_vulkan.h"

#include <cstring>

#include "tavroengine/vkutil.h"

namespace lorvane::test {

namespace {

// Called by the loader and the layers; user is the vector passed as sink. Returning VK_FALSE lets
// the Vulkan call that raised the message carry on.
VKAPI_ATTR VkBool32 VKAPI_CALL keepMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                           VkDebugUtilsMessageTypeFlagsEXT type,
                                           const VkDebugUtilsMessengerCallbackDataEXT* data, void* user)
{
    // The loader's own general warnings (such as the note that the layer was
    // also named in VK_INSTANCE_LAYERS) say nothing about our calls.
    if (type == VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT &&
        !(severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT))
        return VK_FALSE;
    // The text is copied into a string because the callback data is valid only during the call.
    static_cast<std::vector<std::string>*>(user)->push_back(data->pMessage ? data->pMessage : "");
    return VK_FALSE;
}

} // namespace

// Asks twice, first for the count and then for the entries, as Vulkan's enumeration calls work.
bool hasLayer(const char* name)
{
    uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties& layer : layers)
        if (std::strcmp(layer.layerName, name) == 0)
            return true;
    return false;
}

// The sink's address is stored in the result, so the vector must outlive every messenger or
// instance created with it. Info and verbose messages are not subscribed to; warnings and errors
// are.
VkDebugUtilsMessengerCreateInfoEXT validationMessengerInfo(std::vector<std::string>* sink)
{
    VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = keepMessage;
    info.pUserData = sink;
    return info;
}

VkDebugUtilsMessengerEXT createValidationMessenger(VkInstance instance, std::vector<std::string>* sink)
{
    // An extension function has to be fetched through the instance. The lookup gives null if the
    // debug utils extension was not enabled, and the caller then gets VK_NULL_HANDLE, as it does
    // when creation fails.
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    if (!create)
        return VK_NULL_HANDLE;
    const VkDebugUtilsMessengerCreateInfoEXT info = validationMessengerInfo(sink);
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    if (create(instance, &info, nullptr, &messenger) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return messenger;
}

void destroyValidationMessenger(VkInstance instance, VkDebugUtilsMessengerEXT messenger)
{
    // Lets TearDown call this when SetUp stopped before a messenger existed, possibly without an
    // instance.
    if (!messenger)
        return;
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy)
        destroy(instance, messenger, nullptr);
}

// Each ASSERT leaves SetUp at the first failure. GoogleTest still runs TearDown then, which is why
// TearDown checks the handles before destroying them.
void GpuTest::SetUp()
{
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "lorvane-gpu-test";
    app.apiVersion = VK_API_VERSION_1_2;

    VkDebugUtilsMessengerCreateInfoEXT messengerInfo = validationMessengerInfo(&validationMessages);

    const char* validation = "VK_LAYER_KHRONOS_validation";
    // Checked up front for a clear message; vkCreateInstance would otherwise fail with just an
    // error code.
    ASSERT_TRUE(hasLayer(validation)) << "the Khronos validation layer is not installed";
    const char* extension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    instanceInfo.pNext = &messengerInfo; // also catches instance creation and destruction
    instanceInfo.pApplicationInfo = &app;
    instanceInfo.enabledLayerCount = 1;
    instanceInfo.ppEnabledLayerNames = &validation;
    instanceInfo.enabledExtensionCount = 1;
    instanceInfo.ppEnabledExtensionNames = &extension;
    ASSERT_EQ(vkCreateInstance(&instanceInfo, nullptr, &instance), VK_SUCCESS);
    // The messenger chained into the instance info covers only creation and destruction of the
    // instance, so this second one is needed for all calls in between.
    messenger = createValidationMessenger(instance, &validationMessages);
    ASSERT_NE(messenger, VK_NULL_HANDLE) << "no debug messenger: validation messages would go unheard";

    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    ASSERT_GT(deviceCount, 0u);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    // Takes the first device listed, with no ranking by type or features.
    context.physicalDevice = devices[0];

    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(context.physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(context.physicalDevice, &familyCount, families.data());
    // Finds the first family with graphics support; if there is none, family ends equal to
    // familyCount and the assertion below fails.
    uint32_t family = 0;
    while (family < familyCount && !(families[family].queueFlags & VK_QUEUE_GRAPHICS_BIT))
        family++;
    ASSERT_LT(family, familyCount);

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queueInfo.queueFamilyIndex = family;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    // The colour sampler uses anisotropic filtering, as on the engine's device.
    VkPhysicalDeviceFeatures features{};
    features.samplerAnisotropy = VK_TRUE;
    // Needed for image views of the cube array type. A device lacking either feature makes
    // vkCreateDevice fail, which the assertion reports.
    features.imageCubeArray = VK_TRUE;
    VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.pEnabledFeatures = &features;
    ASSERT_EQ(vkCreateDevice(context.physicalDevice, &deviceInfo, nullptr, &context.device), VK_SUCCESS);
    vkGetDeviceQueue(context.device, family, 0, &context.graphicsQueue);

    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.queueFamilyIndex = family;
    // Allows command buffers from this pool to be reset one by one instead of only with the whole
    // pool.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    ASSERT_EQ(vkCreateCommandPool(context.device, &poolInfo, nullptr, &context.commandPool), VK_SUCCESS);
}

void GpuTest::TearDown()
{
    // Destroys in reverse order of creation: the pool belongs to the device, and the device and
    // messenger belong to the instance.
    if (context.commandPool)
        vkDestroyCommandPool(context.device, context.commandPool, nullptr);
    if (context.device)
        vkDestroyDevice(context.device, nullptr);
    destroyValidationMessenger(instance, messenger);
    if (instance)
        vkDestroyInstance(instance, nullptr);
    // Comes last so that messages raised while destroying the device and the instance count as
    // well.
    EXPECT_TRUE(validationMessages.empty())
        << validationMessages.size()
        << " validation message(s), first: " << (validationMessages.empty() ? "" : validationMessages[0]);
}

// The source buffer must have been created with transfer-source usage and hold at least size
// bytes, since it is the source of a copy into host-visible memory.
std::vector<uint8_t> GpuTest::readBack(VkBuffer buffer, VkDeviceSize size)
{
    tavro::MappedBuffer host;
    host.createMapped(context, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    tavro::copyBuffer(context, buffer, host.buffer, size);
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), host.mapped, size);
    // The bytes must be copied out before this, as destroying the buffer ends the mapping.
    host.destroy(context);
    return bytes;
}

// Reads memory that has no suitable buffer of its own by binding a temporary one over it from
// offset 0 and passing that to readBack. The memory must be at least size bytes long.
std::vector<uint8_t> GpuTest::readBackMemory(VkDeviceMemory memory, VkDeviceSize size)
{
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer alias = VK_NULL_HANDLE;
    if (vkCreateBuffer(context.device, &info, nullptr, &alias) != VK_SUCCESS) {
        // The function returns a value, so a fatal ASSERT cannot be used here; the failure is
        // recorded and the caller gets an empty vector.
        ADD_FAILURE() << "no buffer to read the memory through";
        return {};
    }
    VkMemoryRequirements requirements; // asked before binding, as for any buffer
    vkGetBufferMemoryRequirements(context.device, alias, &requirements);
    vkBindBufferMemory(context.device, alias, memory, 0);
    std::vector<uint8_t> bytes = readBack(alias, size);
    // Only the temporary buffer goes; the memory stays allocated and remains the caller's to free.
    vkDestroyBuffer(context.device, alias, nullptr);
    return bytes;
}

} // namespace lorvane::test
