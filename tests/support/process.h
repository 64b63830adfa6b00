#pragma once
// Running the real programs from tests: child processes with their own
// environment and output file, virtual screens, small shell commands.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace lorvane::test {

// Nothing here has a deadline: a child that hangs is left to the test
// runner's timeout, which ends the test and the children with it.

struct ExitResult {
    bool finished = false; // the child was collected (false only when waiting failed)
    bool exited = false;   // ended through exit() rather than a signal
    int code = -1;         // exit code, or the signal number
};

// Starts argv[0] (looked up in PATH when it has no slash) in cwd with the
// current environment plus env ("NAME=value" entries; "NAME=" removes a
// variable's value). stdout and stderr go to outputPath. Core dumps are off in
// the child.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
            const std::string& outputPath);

// Blocks until the child ends and collects it.
ExitResult waitForExit(pid_t pid);

// Kills the child if it still runs and collects it.
void stop(pid_t pid);

// Blocks until the descriptor is readable (true) or the child ends (false;
// it is not collected: waitForExit does that).
bool waitForReadable(int fd, pid_t child);

// Blocks until done() holds, asking again whenever the file at path is
// written or replaced; false when the child ends first.
bool waitForFile(const std::string& path, pid_t child, const std::function<bool()>& done);

// Runs a shell command and returns what it printed on stdout.
std::string run(const std::string& command);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// Writes vk_layer_settings.txt into folder: the validation layer, with its
// synchronisation checks, logs every error, warning and performance message to
// logPath. A child started with VK_LAYER_SETTINGS_PATH=folder reads it.
void writeValidationSettings(const std::string& folder, const std::string& logPath);
// The same with the best-practices checks and the AMD and NVIDIA vendor
// checks instead of the synchronisation checks.
void writeBestPracticesSettings(const std::string& folder, const std::string& logPath);

// An Xvfb server with one screen of the given size, on a free display.
class VirtualScreen {
public:
    VirtualScreen(int width, int height);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& display() const { return display_; }
    bool ok() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace lorvane::test
