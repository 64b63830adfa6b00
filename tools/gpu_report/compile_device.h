#pragma once
// A Vulkan device of AMD's Mesa driver without its hardware: the driver's
// null device answers as a chosen GPU generation and runs its real shader
// compiler, but has no memory to allocate and cannot run command buffers.
// Enough to build every pipeline and read the compiler's statistics.
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace tools {

// Where Debian's mesa-vulkan-drivers puts the AMD driver's manifest.
extern const char* const kRadeonManifest;

// The generations the report runs when none is named: two GCN (Polaris,
// Vega), two RDNA (Navi 10, Navi 21) and one RDNA 3.
extern const std::vector<std::string> kDefaultFamilies;

struct CompileDevice {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    std::string name;       // as the driver calls itself, e.g. "Null hardware (RADV NAVI21)"
    std::string driverInfo; // the driver's version text
};

struct CompileDeviceOptions {
    std::string family; // RADV_FORCE_FAMILY, e.g. "navi21"
    std::string manifest = kRadeonManifest;
    bool validation = false; // the Khronos validation layer, its messages into *messages
    std::vector<std::string>* messages = nullptr;
};

// Opens the null device of one family. Nothing when the installed driver
// does not know the family (or the manifest is missing); *why then says so.
std::optional<CompileDevice> openCompileDevice(const CompileDeviceOptions& options, std::string* why);
void closeCompileDevice(CompileDevice& device);

} // namespace tools
