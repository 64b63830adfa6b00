// The song's per-section analysis, measured on signals whose answers are known:
// sines, noise pairs, clicks, silence and bad samples.
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/song/song_analysis.h"

namespace {

using song_tool::SongAnalysis;

// Checks the song analysis against signals built so that the right answer can be worked out by
// hand. The audio tests make interleaved stereo samples, mostly through stereo(), hand them to a
// SongAnalysis with their frame count and rate, and compare its figures with the expected ones
// within a tolerance. The last tests use no audio: they cut a song length into sections, or change
// one figure of a hand-built report and look at the one check it should move. Each test builds its
// own input, and the noise generators have fixed seeds, so the order of the tests does not matter.
constexpr uint32_t kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo samples from a function of (channel, time in seconds).
std::vector<float> stereo(double seconds, const std::function<double(int, double)>& at, uint32_t rate = kRate)
{
    // The product is cut down to whole frames: 3.0 s at 44100 Hz gives 132300 frames, so 264600
    // floats.
    const size_t frames = size_t(seconds * rate);
    std::vector<float> out(2 * frames);
    // Calls run in time order, left before right within a frame. Functions that draw random
    // numbers, as in clicks(), depend on this order to give the same signal each run.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            out[2 * i + c] = float(at(c, double(i) / rate));
    return out;
}

// A frame is one sample for each of the two channels, so the count is half the vector's size.
// SongAnalysis is given frames here, not floats.
uint64_t framesOf(const std::vector<float>& s)
{
    return s.size() / 2;
}

double sine(double hz, double t)
{
    return std::sin(2.0 * kPi * hz * t);
}

// A real cosine with 5 whole periods in 64 points splits evenly between bin 5 and its mirror, 64 -
// 5 = 59. Without scaling, each holds 64 / 2 = 32, and the other bins are zero but for rounding.
TEST(SongAnalysisFft, SineLandsInItsBin)
{
    std::vector<std::complex<double>> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = std::cos(2.0 * kPi * 5.0 * double(i) / 64.0);
    // The transform works in place: the samples in data are replaced by the bins.
    song_tool::fft(data);
    for (size_t k = 0; k < data.size(); ++k) {
        SCOPED_TRACE(k);
        const double expected = k == 5 || k == 59 ? 32.0 : 0.0;
        // The magnitude is compared, so a bin's phase is not tested.
        EXPECT_NEAR(std::abs(data[k]), expected, 1e-9);
    }
}

// --- Spectrum ---------------------------------------------------------------

struct SpectrumCase {
    const char* name;
    // A case with one sine sets the second frequency and amplitude to 0, which adds nothing to the
    // signal.
    double lowHz, lowAmplitude, highHz, highAmplitude;
    // The shares are fractions of the total energy from 0 to 1. They need not add up to 1: the 1
    // kHz case expects 0 for both, as that tone lies between the two bands.
    double centroidHz, lowShare, highShare;
};

TEST(SongAnalysisSpectrum, CentroidAndBandSharesOfSines)
{
    // Energy goes with the square of the amplitude, and the centroid is the mean frequency
    // weighted by it. In the last case 0.4 against 0.1 gives 16 to 1, so the centroid is (16000 +
    // 6000) / 17, about 1294 Hz, and the high share 1 / 17, about 0.059.
    const SpectrumCase cases[] = {
        {"100 Hz", 100, 0.5, 0, 0, 100, 1.0, 0.0},
        {"1 kHz", 1000, 0.5, 0, 0, 1000, 0.0, 0.0},
        {"8 kHz", 8000, 0.5, 0, 0, 8000, 0.0, 1.0},
        // Equal energy in both: the centroid halfway, half the energy each side.
        {"100 Hz + 8 kHz", 100, 0.3, 8000, 0.3, 4050, 0.5, 0.5},
        // A quarter of the amplitude is a sixteenth of the energy.
        {"1 kHz + 6 kHz / 4", 1000, 0.4, 6000, 0.1, (1000 * 16.0 + 6000) / 17, 0.0, 1.0 / 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = stereo(3.0, [&](int, double t) {
            return c.lowAmplitude * sine(c.lowHz, t) + c.highAmplitude * sine(c.highHz, t);
        });
        const SongAnalysis analysis(s.data(), framesOf(s), kRate);
        // The span stays half a second clear of both ends of the signal, so only steady tone is
        // measured.
        const auto f = analysis.measure({0.5, 2.5});
        // This tolerance is relative, 1 Hz at 100 Hz and 80 Hz at 8 kHz, while the shares below
        // have an absolute one.
        EXPECT_NEAR(f.centroidHz, c.centroidHz, 0.01 * c.centroidHz);
        EXPECT_NEAR(f.lowShare, c.lowShare, 0.005);
        EXPECT_NEAR(f.highShare, c.highShare, 0.005);
    }
}

// --- Levels and stereo ------------------------------------------------------

TEST(SongAnalysisLevels, RmsAndPeakOfSinesPerChannel)
{
    // A sine's RMS is its amplitude / sqrt 2: 3.01 dB under its peak.
    const auto s = stereo(2.0, [](int c, double t) { return (c == 0 ? 0.5 : 0.25) * sine(441.0, t); });
    const SongAnalysis analysis(s.data(), framesOf(s), kRate);
    const auto f = analysis.measure({0.0, 2.0});
    // 441 Hz at 44100 Hz has exactly 100 samples in a period, so a sample falls on the crest and
    // the sampled peak is the amplitude itself: 20 log10(0.5) = -6.02 dB. Two seconds also hold
    // 882 whole periods, which leaves no partial one to bend the RMS.
    EXPECT_NEAR(f.peakDb[0], -6.02, 0.01);
    EXPECT_NEAR(f.rmsDb[0], -9.03, 0.01);
    EXPECT_NEAR(f.peakDb[1], -12.04, 0.01);
    EXPECT_NEAR(f.rmsDb[1], -15.05, 0.01);
    // Both channels: (0.5^2 + 0.25^2) / 2 / 2 mean square.
    EXPECT_NEAR(f.rmsDb2, 10.0 * std::log10((0.25 + 0.0625) / 4.0), 0.01);
}

TEST(SongAnalysisStereo, CorrelationOfNoisePairs)
{
    struct Case {
        const char* name;
        // The right channel is rightFromLeft times the left one plus rightOwn times noise of its
        // own. Both noises have the same spread, so the expected correlation is a / sqrt(a^2 +
        // b^2): with 1 and 1 that is 0.707. A silent right channel would make this 0 / 0, and the
        // answer wanted there is 0.
        double rightFromLeft, rightOwn, expected;
    };
    const Case cases[] = {
        {"same", 1.0, 0.0, 1.0},         {"inverted", -1.0, 0.0, -1.0},
        {"independent", 0.0, 1.0, 0.0},  {"half shared", 1.0, 1.0, 1.0 / std::sqrt(2.0)},
        {"right silent", 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded afresh for each case, so every case gets the same left channel.
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 0.1);
        // Two seconds of frames, two floats each.
        std::vector<float> s(2 * kRate * 2);
        for (size_t i = 0; i < s.size(); i += 2) {
            const double left = noise(random);
            s[i] = float(left);
            // The second noise value is drawn even when rightOwn is 0, which keeps the series in
            // step between the cases.
            s[i + 1] = float(c.rightFromLeft * left + c.rightOwn * noise(random));
        }
        const SongAnalysis analysis(s.data(), framesOf(s), kRate);
        // Over 88200 frames, independent noise still shows a chance correlation of about 1 /
        // sqrt(88200) = 0.003, so the tolerance cannot be much tighter than this.
        EXPECT_NEAR(analysis.measure({0.0, 2.0}).correlation, c.expected, 0.01);
    }
}

// --- Onsets -----------------------------------------------------------------

// Decaying 2 kHz clicks over a held 220 Hz tone and faint noise: the held
// tone must not count, each click must, at its time.
std::vector<float> clicks(double seconds, const std::vector<double>& times, const std::vector<double>& amplitudes)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-0.001, 0.001);
    // Capturing by reference works because stereo() calls the function only before it returns. The
    // noise is drawn anew for each channel, so left and right differ slightly.
    return stereo(seconds, [&](int, double t) {
        double x = 0.2 * sine(220.0, t) + noise(random);
        // A click adds nothing before its time. Without that condition the exponential would grow
        // without bound towards earlier times. After its start it falls by a factor e every 25 ms,
        // and its sine starts from zero.
        for (size_t i = 0; i < times.size(); ++i)
            if (t >= times[i])
                x += amplitudes[i] * std::exp(-(t - times[i]) * 40.0) * sine(2000.0, t - times[i]);
        return x;
    });
}

