// lorvane-capture [--fps N] [--from SECONDS] [--to SECONDS] [--out FILE.mp4]:
// renders the show frame by frame on a fixed clock, exactly as
// lorvane-snapshot renders it, into a video file with the song's own samples
// for the same span. The renderer hands each frame to the encoder through a
// bounded queue; the encoder (ffmpeg) runs beside it. Progress goes to
// standard error, the finished file's summary to standard output.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/demo.h"
#include "synth/song.h"
#include "synth/synth.h"
#include "tools/capture/capture_encoder.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_span.h"
#include "tools/capture/partial_file.h"
#include "tools/capture/progress_report.h"
#include "tools/common/command_line.h"
#include "tools/common/stepped_show.h"

using namespace capture;

namespace {

tavro::Demo demo;

volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signal)
{
    stopSignal = signal;
}

// Ctrl-C and SIGTERM stop the rendering, and the file is finished with what
// was rendered. The handler is taken away after the first one, so a second
// Ctrl-C ends the tool at once (leaving only the partial file).
void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int say(const std::string& line, int exitCode)
{
    std::fprintf(stderr, "lorvane-capture: %s\n", line.c_str());
    return exitCode;
}

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The exit code of a capture stopped by a signal: the file is there, but it
// is not the span asked for, and a script should know.
int stoppedBy(int signal)
{
    return 128 + signal;
}

struct Rendered {
    uint64_t frames = 0;
    bool encoderGone = false;
};

// Plays the show from 0 and hands every frame of the span to the encoder,
// until the span is done, a stop signal comes or the encoder gives up.
Rendered renderSpan(tools::SteppedShow& show, const FrameSpan& span, CaptureEncoder& encoder)
{
    const double dtMs = 1000.0 / span.fps;
    ProgressReport progress(stderr, isatty(STDERR_FILENO) != 0, span.count, seconds());
    Rendered rendered;
    for (uint64_t frame = 0; frame < span.first + span.count && show.running() && !stopSignal; frame++) {
        show.stepTo(frame, dtMs);
        const bool draw = frame >= span.first;
        show.playFrame(draw, true);
        if (!draw)
            continue;
        if (!encoder.addFrame(show.readColor())) {
            rendered.encoderGone = true;
            break;
        }
        rendered.frames++;
        progress.frameDone(rendered.frames, seconds());
    }
    progress.finish();
    return rendered;
}

} // namespace

int main(int argc, char** argv)
{
    const tools::Usage usage("lorvane-capture", kCaptureUsage);
    const ReadOptions read = readCaptureOptions(argc, argv, usage);
    if (!read.options)
        return read.exitCode;
    const CaptureOptions& options = *read.options;

    // Everything that can fail at once is checked before the show's slow
    // set-up.
    EncoderSettings settings;
    if (findProgram(settings.program).empty())
        return say("ffmpeg not found: the capture encodes with it (Debian: apt-get install ffmpeg; "
                   "scripts/install-deps.sh installs it)",
                   1);
    if (!tools::haveDisplay())
        return say("no display (DISPLAY is not set); scripts/capture.sh runs it on a virtual screen of its own", 1);
    PartialFile file(options.out);
    std::string error;
    if (!file.create(error))
        return say(error, 1);
    catchStopSignals();

    const FrameSpan span = frameSpan(options.fromSeconds, options.toSeconds, options.fps);
    tavro::EngineFrameHost host(demo);
    tools::SteppedShow show(demo, host);
    show.setUp(false);
    show.drawEveryShadow();
    if (stopSignal) {
        show.tearDown();
        file.discard();
        return say("stopped before the first frame; no file written", stoppedBy(stopSignal));
    }

    settings.outputPath = file.path();
    settings.width = show.width();
    settings.height = show.height();
    settings.fps = span.fps;
    settings.sampleRate = synth::kSampleRate;
    CaptureEncoder encoder(settings, synth::builtInSong(), songSamples(span, synth::kSampleRate));
    if (!encoder.start(error)) {
        show.tearDown();
        file.discard();
        return say(error, 1);
    }
    std::fprintf(stderr, "lorvane-capture: %.2f to %.2f s at %g fps, %u x %u, into %s\n",
                 span.frameMs(span.first) / 1000.0, span.frameMs(span.first + span.count) / 1000.0, span.fps,
                 settings.width, settings.height, options.out.c_str());

    const double startedAt = seconds();
    const Rendered rendered = renderSpan(show, span, encoder);
    if (stopSignal && rendered.frames == 0) {
        encoder.abandon();
        show.tearDown();
        file.discard();
        return say("stopped before the first frame; no file written", stoppedBy(stopSignal));
    }
    if (stopSignal)
        say("stopping: finishing the file with the frames rendered (Ctrl-C again abandons it)", 0);
    const std::string reason = encoder.finish();
    const double wallSeconds = seconds() - startedAt;
    show.tearDown();
    if (!reason.empty() || rendered.encoderGone) {
        file.discard();
        return say("the encoder failed: " + (reason.empty() ? std::string("it stopped taking frames") : reason), 1);
    }
    if (!file.keep(error))
        return say(error, 1);

    std::printf("%s: %llu frames (%.2f s) at %g fps, %u x %u, with the song; rendered in %.1f s (%.2f frames/s)\n",
                options.out.c_str(), static_cast<unsigned long long>(rendered.frames),
                double(rendered.frames) / span.fps, span.fps, settings.width, settings.height, wallSeconds,
                wallSeconds > 0.0 ? double(rendered.frames) / wallSeconds : 0.0);
    if (stopSignal)
        return say("stopped by signal " + std::to_string(stopSignal) + " after " + std::to_string(rendered.frames) +
                       " of " + std::to_string(span.count) + " frames",
                   stoppedBy(stopSignal));
    return 0;
}
