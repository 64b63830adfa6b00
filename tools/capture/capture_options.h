#pragma once
// lorvane-capture's options, read and checked before anything slow starts.
#include <optional>
#include <string>

#include "tools/common/command_line.h"

namespace capture {

struct CaptureOptions {
    double fps = 60.0;
    double fromSeconds = 0.0;
    double toSeconds = 238.0; // the show's length
    std::string out = "lorvane.mp4";
};

constexpr double kShowSeconds = 238.0;
constexpr double kMaxFps = 240.0;

extern const char* const kCaptureUsage;

// The options, or the exit code after help or a refusal has been printed.
struct ReadOptions {
    std::optional<CaptureOptions> options;
    int exitCode = 0;
};
ReadOptions readCaptureOptions(int argc, const char* const* argv, const tools::Usage& usage);

} // namespace capture
