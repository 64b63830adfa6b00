#pragma once
// Measurements of rendered stereo music against the show it plays under:
// levels, spectral balance, stereo width and onsets per show section, the
// change at each section boundary, and the targets the song has to meet.
#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace song_tool {

// In-place radix-2 FFT of a power-of-two length (forward, unscaled).
void fft(std::vector<std::complex<double>>& data);

struct Span {
    double start = 0.0; // seconds
    double end = 0.0;
};

// Where the show's sections start, in seconds. The show's timeline is fixed,
// so the music is measured against these; the last section runs to the end
// of the song.
constexpr std::array<double, 14> kSectionStarts = {0, 10, 24, 34, 44, 54, 64, 79, 89, 109, 119, 139, 149, 209};

// The song's arc, in the show's times. The body is where the song plays at
// its working level: from the glowing quad to the breakdown and from the
// breakdown to the finale. The breakdown has to sit clearly below it and the
// finale above it; the bar before the finale is near silence (the reverb of
// what led into it may ring on), so the finale lands on a held breath.
constexpr std::array<Span, 2> kBody = {{{24, 89}, {109, 149}}};
constexpr Span kBreakdown = {89, 109};
constexpr Span kFinale = {149, 209};
constexpr double kBarSeconds = 2.4;
constexpr Span kBarBeforeFinale = {149 - 0.1 - kBarSeconds, 149 - 0.1}; // ends before the finale's hit

constexpr double kFinaleAboveBodyDb = 1.5;
constexpr double kBreakdownBelowBodyDb = 3.0;
constexpr double kBarBeforeFinaleBelowBodyDb = 15.0;

// Once it has started, nothing may fall silent before the credits: no window
// of kQuietWindow seconds (taken every kQuietHop) with an RMS below kQuietDb.
constexpr double kQuietWindow = 0.05;
constexpr double kQuietHop = 0.01;
constexpr double kQuietDb = -60.0;
constexpr double kQuietUntil = 209.0;

// The sections of a song of songSeconds: one per start before the end, the
// last one closed by the end of the song.
std::vector<Span> showSections(double songSeconds);

// Everything measured over a span of time.
struct Figures {
    std::array<double, 2> rmsDb{}; // left, right
    std::array<double, 2> peakDb{};
    double rmsDb2 = 0.0;      // over both channels
    double lowShare = 0.0;    // energy below 250 Hz / all energy
    double highShare = 0.0;   // energy at or above 4 kHz / all energy
    double centroidHz = 0.0;  // energy-weighted mean frequency
    double correlation = 0.0; // sum(LR) / sqrt(sum(L^2) sum(R^2)); 0 if a channel is silent
    double onsetsPerSecond = 0.0;
};

struct Onset {
    double time = 0.0;     // seconds
    double strength = 0.0; // onset strength (spectral flux) at its peak
};

// Whole-signal facts that do not belong to a span.
struct Cleanliness {
    double peakDb = 0.0;           // over the whole signal, both channels
    bool clips = false;            // a sample with |x| >= 1
    bool finite = true;            // no NaN or infinity anywhere
    double worstDc = 0.0;          // largest |mean| of one channel over a 10 s block
    double quietestWindowDb = 0.0; // RMS of the quietest 10 s window ending by 230 s
    double quietestWindowStart = 0.0;
};

// Analyses interleaved stereo samples once (spectra, onsets), then measures
// any span of them.
class SongAnalysis {
public:
    static constexpr int kFrameSize = 2048;
    static constexpr int kHop = 512;

    SongAnalysis(const float* samples, uint64_t frames, uint32_t sampleRate);

    double seconds() const { return double(frames_) / sampleRate_; }
    Figures measure(Span span) const;
    // The same figures over several spans taken together.
    Figures measureSpans(const std::vector<Span>& spans) const;
    // Where the stretches start in which every window of windowSeconds (taken
    // every hopSeconds, ending by `until`) has an RMS below thresholdDb; one
    // time per stretch of overlapping quiet windows. Silence before the
    // first window above the threshold does not count.
    std::vector<double> quietStretches(double windowSeconds, double hopSeconds, double thresholdDb, double until) const;
    const std::vector<Onset>& onsets() const { return onsets_; }
    Cleanliness cleanliness() const;

    // Strength at or above which an onset is among the strongest `fraction`
    // of all onsets (0 when there are none).
    double strongOnsetThreshold(double fraction = 0.1) const;
    // The strongest onset within `radius` seconds of `time`, if any.
    bool strongestOnsetNear(double time, double radius, Onset& found) const;

private:
    struct FrameBands {
        double low = 0.0, high = 0.0, all = 0.0, weightedHz = 0.0;
    };
    const float* samples_;
    uint64_t frames_;
    uint32_t sampleRate_;
    std::vector<FrameBands> bands_; // per analysis frame, both channels
    std::vector<Onset> onsets_;
};

// A boundary: the 4.8 s before it against the 4.8 s after it, and the
// strongest onset around it.
struct BoundaryReport {
    double time = 0.0;
    Figures before, after;
    bool hasOnset = false;
    Onset onset; // strongest within +-0.1 s
    bool onsetIsStrong = false;
    // The texture changes when any of these moves enough.
    double rmsChangeDb = 0.0;
    double centroidChange = 0.0; // relative: (after - before) / before
    double densityChange = 0.0;  // relative; +inf when onsets start from none
};

constexpr double kBoundaryWindow = 4.8;
constexpr double kOnsetRadius = 0.1;

struct Check {
    std::string name;
    std::string value;
    bool pass = false;
};

struct SectionReport {
    double seconds = 0.0;
    std::vector<Span> sections;
    std::vector<Figures> sectionFigures;
    std::vector<BoundaryReport> boundaries; // every section start but 0
    Figures body;                           // over kBody
    Figures breakdown, finale, barBeforeFinale;
    std::vector<double> quietStretches;   // before kQuietUntil
    std::optional<size_t> breakdownKicks; // from the song's notes, when known
    Cleanliness clean;
    double strongOnset = 0.0; // the strongest 10 % of onsets start here
    size_t onsetCount = 0;
};

// breakdownKicks: the kick notes the song plays in kBreakdown, when the
// caller knows the song (a rendering alone does not tell a kick from a bass
// note).
SectionReport buildSectionReport(const SongAnalysis& analysis, std::optional<size_t> breakdownKicks = std::nullopt);

BoundaryReport measureBoundary(const SongAnalysis& analysis, double time, double strongOnset);

// The targets, each with its figure; edges count as a pass.
bool textureChanges(const BoundaryReport& boundary);
std::vector<Check> evaluateChecks(const SectionReport& report);

} // namespace song_tool