TEST(SongAnalysisOnsets, ClicksAreFoundAtTheirTimes)
{
    const std::vector<double> times = {0.5, 1.23, 1.5, 2.777, 3.4};
    const auto s = clicks(4.0, times, std::vector<double>(times.size(), 0.3));
    const SongAnalysis analysis(s.data(), framesOf(s), kRate);

    // Fatal on a mismatch, as the loop below indexes the onsets by click number. An onset too
    // many, for instance from the held tone, fails here too.
    ASSERT_EQ(analysis.onsets().size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(analysis.onsets()[i].time, times[i], 0.012) << "click " << i;
    // The clicks at 1.23, 1.5 and 2.777 s lie in the span: 3 in 2 s is 1.5 per second. The last
    // click, at 3.4 s, comes before the span of the next check.
    EXPECT_NEAR(analysis.measure({1.0, 3.0}).onsetsPerSecond, 1.5, 1e-9);
    EXPECT_EQ(analysis.measure({3.5, 4.0}).onsetsPerSecond, 0.0);
}

TEST(SongAnalysisOnsets, LoudestClickIsStrongAndNearestToItsTime)
{
    std::vector<double> times, amplitudes;
    for (int i = 0; i < 10; ++i) {
        // The clicks are 0.35 s apart, so a search reaching 0.1 s to either side never covers two
        // of them.
        times.push_back(0.4 + 0.35 * i);
        amplitudes.push_back(0.05 * (i + 1));
    }
    // The click at 0.4 + 3 * 0.35 = 1.45 s now has amplitude 0.5, and the last one 0.2.
    std::swap(amplitudes[3], amplitudes[9]); // the loudest in the middle
    const auto s = clicks(4.0, times, amplitudes);
    const SongAnalysis analysis(s.data(), framesOf(s), kRate);
    ASSERT_EQ(analysis.onsets().size(), 10u);

    const double strong = analysis.strongOnsetThreshold(0.1);
    song_tool::Onset found;
    // The search is centred on 1.50 s, off the click on purpose: the onset found must carry its
    // own time, 1.45 s, and not the time asked for.
    ASSERT_TRUE(analysis.strongestOnsetNear(times[3] + 0.05, 0.1, found));
    EXPECT_NEAR(found.time, times[3], 0.012);
    EXPECT_GE(found.strength, strong);
    ASSERT_TRUE(analysis.strongestOnsetNear(times[2], 0.1, found));
    // The click at 1.10 s has amplitude 0.15 against the loudest one's 0.5. It is found, but must
    // stay under the threshold.
    EXPECT_LT(found.strength, strong);
    // Around 1.60 s the search covers 1.50 to 1.70 s, between the clicks at 1.45 and 1.80 s, so
    // nothing is found.
    EXPECT_FALSE(analysis.strongestOnsetNear(times[3] + 0.15, 0.1, found));
}

TEST(SongAnalysisBoundary, HitAndLouderTextureAtTheChange)
{
    // A quiet tone, then at 6 s a click and the tone 6 dB louder.
    const auto s = stereo(20.0, [](int, double t) {
        // Doubling the amplitude is 20 log10(2) = 6.02 dB, the change in level expected below.
        const double tone = (t < 6.0 ? 0.1 : 0.2) * sine(330.0, t);
        // The click is added only from 6 s on, since its exponential would be huge before that.
        return t < 6.0 ? tone : tone + 0.5 * std::exp(-(t - 6.0) * 30.0) * sine(3000.0, t - 6.0);
    });
    const SongAnalysis analysis(s.data(), framesOf(s), kRate);
    const auto b = song_tool::measureBoundary(analysis, 6.0, analysis.strongOnsetThreshold(0.1));
    ASSERT_TRUE(b.hasOnset);
    EXPECT_NEAR(b.onset.time, 6.0, 0.012);
    EXPECT_TRUE(b.onsetIsStrong);
    EXPECT_NEAR(b.rmsChangeDb, 6.0, 0.2);
    EXPECT_TRUE(song_tool::textureChanges(b));

    // Nothing changes at 13 s.
    const auto still = song_tool::measureBoundary(analysis, 13.0, analysis.strongOnsetThreshold(0.1));
    // The click at 6 s has long died away and the tone is steady, so neither an onset nor a change
    // may be reported.
    EXPECT_FALSE(still.hasOnset);
    EXPECT_FALSE(song_tool::textureChanges(still));
}

// --- The arc ----------------------------------------------------------------

TEST(SongAnalysisArc, SpansTakenTogetherWeighTheirEnergy)
{
    // A quiet second, then a loud one, a click in each; the quiet one twice as long.
    const auto s = stereo(4.0, [](int, double t) {
        const double tone = (t < 2.0 ? 0.1 : 0.4) * sine(441.0, t);
        const double clickAt = t < 2.0 ? 0.5 : 3.5;
        return tone + (t >= clickAt ? 0.5 * std::exp(-(t - clickAt) * 40.0) * sine(2000.0, t - clickAt) : 0.0);
    });
    const SongAnalysis analysis(s.data(), framesOf(s), kRate);
    // One quiet second and two loud half seconds that touch at 2.7 s. A plain mean of the three
    // spans' mean squares would be 0.055, or -12.6 dB. Weighted by length it is 0.0425, or -13.7
    // dB, and the tolerance tells the two apart.
    const auto both = analysis.measureSpans({{0.8, 1.8}, {2.2, 2.7}, {2.7, 3.2}});
    // Mean square: (1 s * 0.1^2 / 2 + 1 s * 0.4^2 / 2) / 2 s.
    EXPECT_NEAR(both.rmsDb2, 10.0 * std::log10((0.01 + 0.16) / 4.0), 0.02);
    // The peak is the highest of all the spans, not a mean: the loud tone's amplitude of 0.4.
    EXPECT_NEAR(both.peakDb[0], 20.0 * std::log10(0.4), 0.01);
    // Neither click is inside: the loud one starts at 3.5 s, the quiet one at 0.5 s.
    EXPECT_EQ(both.onsetsPerSecond, 0.0);
    // One click in each span makes 2 clicks over 2 s. The time between the spans does not count;
    // dividing by the whole 4 s would give 0.5.
    EXPECT_NEAR(analysis.measureSpans({{0.0, 1.0}, {3.0, 4.0}}).onsetsPerSecond, 1.0, 1e-9);
    // One span alone measures like measure().
    EXPECT_EQ(analysis.measureSpans({{0.8, 1.8}}).rmsDb2, analysis.measure({0.8, 1.8}).rmsDb2);
}

TEST(SongAnalysisArc, QuietStretchesOfFiftyMilliseconds)
{
    struct Gap {
        double start, length, rmsDb; // the tone drops to a sine of this RMS
    };
    struct Case {
        const char* name;
        std::vector<Gap> gaps;
        // Start times in seconds, one for each quiet stretch expected.
        std::vector<double> found;
    };
    // A level of -200 dB stands in for silence. In the 40 ms case a 50 ms window still holds 10 ms
    // of tone, a fifth of its energy, which puts it near -30 dBFS, far above the limit of -60. The
    // -55 and -65 cases lie on either side of that limit. A dip is reported if it starts before
    // 3.0 s, even when it runs on past it.
    const Case cases[] = {
        {"none", {}, {}},
        {"40 ms of silence: every window holds some tone", {{1.0, 0.04, -200}}, {}},
        {"60 ms of silence", {{1.0, 0.06, -200}}, {1.0}},
        {"half a second at -55 dBFS", {{1.0, 0.5, -55}}, {}},
        {"200 ms at -65 dBFS", {{1.5, 0.2, -65}}, {1.5}},
        {"two dips, counted once each", {{0.5, 0.3, -200}, {2.0, 0.08, -70}}, {0.5, 2.0}},
        {"a dip after the end of the check", {{3.2, 0.5, -200}}, {}},
        {"silence before the first sound: the start, not a gap", {{0.0, 0.3, -200}}, {}},
        {"a dip after a silent start", {{0.0, 0.3, -200}, {1.0, 0.1, -200}}, {1.0}},
        {"a dip that runs past the end of the check", {{2.9, 0.5, -200}}, {2.9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = stereo(4.0, [&](int, double t) {
            // Outside the gaps the tone has an RMS of 0.1 / sqrt 2, about -23 dBFS.
            double amplitude = 0.1;
            for (const Gap& g : c.gaps)
                if (t >= g.start && t < g.start + g.length)
                    amplitude = std::sqrt(2.0) * std::pow(10.0, g.rmsDb / 20.0);
            return amplitude * sine(500.0, t);
        });
        const SongAnalysis analysis(s.data(), framesOf(s), kRate);
        const auto found = analysis.quietStretches(0.05, 0.01, -60.0, 3.0);
        // A dip of 300 ms holds many quiet 50 ms windows, yet must give one entry, so the count
        // matters as much as the times.
        ASSERT_EQ(found.size(), c.found.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.found[i], 0.0101);
    }
}

// --- Cleanliness --------------------------------------------------------------

TEST(SongAnalysisClean, SilenceBeforeTheCreditsEnd)
{
    // At a low rate: the silence check looks at the first 230 s.
    constexpr uint32_t kLowRate = 4000;
    struct Case {
        const char* name;
        double silenceFrom, silenceTo, songEnd;
        bool silent;
    };
    // The check slides a 10 s window. Twelve seconds of silence hold a whole one, while 5 s leave
    // it half full of tone, near -26 dB and above the limit of -40. In the last case the song has
    // no silence of its own: the time missing between 220 and 230 s counts as silence.
    const Case cases[] = {
        {"10 s of silence", 100, 112, 240, true},
        {"5 s of silence", 100, 105, 240, false},
        {"silence after 230 s", 225, 240, 240, false},
        {"a song that ends at 220 s", 0, 0, 220, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = stereo(
            c.songEnd,
            [&](int, double t) { return t >= c.silenceFrom && t < c.silenceTo ? 0.0 : 0.1 * sine(300.0, t); },
            kLowRate);
        const auto clean = SongAnalysis(s.data(), framesOf(s), kLowRate).cleanliness();
        EXPECT_EQ(clean.quietestWindowDb < -40.0, c.silent) << clean.quietestWindowDb;
        // The song that ends early has no silent stretch in its samples, its from and to both
        // being 0, so there is no place to compare. For 100 to 112 s the window must start between
        // 100 and 102 s.
        if (c.silent && c.silenceTo > c.silenceFrom) {
            EXPECT_GE(clean.quietestWindowStart, c.silenceFrom);
            EXPECT_LE(clean.quietestWindowStart + 10, c.silenceTo);
        }
    }
}

TEST(SongAnalysisClean, NanClippingAndDcAreFound)
{
    // The right channel is shifted by 0.002 in the last 2 s only. Averaged over all 12 s this
    // would be about 0.0003, so the offset shows in full only when blocks and channels are
    // measured apart.
    auto s = stereo(12.0, [](int c, double t) { return 0.5 * sine(500.0, t) + (c == 1 && t >= 10.0 ? 0.002 : 0.0); });
    {
        // This analysis lives in a block of its own, which ends before the samples it was built on
        // are changed below.
        const SongAnalysis analysis(s.data(), framesOf(s), kRate);
        const auto clean = analysis.cleanliness();
        EXPECT_TRUE(clean.finite);
        EXPECT_FALSE(clean.clips);
        EXPECT_NEAR(clean.peakDb, 20.0 * std::log10(0.502), 0.01);
        // The offset sits in the right channel of the second 10 s block only.
        EXPECT_NEAR(clean.worstDc, 0.002, 0.0002);
    }
    // Frame 3 * 44100, so the right channel at 3 s. The next line sets the left channel at 5 s to
    // full scale.
    s[2 * 44100 * 3 + 1] = std::numeric_limits<float>::quiet_NaN();
    s[2 * 44100 * 5] = 1.0f;
    const SongAnalysis analysis(s.data(), framesOf(s), kRate);
    const auto clean = analysis.cleanliness();
    EXPECT_FALSE(clean.finite);
    EXPECT_TRUE(clean.clips);
    // The full-scale sample gives 0 dBFS exactly, so the NaN must not take part in the maximum.
    EXPECT_DOUBLE_EQ(clean.peakDb, 0.0);
    // One bad sample does not take the spectrum of the whole span with it.
    EXPECT_NEAR(analysis.measure({0.0, 10.0}).centroidHz, 500.0, 10.0);
}

// --- Sections and checks ----------------------------------------------------

// The starts are the show's (the show's timeline test holds them to it); the
// sections cover the song without gaps from 0 to its end.
TEST(SongAnalysisSections, FollowTheShowToTheSongsEnd)
{
    const auto& starts = song_tool::kSectionStarts;
    const auto sections = song_tool::showSections(240.0);
    ASSERT_EQ(sections.size(), starts.size());
    EXPECT_EQ(sections.front().start, 0.0);
    for (size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].start, starts[i]);
        // Each section ends exactly where the next one starts, and the last one at the song's end.
        // The comparison is exact, so there is neither gap nor overlap.
        EXPECT_EQ(sections[i].end, i + 1 < sections.size() ? starts[i + 1] : 240.0);
    }

    // A song that ends inside the ninth section: that one is cut, later ones
    // do not exist.
    const double end = (starts[8] + starts[9]) / 2.0;
    const auto cut = song_tool::showSections(end);
    // Index 8 is the ninth section, the last one to start before the end.
    ASSERT_EQ(cut.size(), 9u);
    EXPECT_EQ(cut.back().start, starts[8]);
    EXPECT_EQ(cut.back().end, end);
}

// A report that meets every target; each case moves one figure to an edge.
song_tool::SectionReport passingReport()
{
    // Figures not set here, such as worstDc and quietStretches, keep their defaults, which must
    // pass their checks as well.
    song_tool::SectionReport r;
    r.body.rmsDb2 = -14.0;
    r.body.highShare = 0.1;
    r.body.lowShare = 0.4;
    r.body.correlation = 0.7;
    r.clean.peakDb = -3.0;
    r.clean.quietestWindowDb = -20.0;
    // The arc is judged relative to the body at -14: the finale is 2 dB above it where 1.5 are
    // needed, the breakdown 4 dB below where 3 are needed, and the bar before the finale 26 dB
    // below where 15 are needed.
    r.finale.rmsDb2 = -12.0;
    r.breakdown.rmsDb2 = -18.0;
    r.barBeforeFinale.rmsDb2 = -40.0;
    // Zero means that the kicks were counted and none was found, which differs from leaving the
    // count empty.
    r.breakdownKicks = 0;
    song_tool::BoundaryReport b;
    b.time = 24.0;
    b.hasOnset = true;
    b.onsetIsStrong = true;
    b.rmsChangeDb = 3.0;
    r.boundaries.push_back(b);
    return r;
}

// Returns the result of the first check whose name starts with the prefix, so a prefix must be
// long enough to pick out the right one. An unknown prefix fails the test instead of passing as a
// failed check.
bool passes(const song_tool::SectionReport& r, const std::string& prefix)
{
    for (const auto& c : song_tool::evaluateChecks(r))
        if (c.name.rfind(prefix, 0) == 0)
            return c.pass;
    ADD_FAILURE() << "no check " << prefix;
    return false;
}

// The boundary of a passing report, with no change in level.
song_tool::BoundaryReport& quiet(song_tool::SectionReport& r)
{
    // With the level out of play, only the figure that the caller sets through the returned
    // reference can make the texture change.
    r.boundaries[0].rmsChangeDb = 0.0;
    return r.boundaries[0];
}

TEST(SongAnalysisChecks, EdgesPassAndJustBeyondFails)
{
    using Report = song_tool::SectionReport;
    struct Case {
        const char* check;
        std::function<void(Report&)> change;
        bool pass;
    };
    // The limits themselves pass, at both ends where a target is a range. The third finale case
    // moves the body instead: at -13.49 it leaves the finale only 1.49 dB above it. For the
    // texture the sign does not matter, only the size of the change.
    const Case cases[] = {
        {"body RMS", [](Report& r) { r.body.rmsDb2 = -16.0; }, true},
        {"body RMS", [](Report& r) { r.body.rmsDb2 = -16.01; }, false},
        {"body RMS", [](Report& r) { r.body.rmsDb2 = -12.0; }, true},
        {"body RMS", [](Report& r) { r.body.rmsDb2 = -11.99; }, false},
        {"peak", [](Report& r) { r.clean.peakDb = -1.0; }, true},
        {"peak", [](Report& r) { r.clean.peakDb = -0.99; }, false},
        {"DC", [](Report& r) { r.clean.worstDc = 0.001; }, true},
        {"DC", [](Report& r) { r.clean.worstDc = 0.0011; }, false},
        {"no silent", [](Report& r) { r.clean.quietestWindowDb = -40.0; }, true},
        {"no silent", [](Report& r) { r.clean.quietestWindowDb = -40.01; }, false},
        {"body energy above", [](Report& r) { r.body.highShare = 0.05; }, true},
        {"body energy above", [](Report& r) { r.body.highShare = 0.0499; }, false},
        {"body energy below", [](Report& r) { r.body.lowShare = 0.60; }, true},
        {"body energy below", [](Report& r) { r.body.lowShare = 0.6001; }, false},
        {"body L/R", [](Report& r) { r.body.correlation = 0.5; }, true},
        {"body L/R", [](Report& r) { r.body.correlation = 0.85; }, true},
        {"body L/R", [](Report& r) { r.body.correlation = 0.4999; }, false},
        {"body L/R", [](Report& r) { r.body.correlation = 0.8501; }, false},
        {"no clipping", [](Report& r) { r.clean.clips = true; }, false},
        {"no NaN", [](Report& r) { r.clean.finite = false; }, false},
        // The arc, against the body at -14 dBFS.
        {"finale", [](Report& r) { r.finale.rmsDb2 = -12.5; }, true},
        {"finale", [](Report& r) { r.finale.rmsDb2 = -12.51; }, false},
        {"finale", [](Report& r) { r.body.rmsDb2 = -13.49; }, false},
        {"breakdown", [](Report& r) { r.breakdown.rmsDb2 = -17.0; }, true},
        {"breakdown", [](Report& r) { r.breakdown.rmsDb2 = -16.99; }, false},
        {"bar", [](Report& r) { r.barBeforeFinale.rmsDb2 = -29.0; }, true},
        {"bar", [](Report& r) { r.barBeforeFinale.rmsDb2 = -28.99; }, false},
        {"no kick", [](Report& r) { r.breakdownKicks = 1; }, false},
        {"no 50 ms", [](Report& r) { r.quietStretches = {11.9}; }, false},
        {" 24 s: strong onset", [](Report& r) { r.boundaries[0].onsetIsStrong = false; }, false},
        // The texture changes with any one of level, brightness or density.
        {" 24 s: texture", [](Report& r) { r.boundaries[0].rmsChangeDb = -1.5; }, true},
        {" 24 s: texture", [](Report& r) { r.boundaries[0].rmsChangeDb = 1.49; }, false},
        {" 24 s: texture", [](Report& r) { quiet(r).centroidChange = -0.15; }, true},
        {" 24 s: texture", [](Report& r) { quiet(r).centroidChange = 0.149; }, false},
        {" 24 s: texture", [](Report& r) { quiet(r).densityChange = 0.25; }, true},
        {" 24 s: texture", [](Report& r) { quiet(r).densityChange = -0.249; }, false},
    };
    for (const auto& c : cases) {
        // A fresh report for each case, so that no change carries over to the next.
        Report r = passingReport();
        // The check must pass before the change, which shows that a later failure comes from the
        // change alone.
        ASSERT_TRUE(passes(r, c.check)) << c.check;
        c.change(r);
        // The loop variable is a reference into the array, so the difference of addresses is the
        // case's index. With a copy it would mean nothing.
        EXPECT_EQ(passes(r, c.check), c.pass) << c.check << " (case " << &c - cases << ")";
    }
}

// A rendering alone does not tell a kick from a bass note: without the
// song's notes there is no kick check, rather than a pass.
TEST(SongAnalysisChecks, KickCheckOnlyWithTheSongsNotes)
{
    song_tool::SectionReport r = passingReport();
    // Empties the optional count. No check may then mention kicks at all, whether passed or
    // failed.
    r.breakdownKicks.reset();
    for (const auto& c : song_tool::evaluateChecks(r))
        EXPECT_EQ(c.name.find("kick"), std::string::npos) << c.name;
}

} // namespace
