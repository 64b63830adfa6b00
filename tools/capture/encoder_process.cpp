#include "tools/capture/encoder_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace capture {

namespace {

// Descriptor the program reads the samples from ("pipe:3").
constexpr int kAudioDescriptor = 3;
// Only the start of the program's error lines is needed to say what failed.
constexpr size_t kLogKept = 16384;

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool executable(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first of the program's error lines names the cause ("...: No space
// left on device"); what follows are its consequences ("Error initializing
// output stream 0:1 --").
std::string firstLine(const std::string& text)
{
    const size_t start = text.find_first_not_of("\r\n \t");
    if (start == std::string::npos)
        return "";
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::vector<std::string> encoderArguments(const EncoderSettings& s)
{
    return {
        s.program,
        "-hide_banner",
        "-nostdin",
        "-nostats",
        // Only errors are printed, and every error ends the program with a
        // failure: without -xerror a file whose last write failed (a full
        // disk) is reported as a success.
        "-loglevel",
        "error",
        "-xerror",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "rgba",
        "-video_size",
        std::to_string(s.width) + "x" + std::to_string(s.height),
        "-framerate",
        number(s.fps),
        "-i",
        "pipe:0",
        "-f",
        "f32le",
        "-ar",
        std::to_string(s.sampleRate),
        "-ac",
        "2",
        "-i",
        "pipe:" + std::to_string(kAudioDescriptor),
        "-map",
        "0:v",
        "-map",
        "1:a",
        // yuv420p is what every player decodes. The matrix is stated and
        // tagged, so players convert back with the one it was made with.
        "-vf",
        "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
        "-c:v",
        "libx264",
        "-preset",
        "medium",
        "-crf",
        "18",
        "-colorspace",
        "bt709",
        "-color_primaries",
        "bt709",
        "-color_trc",
        "bt709",
        "-c:a",
        "aac",
        "-b:a",
        "192k",
        // A capture stopped early ends its sound with its last frame.
        "-shortest",
        // The index at the front: the file starts playing while it downloads.
        "-movflags",
        "+faststart",
        "-f",
        "mp4",
        "-y",
        s.outputPath,
    };
}

std::string findProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return executable(program) ? program : "";
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (executable(candidate))
            return candidate;
        start = end + 1;
    }
    return "";
}

bool writeAll(int fd, const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        size -= size_t(written);
    }
    return true;
}

bool EncoderProcess::start(const EncoderSettings& settings, std::string& error)
{
    const std::string program = findProgram(settings.program);
    if (program.empty()) {
        error = settings.program + " not found (Debian: apt-get install ffmpeg; scripts/install-deps.sh installs it)";
        return false;
    }
    // A write to an encoder that has ended must fail with EPIPE, which the
    // writers report, rather than end this process without a word.
    signal(SIGPIPE, SIG_IGN);

    int video[2], audio[2], log[2];
    if (pipe2(video, O_CLOEXEC) != 0 || pipe2(audio, O_CLOEXEC) != 0 || pipe2(log, O_CLOEXEC) != 0) {
        error = std::string("cannot make pipes for the encoder: ") + std::strerror(errno);
        return false;
    }
    // Above the descriptor it goes to, so that the move always happens (a
    // move onto itself would keep its close-on-exec flag).
    const int audioRead = fcntl(audio[0], F_DUPFD_CLOEXEC, kAudioDescriptor + 1);
    close(audio[0]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], 0);
    posix_spawn_file_actions_adddup2(&actions, audioRead, kAudioDescriptor);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log[1], 2);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: Ctrl-C on the terminal reaches the capture tool
    // alone, which then lets the encoder finish the file; the encoder would
    // otherwise stop at once and leave a file the tool still writes to.
    // Signals this process ignores or blocks are the encoder's defaults again.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::vector<std::string> arguments = encoderArguments(settings);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    argv[0] = const_cast<char*>(program.c_str());
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(video[0]);
    close(audioRead);
    close(log[1]);
    if (failed != 0) {
        pid_ = -1;
        close(video[1]);
        close(audio[1]);
        close(log[0]);
        error = "cannot start " + program + ": " + std::strerror(failed);
        return false;
    }
    video_ = video[1];
    audio_ = audio[1];
    log_ = log[0];
    logReader_ = std::thread([this] {
        char chunk[1024];
        for (;;) {
            const ssize_t got = read(log_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            if (logText_.size() < kLogKept)
                logText_.append(chunk, size_t(got));
        }
    });
    return true;
}

void EncoderProcess::closeVideo()
{
    closeDescriptor(video_);
}

void EncoderProcess::closeAudio()
{
    closeDescriptor(audio_);
}

std::string EncoderProcess::wait()
{
    if (pid_ < 0)
        return "the encoder was not started";
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    // The log's writing end closed with the program.
    if (logReader_.joinable())
        logReader_.join();
    closeDescriptor(log_);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    std::string reason = firstLine(logText_);
    if (reason.empty()) {
        char text[64];
        if (WIFSIGNALED(status))
            std::snprintf(text, sizeof text, "ended by signal %d", WTERMSIG(status));
        else
            std::snprintf(text, sizeof text, "ended with exit code %d", WEXITSTATUS(status));
        reason = text;
    }
    return reason;
}

void EncoderProcess::kill()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

EncoderProcess::~EncoderProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }
    closeVideo();
    closeAudio();
    if (logReader_.joinable())
        logReader_.join();
    closeDescriptor(log_);
}

} // namespace capture
