// lorvane-song OUT.wav [SECONDS]: renders the built-in song (or its first
// SECONDS) to a WAV file and prints its levels per 10-second block, so the
// music can be listened to and checked without running the show.
// lorvane-song --sections OUT.wav: renders the whole song and measures it per
// show section and at each section change against the song's targets; exits
// with 3 when a target is missed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth/levels.h"
#include "synth/song.h"
#include "synth/synth.h"
#include "tools/song/section_report.h"
#include "tools/song/song_analysis.h"
#include "tools/song/song_notes.h"
#include "tools/common/command_line.h"
#include "tools/song/wav_file.h"

namespace {

double decibels(double level)
{
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

const tools::OptionSpec kOptions[] = {{"--sections", false}};

const tools::Usage kUsage{"lorvane-song",
                          "usage: lorvane-song OUT.wav [SECONDS]\n"
                          "       lorvane-song --sections OUT.wav\n"
                          "Renders the built-in song (or its first SECONDS) to a 44100 Hz stereo float WAV file\n"
                          "and prints its levels per 10-second block; with --sections, renders the whole song\n"
                          "and measures it per show section against the song's targets (exit 3 when one is\n"
                          "missed).\n"};

} // namespace

int main(int argc, char** argv)
{
    const tools::ParsedCommandLine parsed = tools::parseCommandLine(argc, argv, kOptions);
    if (const auto code = kUsage.answer(parsed))
        return *code;
    const bool sections = parsed.line.has("--sections");
    const std::vector<std::string>& operands = parsed.line.operands;
    // The sections are measured on the whole song: the show's times are fixed.
    if (operands.empty())
        return kUsage.refuse("needs the name of the WAV file to write");
    if (operands.size() > (sections ? 1u : 2u))
        return kUsage.refuse("too many arguments: \"" + operands.back() + "\"");
    const char* const outPath = operands[0].c_str();
    uint64_t frames = synth::kSongFrames;
    if (operands.size() == 2) {
        const auto seconds = tools::parseNumber(operands[1]);
        if (!seconds || !(*seconds > 0.0))
            return kUsage.refuse("SECONDS must be a positive number, not \"" + operands[1] + "\"");
        const double wanted = std::ceil(*seconds * synth::kSampleRate);
        if (wanted < double(frames))
            frames = uint64_t(wanted);
    }

    std::vector<float> samples(frames * 2);
    synth::renderSong(synth::builtInSong(), samples.data(), frames);

    if (!song_tool::writeFloatWav(outPath, samples.data(), frames, synth::kSampleRate)) {
        std::fprintf(stderr, "lorvane-song: cannot write %s\n", outPath);
        return 1;
    }

    if (sections) {
        std::printf("%s: %.2f s, 44100 Hz stereo float\n", outPath, double(frames) / synth::kSampleRate);
        const song_tool::SongAnalysis analysis(samples.data(), frames, synth::kSampleRate);
        const size_t breakdownKicks =
            song_tool::notesStarted(synth::builtInSong(), synth::kKickTrack, song_tool::kBreakdown);
        return song_tool::printSectionReport(stdout, song_tool::buildSectionReport(analysis, breakdownKicks)) ? 0 : 3;
    }

    constexpr uint64_t kBlockSeconds = 10;
    const auto blocks = synth::measureBlocks(samples.data(), frames, kBlockSeconds * synth::kSampleRate);
    std::printf("%s: %.2f s, 44100 Hz stereo float\n", outPath, double(frames) / synth::kSampleRate);
    std::printf("   block        peak   peak dB    rms dB       dc\n");
    double songPeak = 0.0;
    bool finite = true;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        std::printf("%3zu-%3zu s  %8.4f  %8.1f  %8.1f  %+.5f%s\n", i * kBlockSeconds, (i + 1) * kBlockSeconds, b.peak,
                    decibels(b.peak), decibels(b.rms), b.mean, b.finite ? "" : "  NaN/inf!");
        songPeak = b.peak > songPeak ? b.peak : songPeak;
        finite = finite && b.finite;
    }
    std::printf("peak %.4f (%.1f dB)%s%s\n", songPeak, decibels(songPeak), songPeak >= 1.0 ? "  CLIPS" : "",
                finite ? "" : "  NaN/inf");
    return 0;
}
