// Ten seconds of the show (the opening and the first video section, five
// seconds each, every frame drawn) under the validation layer's
// best-practices checks with AMD's and NVIDIA's vendor checks. Any message
// whose id is not on the list below fails: each entry says why that advice
// does not apply to this program.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <regex>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace lorvane::test;

// Runs lorvane-snapshot as a child process on a virtual screen, with the validation layer switched
// on through the environment and writing to a log in a temporary folder. Once the child has ended,
// the message ids are picked out of that log, counted and compared with the list. The order
// matters: the settings must be written before the start, and the log read after the exit.
const std::string kBuildDir = LORVANE_BUILD_DIR;

struct Allowed {
    const char* id;
    const char* reason;
};

// An entry covers its id wherever it comes from and however often, so a new small allocation
// elsewhere passes too.
const Allowed kAllowed[] = {
    {"UNASSIGNED-BestPractices-vkAllocateMemory-small-allocation",
     "one dedicated allocation per buffer and image is the engine's rule: a few dozen, all made at start-up"},
    {"UNASSIGNED-BestPractices-vkBindMemory-small-dedicated-allocation",
     "the same rule: the small uniform, material and text buffers get their own memory once"},
    {"UNASSIGNED-BestPractices-AllocateMemory-SetPriority",
     "memory priorities only matter when video memory runs out; the show needs a fraction of any GPU's"},
    {"UNASSIGNED-BestPractices-CreateImage-Depth32Format",
     "the scene's depth range (0.001 to 200) needs a float depth buffer; 24 bits would move the pictures"},
    {"UNASSIGNED-BestPractices-CreatePipelinesLayout-KeepLayoutSmall",
     "the two shadow pipelines push one matrix per instance (16 and 19 words, exactly what their vertex shaders "
     "read); a buffer instead would cost a descriptor per instance"},
    {"UNASSIGNED-BestPractices-PipelineBarrier-readToReadBarrier",
     "the mip chains made at start-up move each level from blit source to shader read: a layout change, "
     "needed once per level"},
    {"UNASSIGNED-BestPractices-vkCreateCommandPool-command-buffer-reset",
     "two command buffers, each re-recorded once per frame: resetting them one by one costs nothing measurable"},
};

// Every message id in the layer's log, with how often it came.
std::map<std::string, int> messageIds(const std::string& log)
{
    std::map<std::string, int> ids;
    // Needs a space inside each bracket: "[ Some-Id ]" yields Some-Id, while "[0]" is skipped.
    const std::regex id(R"(\[ ([A-Za-z0-9_-]+) \])");
    // The iterator refers to both the log and the regex, so the regex has to be a named object
    // that outlives the loop.
    for (auto it = std::sregex_iterator(log.begin(), log.end(), id); it != std::sregex_iterator(); ++it)
        ids[(*it)[1]]++;
    return ids;
}

bool allowed(const std::string& id)
{
    // Compares whole ids, so a longer id that merely starts like an entry is not allowed.
    for (const Allowed& entry : kAllowed)
        if (id == entry.id)
            return true;
    return false;
}

TEST(BestPractices, TenSecondsOfTheShowGiveOnlyAdviceThatDoesNotApply)
{
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.ok());
    const TempFolder temp("best-practices");
    const std::string folder = temp.path.string();
    const std::string log = folder + "/validation.log";
    writeBestPracticesSettings(folder, log);
    // Two start points with 5000 measured at each make up the ten seconds.
    const pid_t pid = spawn({kBuildDir + "/lorvane-snapshot", "--at", "0,70000", "--measure", "5000", "--dt", "250"},
                            {"DISPLAY=" + screen.display(), "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation",
                             "VK_LAYER_SETTINGS_PATH=" + folder},
                            kBuildDir, folder + "/output.txt");
    const ExitResult result = waitForExit(pid);
    const std::string output = readFile(folder + "/output.txt");
    // Stops here on a failed run, whose log could be cut short and look free of messages.
    ASSERT_TRUE(result.exited && result.code == 0) << output;
    const std::string messages = readFile(log);
    // A log without ids passes the loop below, so the output must first show that frames were
    // reported.
    ASSERT_NE(output.find("frames"), std::string::npos) << output;

    const std::map<std::string, int> ids = messageIds(messages);
    for (const auto& [id, count] : ids) {
        std::cout << count << " x " << id << "\n";
        // The id was taken from this same text, so find succeeds, and substr stops at the end if
        // fewer than 600 characters remain.
        EXPECT_TRUE(allowed(id)) << id << " (" << count << " times) is not on the list; the first one:\n"
                                 << messages.substr(messages.find(id), 600);
    }
}

} // namespace
