#pragma once
// The ffmpeg program as the capture's encoder, run as a child process that
// reads the raw frames on its standard input and the song's raw samples on
// descriptor 3, and writes an MP4 file with H.264 (yuv420p) and AAC.
//
// Why the program through pipes and not FFmpeg's libraries: the show and the
// other tools build without any FFmpeg development package, and a machine
// without ffmpeg finds out with one clear line at run time rather than at
// link time; the program's options have stayed the same across the FFmpeg
// versions Debian ships while the libraries' encode and channel-layout
// interfaces have not; and the encoder runs in a process of its own, beside
// the renderer, so encoding overlaps rendering without threads of ours doing
// codec work. The price, copying each raw frame through a pipe (1.9 MB at
// 800 x 600), is small next to rendering it on a CPU driver.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace capture {

struct EncoderSettings {
    std::string program = "ffmpeg"; // looked up in PATH when it has no slash
    std::string outputPath;         // written as MP4 whatever its name
    uint32_t width = 0;
    uint32_t height = 0;
    double fps = 60.0;
    uint32_t sampleRate = 44100;
};

// The program's arguments, argv[0] first.
std::vector<std::string> encoderArguments(const EncoderSettings& settings);

// The program as it would be started: its path, or empty when there is none.
std::string findProgram(const std::string& program);

class EncoderProcess {
public:
    EncoderProcess() = default;
    ~EncoderProcess();
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // Starts the program; on failure, false and the reason in `error`.
    bool start(const EncoderSettings& settings, std::string& error);

    // The ends to write raw frames (RGBA, rows top to bottom) and raw samples
    // (interleaved stereo 32-bit float) to; -1 once closed. Each is closed by
    // the one thread that writes it, when its input is done.
    int videoInput() const { return video_; }
    int audioInput() const { return audio_; }
    void closeVideo();
    void closeAudio();

    // Waits for the program to end, which it does once the video has ended
    // (the end of the video cuts the sound); empty when it wrote the file,
    // otherwise the reason, from its own error lines.
    std::string wait();

    // Ends the program at once; a writer blocked on its input is let go.
    void kill();

private:
    pid_t pid_ = -1;
    int video_ = -1;
    int audio_ = -1;
    int log_ = -1;
    std::thread logReader_;
    std::string logText_;
};

// Writes all of `bytes`, through interruptions by signals; false when the
// reader has gone (the program ended) or the write failed otherwise.
bool writeAll(int fd, const void* bytes, size_t size);

} // namespace capture
