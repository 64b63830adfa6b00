#include "tests/support/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lorvane::test {

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
            const std::string& outputPath)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;

    // Child.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const std::string& entry : env) {
        size_t eq = entry.find('=');
        std::string name = entry.substr(0, eq);
        std::string value = entry.substr(eq + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
        close(out);
    }
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0)
        dup2(devNull, 0);
    if (chdir(cwd.c_str()) != 0)
        _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

namespace {

ExitResult resultOf(int status)
{
    ExitResult result;
    result.finished = true;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.code = WTERMSIG(status);
    }
    return result;
}

} // namespace

ExitResult waitForExit(pid_t pid)
{
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    return waited == pid ? resultOf(status) : ExitResult{};
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitForExit(pid);
}

bool waitForReadable(int fd, pid_t child)
{
    // The system call itself: this C library's header declares it without C
    // linkage.
    const int end = int(syscall(SYS_pidfd_open, child, 0));
    pollfd fds[2] = {{fd, POLLIN, 0}, {end, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {}
    if (end >= 0)
        close(end);
    return fds[0].revents != 0;
}

bool waitForFile(const std::string& path, pid_t child, const std::function<bool()>& done)
{
    // The folder is watched: the file may not exist yet, or be replaced;
    // other files of the folder may be written all the time.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const std::filesystem::path file(path);
    inotify_add_watch(watch, file.parent_path().c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO);
    bool held = done(); // after the watch is set, so no write is missed
    while (!held) {
        if (!waitForReadable(watch, child)) {
            held = done();
            break;
        }
        alignas(inotify_event) char events[4096];
        bool ours = false;
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                ours |= event->len > 0 && file.filename() == event->name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (ours)
            held = done();
    }
    close(watch);
    return held;
}

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

VirtualScreen::VirtualScreen(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test, also when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -noreset: by default the server resets when its last client
        // leaves, and drops a client that connects meanwhile; tests open and
        // close a window per case, one right after the other.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number and a newline once it accepts
    // connections; the pipe may deliver it in pieces.
    std::string text;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        text.push_back(c);
    close(fds[0]);
    if (text.empty())
        return;
    // It answers at once, then: one look, no retries.
    const std::string display = ":" + text;
    if (std::system(("xdpyinfo -display " + display + " >/dev/null 2>&1").c_str()) == 0)
        display_ = display;
}

VirtualScreen::~VirtualScreen()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

namespace {

// The settings have one writer, shared with the tests' CMake and the soak
// script.
void runSettingsWriter(std::vector<std::string> arguments, const std::string& folder)
{
    arguments.insert(arguments.begin(), {"bash", std::string(LORVANE_SOURCE_DIR) + "/scripts/write-layer-settings.sh"});
    const pid_t pid = spawn(arguments, {}, folder, "/dev/null");
    const ExitResult result = waitForExit(pid);
    if (!result.exited || result.code != 0)
        throw std::runtime_error("scripts/write-layer-settings.sh failed for " + folder);
}

} // namespace

void writeValidationSettings(const std::string& folder, const std::string& logPath)
{
    runSettingsWriter({folder, logPath}, folder);
}

void writeBestPracticesSettings(const std::string& folder, const std::string& logPath)
{
    runSettingsWriter({"--best-practices", folder, logPath}, folder);
}

} // namespace lorvane::test
