/*
 * Turns frame counts and clock readings from the caller into progress text. frameDone() decides
 * whether a line is due, by elapsed time on a terminal and by percentage elsewhere, and line()
 * builds the text for both. Between calls it keeps when, or at which percentage, to print next,
 * and whether a terminal line still awaits the newline that finish() writes.
 */
#include "tools/capture/progress_report.h"

#include <cmath>

namespace capture {

namespace {

std::string duration(double seconds)
{
    // Rounded before it is split, so the units carry: 59.6 becomes 60 and prints as "1 min 00 s".
    const long long total = std::llround(seconds);
    char text[48];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld h %02lld min", total / 3600, total / 60 % 60);
    else if (total >= 60)
        std::snprintf(text, sizeof text, "%lld min %02lld s", total / 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld s", total);
    return text;
}

} // namespace

ProgressReport::ProgressReport(std::FILE* out, bool terminal, uint64_t totalFrames, double startSeconds)
    : out_(out), terminal_(terminal), total_(totalFrames), start_(startSeconds)
{
}

std::string ProgressReport::line(uint64_t done, uint64_t total, double elapsedSeconds)
{
    const unsigned percent = total ? unsigned(done * 100 / total) : 100;
    char text[160];
    int used = std::snprintf(text, sizeof text, "frame %llu of %llu (%u%%)", static_cast<unsigned long long>(done),
                             static_cast<unsigned long long>(total), percent);
    // The rate needs a frame and some time behind it; until then it would
    // only be noise.
    if (done > 0 && elapsedSeconds > 0.0) {
        // With 120 of 600 frames done after 50 s the rate is 2.4, so the 480 left take 200 s,
        // shown as "3 min 20 s left".
        const double rate = double(done) / elapsedSeconds;
        used += std::snprintf(text + used, sizeof text - size_t(used), ", %.2f frames/s", rate);
        if (done < total)
            std::snprintf(text + used, sizeof text - size_t(used), ", %s left",
                          duration(double(total - done) / rate).c_str());
    }
    return text;
}

void ProgressReport::frameDone(uint64_t done, double nowSeconds)
{
    const double elapsed = nowSeconds - start_;
    const bool last = done >= total_;
    if (terminal_) {
        if (!last && lastShown_ >= 0.0 && nowSeconds - lastShown_ < kTerminalInterval)
            return;
        lastShown_ = nowSeconds;
        // Back to the line's start and clear what a longer line left there.
        std::fprintf(out_, "\r%s\033[K", line(done, total_, elapsed).c_str());
        lineOpen_ = true;
    } else {
        const unsigned percent = total_ ? unsigned(done * 100 / total_) : 100;
        if (!last && percent < nextPercent_)
            return;
        std::fprintf(out_, "%s\n", line(done, total_, elapsed).c_str());
        // The next multiple of the step above this percentage: 12 gives (12 / 5 + 1) * 5 = 15.
        // Steps jumped over are not made up for.
        nextPercent_ = (percent / kPercentStep + 1) * kPercentStep;
        if (last)
            nextPercent_ = 101; // the last line is said once
    }
    std::fflush(out_);
}

void ProgressReport::finish()
{
    if (lineOpen_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        lineOpen_ = false;
    }
}

} // namespace capture
