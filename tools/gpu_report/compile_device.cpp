/*
 * Opens a Vulkan device on the AMD driver posing as a chosen GPU family, and closes it again.
 * openCompileDevice() steers the loader and driver through scoped environment variables, tries the
 * family in a child process, then gathers instance, optional messenger and device in one
 * CompileDevice. The environment belongs to the whole process, so other threads must not use it
 * meanwhile. Failures once the instance exists go through closeCompileDevice(), which accepts a
 * partly filled CompileDevice; on success the caller owns the handles and hands them to it.
 */
#include "tools/gpu_report/compile_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tavroengine/device_requirements.h"

namespace tools {

const char* const kRadeonManifest = "/usr/share/vulkan/icd.d/radeon_icd.x86_64.json";

const std::vector<std::string> kDefaultFamilies = {"polaris10", "vega10", "navi10", "navi21", "gfx1100"};

namespace {

// Sets an environment variable for the life of the object, then puts back
// what was there (the loader and the driver read these while the instance
// is made and its devices are listed).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv(), which may overwrite or move the text that
        // getenv() points to.
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // A variable that was set but empty is put back as empty; one that did not exist is
        // removed again. hadOld_ tells the two apart, which old_ alone could not.
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the uses below pass string
    // literals.
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// Appends each message to the vector behind `user`, which messengerInfo() sets, so that vector
// must exist for as long as the instance can report.
VKAPI_ATTR VkBool32 VKAPI_CALL keepMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                           VkDebugUtilsMessageTypeFlagsEXT type,
                                           const VkDebugUtilsMessengerCallbackDataEXT* data, void* user)
{
    // The loader's general notes (a layer named twice, a driver it skipped)
    // are not about our calls.
    if (type == VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT &&
        !(severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT))
        return VK_FALSE;
    static_cast<std::vector<std::string>*>(user)->push_back(data->pMessage ? data->pMessage : "");
    // VK_FALSE lets the Vulkan call that caused the message carry on; VK_TRUE would make the layer
    // abort it.
    return VK_FALSE;
}

VkDebugUtilsMessengerCreateInfoEXT messengerInfo(std::vector<std::string>* sink)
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

bool fileExists(const std::string& path)
{
    return access(path.c_str(), R_OK) == 0;
}

// Whether the driver knows the family. Mesa 22.3's AMD driver aborts the
// process on a family it does not know, so a child asks first: it lists
// the devices and says whether there was one.
bool driverKnowsFamily()
{
    // Pending stdio output is written before the fork, so the child holds no copy of it that could
    // come out twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return true; // then the real attempt decides
    if (child == 0) {
        // The driver's own complaint is not ours to print.
        const int quiet = open("/dev/null", O_WRONLY);
        // Redirecting descriptor 2 itself also silences what the driver and the C library write
        // there, and only in the child.
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
        app.apiVersion = VK_API_VERSION_1_2;
        VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
        info.pApplicationInfo = &app;
        VkInstance instance = VK_NULL_HANDLE;
        uint32_t count = 0;
        if (vkCreateInstance(&info, nullptr, &instance) == VK_SUCCESS)
            vkEnumeratePhysicalDevices(instance, &count, nullptr);
        // _exit() skips the exit handlers and static destructors the child inherited from the
        // parent. Status 0 means at least one device was listed; a failed instance leaves count at
        // 0 and gives 1.
        _exit(count > 0 ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return true;
    // A child aborted by the driver ends by a signal, so WIFEXITED is false and the family counts
    // as unknown, the same answer as for exit status 1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::optional<CompileDevice> openCompileDevice(const CompileDeviceOptions& options, std::string* why)
{
    if (!fileExists(options.manifest)) {
        *why = "no AMD driver manifest at " + options.manifest + " (Debian package mesa-vulkan-drivers)";
        return std::nullopt;
    }
    // Only this driver, as this generation, while the instance lists devices.
    ScopedEnvironment drivers("VK_DRIVER_FILES", options.manifest);
    // Newer loaders read VK_DRIVER_FILES and older ones VK_ICD_FILENAMES, so both name the
    // manifest. All three variables hold until this function returns, on every path, and are then
    // restored.
    ScopedEnvironment icds("VK_ICD_FILENAMES", options.manifest);
    ScopedEnvironment family("RADV_FORCE_FAMILY", options.family);
    // This has to follow the variables above: the child inherits them through fork(), and so tests
    // this manifest and family.
    if (!driverKnowsFamily()) {
        *why = "the installed Mesa does not know the family \"" + options.family + "\"";
        return std::nullopt;
    }

    CompileDevice out;
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "lorvane-gpu-report";
    app.apiVersion = VK_API_VERSION_1_2;
    std::vector<const char*> layers;
    std::vector<const char*> extensions;
    // With validation on, options.messages must point to a vector that outlives the instance,
    // since messages can still arrive while it is being destroyed.
    VkDebugUtilsMessengerCreateInfoEXT messenger = messengerInfo(options.messages);
    VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    if (options.validation) {
        layers.push_back("VK_LAYER_KHRONOS_validation");
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        // Chaining the messenger to the instance covers vkCreateInstance() and vkDestroyInstance()
        // themselves, when the messenger object created below does not exist.
        instanceInfo.pNext = &messenger;
    }
    instanceInfo.pApplicationInfo = &app;
    instanceInfo.enabledLayerCount = uint32_t(layers.size());
    instanceInfo.ppEnabledLayerNames = layers.data();
    instanceInfo.enabledExtensionCount = uint32_t(extensions.size());
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    if (VkResult result = vkCreateInstance(&instanceInfo, nullptr, &out.instance); result != VK_SUCCESS) {
        *why = "no Vulkan instance with the AMD driver (VkResult " + std::to_string(result) + ")";
        return std::nullopt;
    }
    if (options.validation) {
        // The function belongs to an extension, so it is looked up through the instance. If it is
        // not found, out.messenger stays null and closing skips it.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(out.instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create)
            create(out.instance, &messenger, nullptr, &out.messenger);
    }

    uint32_t count = 0;
    vkEnumeratePhysicalDevices(out.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(out.instance, &count, devices.data());
    if (count == 0) {
        *why = "the installed Mesa does not know the family \"" + options.family + "\"";
        closeCompileDevice(out);
        return std::nullopt;
    }
    out.physicalDevice = devices[0];

    VkPhysicalDeviceDriverProperties driver{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
    VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    // The driver properties are filled in through the chain, by the same call that fills in the
    // device's name.
    properties.pNext = &driver;
    vkGetPhysicalDeviceProperties2(out.physicalDevice, &properties);
    out.name = properties.properties.deviceName;
    out.driverInfo = driver.driverInfo;

    // The features the engine enables (they decide what its pipelines may
    // use), plus the statistics.
    VkPhysicalDeviceFeatures supported;
    vkGetPhysicalDeviceFeatures(out.physicalDevice, &supported);
    const VkPhysicalDeviceFeatures enabled = tavro::featuresToEnable(supported);
    VkPhysicalDevicePipelineExecutablePropertiesFeaturesKHR statistics{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PIPELINE_EXECUTABLE_PROPERTIES_FEATURES_KHR};
    // The statistics of compiled pipelines can be queried only on a device that has this feature
    // enabled, and the feature needs the extension named next.
    statistics.pipelineExecutableInfo = VK_TRUE;
    const char* extension = VK_KHR_PIPELINE_EXECUTABLE_PROPERTIES_EXTENSION_NAME;

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue.queueFamilyIndex = 0;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    // The statistics feature travels in the chain and the core features in pEnabledFeatures;
    // Vulkan allows both together as long as no VkPhysicalDeviceFeatures2 is chained.
    deviceInfo.pNext = &statistics;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queue;
    deviceInfo.pEnabledFeatures = &enabled;
    deviceInfo.enabledExtensionCount = 1;
    deviceInfo.ppEnabledExtensionNames = &extension;
    if (VkResult result = vkCreateDevice(out.physicalDevice, &deviceInfo, nullptr, &out.device); result != VK_SUCCESS) {
        *why = out.name + ": no device (VkResult " + std::to_string(result) + ")";
        closeCompileDevice(out);
        return std::nullopt;
    }
    return out;
}

// Children go before their parent: device and messenger first, the instance last. Null handles are
// passed over, and the reset at the end makes a second call find nothing to destroy.
void closeCompileDevice(CompileDevice& device)
{
    if (device.device)
        vkDestroyDevice(device.device, nullptr);
    if (device.messenger) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(device.instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(device.instance, device.messenger, nullptr);
    }
    if (device.instance)
        vkDestroyInstance(device.instance, nullptr);
    device = CompileDevice{};
}

} // namespace tools
