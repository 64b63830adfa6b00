#pragma once
// Progress of a long capture: frames done of the total, capture frames per
// second and the time left. On a terminal one line that rewrites itself a
// few times a second; anywhere else (a log, a pipe) a plain line each time
// another few percent are done, so a log stays short and readable.
#include <cstdint>
#include <cstdio>
#include <string>

namespace capture {

class ProgressReport {
public:
    // `nowSeconds` readings come from the caller's clock, so the report
    // itself never looks at the time.
    ProgressReport(std::FILE* out, bool terminal, uint64_t totalFrames, double startSeconds);

    // After each frame: `done` frames of the total so far.
    void frameDone(uint64_t done, double nowSeconds);
    // Ends the updating line, so what follows starts on a line of its own.
    void finish();

    // "frame 120 of 600 (20%), 2.40 frames/s, 3 min 20 s left"
    static std::string line(uint64_t done, uint64_t total, double elapsedSeconds);

    static constexpr double kTerminalInterval = 0.25; // seconds between rewrites
    static constexpr unsigned kPercentStep = 5;       // between plain lines

private:
    std::FILE* out_;
    bool terminal_;
    uint64_t total_;
    double start_;
    double lastShown_ = -1.0;
    unsigned nextPercent_ = 0;
    bool lineOpen_ = false;
};

} // namespace capture
