/*
 * Turns the command line into checked capture options or an exit code. Parsing and the usage
 * object's own answer come first, then stray operands, the numbers, their ranges and the output
 * name, and the first failure ends the reading. Each refusal leaves the options empty and carries
 * the code from usage.refuse, so a caller tells the outcomes apart by whether options holds a
 * value.
 */
#include "tools/capture/capture_options.h"

#include <cstdio>

#include "tools/capture/capture_span.h"

namespace capture {

// The defaults and limits are written out here by hand, so they must be changed together with
// CaptureOptions, kMaxFps and kShowSeconds.
const char* const kCaptureUsage =
    "usage: lorvane-capture [--fps N] [--from SECONDS] [--to SECONDS] [--out FILE.mp4]\n"
    "Renders the show frame by frame on a fixed clock, as lorvane-snapshot does, into a video\n"
    "file with its music: H.264 (yuv420p) and AAC in MP4, through Debian's ffmpeg.\n"
    "  --fps N         frames per second of show time (default 60, at most 240)\n"
    "  --from SECONDS  start of the span (default 0)\n"
    "  --to SECONDS    end of the span (default 238, the show's end)\n"
    "  --out FILE.mp4  the file to write (default lorvane.mp4)\n"
    "The picture has the build's size: lorvane-capture 800 x 600, lorvane-capture-1920x1080.\n"
    "Ctrl-C or SIGTERM stops rendering and finishes the file with what was rendered.\n"
    "Needs a display (scripts/capture.sh gives it a virtual screen) and runs from the build\n"
    "folder, where assets/ is.\n";

namespace {

const tools::OptionSpec kOptions[] = {{"--fps", true}, {"--from", true}, {"--to", true}, {"--out", true}};

// %g drops trailing zeros, so messages say 240 and not 240.000000.
std::string shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

ReadOptions readCaptureOptions(int argc, const char* const* argv, const tools::Usage& usage)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    if (const auto code = usage.answer(parsed))
        return {std::nullopt, *code};
    const tools::CommandLine& line = parsed.line;
    const auto refuse = [&](const std::string& reason) { return ReadOptions{std::nullopt, usage.refuse(reason)}; };
    if (!line.operands.empty())
        return refuse("takes no file names (the output is --out FILE.mp4): \"" + line.operands[0] + "\"");

    CaptureOptions options;
    // Ties each option to the field it fills; an option that was not given leaves the field's
    // default in place.
    struct Number {
        const char* name;
        double* value;
    } numbers[] = {{"--fps", &options.fps}, {"--from", &options.fromSeconds}, {"--to", &options.toSeconds}};
    for (const Number& n : numbers) {
        const auto text = line.value(n.name);
        if (!text)
            continue;
        const auto value = tools::parseNumber(*text);
        if (!value)
            return refuse(std::string(n.name) + ": needs a number, not \"" + *text + "\"");
        *n.value = *value;
    }
    // The range is tested in the positive and then negated so that NaN, which fails both
    // comparisons, is refused as well.
    if (!(options.fps > 0.0 && options.fps <= kMaxFps))
        return refuse("--fps: needs a rate above 0 and at most " + shown(kMaxFps) + ", not " + shown(options.fps));
    if (options.fromSeconds < 0.0 || options.toSeconds > kShowSeconds || options.fromSeconds >= options.toSeconds)
        return refuse("--from and --to: need 0 <= from < to <= " + shown(kShowSeconds) + ", not " +
                      shown(options.fromSeconds) + " to " + shown(options.toSeconds));
    // A span in the right order can still round to nothing: 1 to 1.004 s at 60 fps starts and ends
    // at frame 60, while 1 to 1.01 s ends at 61 and holds one frame.
    if (frameSpan(options.fromSeconds, options.toSeconds, options.fps).count == 0)
        return refuse("--from and --to: " + shown(options.fromSeconds) + " to " + shown(options.toSeconds) +
                      " s holds no frame at " + shown(options.fps) + " fps");
    if (const auto out = line.value("--out")) {
        if (out->empty())
            return refuse("--out: needs a file name");
        options.out = *out;
    }
    return {options, 0};
}

} // namespace capture
