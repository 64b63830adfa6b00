// How fast the synthesizer renders the built-in song. The show starts while
// the song is still being rendered, on cores that are busy with the first
// frames, so the renderer must stay far ahead of playback: the target is the
// whole song at 150x real time on one core.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "synth/song.h"
#include "synth/synth.h"

namespace {

// Seconds of music per second of computing.
void reportRealtimeFactor(benchmark::State& state, double seconds)
{
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole song from a fresh synthesizer, as the audio thread renders it.
void renderWholeSong(benchmark::State& state)
{
    std::vector<float> out(2 * synth::kSongFrames);
    auto synthesizer = std::make_unique<synth::Synth>();
    for (auto _ : state) {
        synth::resetSynth(*synthesizer);
        synth::renderFrames(*synthesizer, synth::builtInSong(), out.data(), synth::kSongFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportRealtimeFactor(state, double(synth::kSongFrames) / synth::kSampleRate);
}

// The finale, 150-180 s: the busiest stretch of the song (sixteenth hats,
// kick, snare, the high melody, bass, pad and both echoes, about 160 notes
// in ten seconds against about 100 in the main part). The synthesizer is
// brought to 150 s once; each run starts from a copy of that state.
void renderFinale(benchmark::State& state)
{
    constexpr uint64_t kStart = 150 * synth::kSampleRate;
    constexpr uint64_t kFrames = 30 * synth::kSampleRate;
    std::vector<float> out(2 * kStart);
    auto atStart = std::make_unique<synth::Synth>();
    synth::resetSynth(*atStart);
    synth::renderFrames(*atStart, synth::builtInSong(), out.data(), kStart);
    auto synthesizer = std::make_unique<synth::Synth>();
    for (auto _ : state) {
        state.PauseTiming();
        *synthesizer = *atStart;
        state.ResumeTiming();
        synth::renderFrames(*synthesizer, synth::builtInSong(), out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportRealtimeFactor(state, double(kFrames) / synth::kSampleRate);
}

// A speed figure means little without the processor it came from: floating
// point runs at very different speeds from one model to the next.
std::string processorModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

BENCHMARK(renderWholeSong)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(renderFinale)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("processor", processorModel());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
