// How fast the synthesizer renders the built-in song. The show needs the
// renderer well ahead of playback on a machine that is also drawing frames:
// the target is the whole song in 6 s on one core (40x real time).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "synth/song.h"
#include "synth/synth.h"

namespace {

// Renders the first `seconds` of the song; reports seconds of music per
// second of computing as realtime_factor.
void renderBuiltInSong(benchmark::State& state)
{
    const uint64_t frames = uint64_t(state.range(0)) * synth::kSampleRate;
    std::vector<float> out(2 * frames);
    auto synthesizer = std::make_unique<synth::Synth>();
    for (auto _ : state) {
        synth::resetSynth(*synthesizer);
        synth::renderFrames(*synthesizer, synth::builtInSong(), out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole song, once; the 30 s start is quicker for comparing changes.
BENCHMARK(renderBuiltInSong)->Arg(240)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(renderBuiltInSong)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
