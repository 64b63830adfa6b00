#pragma once
// Running the real programs from tests: child processes with their own
// environment and output file, virtual screens, small shell commands.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct ExitResult {
    bool finished = false;   // false: still running at the deadline (it was killed)
    bool exited = false;     // ended through exit() rather than a signal
    int code = -1;           // exit code, or the signal number
};

// Starts argv[0] in cwd with the current environment plus env ("NAME=value"
// entries; "NAME=" removes a variable's value). stdout and stderr go to
// outputPath. Core dumps are off in the child.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& cwd, const std::string& outputPath);

// Waits up to timeoutSeconds for the child; kills it when it is still running.
ExitResult waitForExit(pid_t pid, int timeoutSeconds);

// Collects the child's result if it has ended; false while it still runs.
bool tryWait(pid_t pid, ExitResult& result);

// Runs a shell command and returns what it printed on stdout.
std::string run(const std::string& command);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// A fresh directory under the system's temporary folder.
std::string makeTempDir();

// Writes vk_layer_settings.txt into folder: the validation layer, with its
// synchronisation checks, logs every error, warning and performance message to
// logPath. A child started with VK_LAYER_SETTINGS_PATH=folder reads it.
void writeValidationSettings(const std::string& folder, const std::string& logPath);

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

} // namespace testsupport
