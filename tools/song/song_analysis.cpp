/*
 * Measures a rendered stereo song and judges it against fixed targets. The SongAnalysis
 * constructor does the spectral work once, leaving band energies per analysis frame in bands_ and
 * note starts in onsets_; the later measurements combine these with the raw samples, which they
 * read again through samples_. buildSectionReport runs the measurements over the show's sections,
 * boundaries and arc and gathers them in a SectionReport. evaluateChecks then reads only that
 * report, so printing and judging need no samples.
 */
#include "tools/song/song_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace song_tool {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Band edges: a bin at exactly 250 Hz is not low, one at exactly 4000 Hz is high. Bins between the
// two count only in the total.
constexpr double kLowHz = 250.0;
constexpr double kHighHz = 4000.0;

// Silence becomes minus infinity, which falls below every finite limit; code that subtracts two
// levels has to expect it.
double decibels(double level)
{
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

// Complex products written out: std::complex's operator* checks for NaN and
// infinity on every call, which costs more than the FFT itself here.
inline void multiply(double ar, double ai, double br, double bi, double& r, double& i)
{
    r = ar * br - ai * bi;
    i = ar * bi + ai * br;
}

// Spectral-flux onset strength and its peak picking.
//
// Each analysis frame (2048 samples, Hann window, hop 512 = 11.6 ms) gives the
// magnitude spectrum of the mid signal (L + R) / 2, scaled so that a sine of
// amplitude A peaks near A, and compressed as log(1 + 1000 |X|) so that a quiet
// hat counts next to a loud bass. The onset strength of a frame is the sum over
// bins of the rise of that compressed magnitude since the previous frame
// (falls count as zero): a new note or hit raises many bins at once, a held
// note raises none.
//
// An onset is a frame whose strength is the largest within +-3 frames (35 ms,
// so one hit is one onset) and exceeds the mean strength of the 10 frames
// before to 3 frames after it (the surrounding texture) by kOnsetMargin. A
// transient makes its largest rise when it reaches the rising half of the
// window, about one hop before the frame centred on it, so onsets are placed
// one hop after the centre of their frame.
constexpr double kCompression = 1000.0;
// These three count analysis frames, not samples. The margin is in units of flux, a sum of
// logarithms, so it does not scale with the loudness of the song.
constexpr int kPeakRadius = 3;
constexpr int kMeanBefore = 10;
constexpr int kMeanAfter = 3;
constexpr double kOnsetMargin = 2.0;

} // namespace

// In-place forward transform, radix 2 and unscaled. The length must be a power of two, because
// both the reordering and the doubling stages halve it down to 1.
void fft(std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    // Puts the input in bit-reversed order. j counts upwards with its carry running from the top
    // bit down: for n = 8 it goes 0, 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair comes up twice, once from either side; swapping only when i < j keeps the
        // second visit from undoing the first.
        if (i < j)
            std::swap(data[i], data[j]);
    }
    auto* a = reinterpret_cast<double*>(data.data()); // re, im pairs, as the standard guarantees
    // Each stage joins neighbouring transforms of len / 2 points into one of len points.
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t half = len / 2;
        // The factor depends only on k, so with k outside it is computed once per stage and used
        // for all blocks.
        for (size_t k = 0; k < half; ++k) {
            const double angle = -2.0 * kPi * double(k) / double(len);
            const double wr = std::cos(angle), wi = std::sin(angle);
            for (size_t i = k; i < n; i += len) {
                const size_t j = i + half;
                double vr, vi;
                multiply(a[2 * j], a[2 * j + 1], wr, wi, vr, vi);
                // Copied before the upper element is overwritten, since the lower one needs the
                // old value too.
                const double ur = a[2 * i], ui = a[2 * i + 1];
                a[2 * i] = ur + vr;
                a[2 * i + 1] = ui + vi;
                a[2 * j] = ur - vr;
                a[2 * j + 1] = ui - vi;
            }
        }
    }
}

// Cuts the section starts to the real length of the song. With starts 0, 10 and 30 and a song of
// 20 s this gives 0-10 and 10-20; the start at 30 is left out.
std::vector<Span> showSections(double songSeconds)
{
    std::vector<Span> sections;
    for (size_t i = 0; i < kSectionStarts.size() && kSectionStarts[i] < songSeconds; ++i) {
        const double next = i + 1 < kSectionStarts.size() ? kSectionStarts[i + 1] : songSeconds;
        sections.push_back({kSectionStarts[i], std::min(next, songSeconds)});
    }
    return sections;
}

// The samples are interleaved left and right and are read again by the later measurements, so the
// buffer must outlive this object. Two passes follow: the first fills bands_ and the flux of each
// frame, the second picks onsets, which needs the flux of frames on both sides.
SongAnalysis::SongAnalysis(const float* samples, uint64_t frames, uint32_t sampleRate)
    : samples_(samples), frames_(frames), sampleRate_(sampleRate)
{
    constexpr int n = kFrameSize;
    std::vector<double> window(n);
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i) {
        // Divided by n rather than n - 1, the window is periodic and sums to n / 2, here 1024.
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / n);
        windowSum += window[i];
    }
    // A sine of amplitude A on a bin reaches A / 2 times the window's sum, so this factor brings
    // it back to A.
    const double magnitudeScale = 2.0 / windowSum;
    const double binHz = double(sampleRate) / n;

    // Frame f is centred on sample f * kHop; samples before the start are 0,
    // so music that starts at once is an onset. The last frame ends with the
    // signal: cutting a sound off spreads it over every bin, which would read
    // as an onset at the very end.
    const size_t frameCount = frames >= uint64_t(n / 2) ? size_t((frames - n / 2) / kHop) + 1 : 0;
    // A second of 44100 samples gives (44100 - 1024) / 512 + 1 = 85 frames. A signal under 1024
    // samples gives none, and so no bands and no onsets.
    bands_.resize(frameCount);
    std::vector<double> flux(frameCount, 0.0);
    // The spectrum of a real signal mirrors itself above n / 2, so n / 2 + 1 bins hold it all.
    std::vector<double> previous(n / 2 + 1, 0.0), current(n / 2 + 1, 0.0);
    std::vector<std::complex<double>> z(n);

    for (size_t f = 0; f < frameCount; ++f) {
        // Signed, because the first frames begin before the song: frame 0 starts at sample -1024.
        const int64_t start = int64_t(f) * kHop - n / 2;
        for (int i = 0; i < n; ++i) {
            const int64_t s = start + i;
            double l = 0.0, r = 0.0;
            if (s >= 0 && uint64_t(s) < frames) {
                l = samples[2 * s];
                r = samples[2 * s + 1];
                // A NaN is reported by cleanliness(); here it would poison every sum.
                if (!std::isfinite(l))
                    l = 0.0;
                if (!std::isfinite(r))
                    r = 0.0;
            }
            z[i] = {l * window[i], r * window[i]};
        }
        // Both channels in one transform: z = L + iR, and L, R are real.
        fft(z);
        FrameBands& bands = bands_[f];
        for (int k = 0; k <= n / 2; ++k) {
            // Takes the channels apart again. For real L and R, the conjugate of the mirrored bin
            // is L - iR, so half the sum of a and b is L and half their difference, divided by i,
            // is R. The remainder maps bin 0 to itself.
            const std::complex<double> a = z[k], b = std::conj(z[(n - k) % n]);
            const double lr = 0.5 * (a.real() + b.real()), li = 0.5 * (a.imag() + b.imag());
            const double rr = 0.5 * (a.imag() - b.imag()), ri = -0.5 * (a.real() - b.real());
            // Left without magnitudeScale: the bands are only ever divided by one another, so the
            // factor would cancel.
            const double power = lr * lr + li * li + rr * rr + ri * ri;
            const double hz = k * binHz;
            bands.all += power;
            bands.weightedHz += power * hz;
            if (hz < kLowHz)
                bands.low += power;
            if (hz >= kHighHz)
                bands.high += power;
            // The channels are added before the magnitude is taken, so parts in opposite phase
            // cancel here, though they still count in power.
            const double mid = 0.5 * std::hypot(lr + rr, li + ri) * magnitudeScale;
            current[k] = std::log1p(kCompression * mid);
        }
        // Frame 0 has no predecessor and keeps a flux of 0.
        if (f > 0) {
            double rise = 0.0;
            for (int k = 0; k <= n / 2; ++k)
                rise += std::max(0.0, current[k] - previous[k]);
            flux[f] = rise;
        }
        // Swapping spares a copy; the next frame overwrites every bin of current.
        std::swap(previous, current);
    }

    const int count = int(frameCount);
    for (int f = 1; f < count; ++f) {
        bool isPeak = true;
        // Earlier neighbours must be strictly lower, later ones may be equal, so a tie yields one
        // onset, the first. In 5, 9, 9, 4 the first 9 passes and the second fails.
        for (int g = std::max(0, f - kPeakRadius); g <= std::min(count - 1, f + kPeakRadius) && isPeak; ++g)
            isPeak = g < f ? flux[g] < flux[f] : flux[g] <= flux[f];
        if (!isPeak)
            continue;
        // Up to 14 frames, the candidate among them, and fewer near either end; hence the division
        // by the real count.
        const int from = std::max(0, f - kMeanBefore), to = std::min(count - 1, f + kMeanAfter);
        double mean = 0.0;
        for (int g = from; g <= to; ++g)
            mean += flux[g];
        mean /= double(to - from + 1);
        // The candidate raises its own bar: a lone flux of 2.1 among thirteen zeros makes a mean
        // of 0.15 and fails against 2.15. Frames are visited in order, so onsets_ is sorted by
        // time.
        if (flux[f] >= mean + kOnsetMargin)
            onsets_.push_back({double(int64_t(f) * kHop + kHop) / sampleRate, flux[f]});
    }
}

Figures SongAnalysis::measure(Span span) const
{
    return measureSpans({span});
}

// Pools the spans before taking any ratio or logarithm, so a longer span weighs more than a short
// one. Spans that overlap would count their common samples twice.
Figures SongAnalysis::measureSpans(const std::vector<Span>& spans) const
{
    Figures out;
    const auto toFrame = [&](double t) {
        const double s = std::round(t * sampleRate_);
        // Clamped before the cast, since a negative double has no defined unsigned value; a window
        // may start before 0 or end after the song.
        return s <= 0.0 ? uint64_t(0) : std::min(frames_, uint64_t(s));
    };

    double sum[2] = {0.0, 0.0}, peak[2] = {0.0, 0.0}, cross = 0.0, count = 0.0, duration = 0.0;
    FrameBands total;
    size_t onsetCount = 0;
    for (const Span& span : spans) {
        // The end is exclusive, so spans that meet share no sample.
        const uint64_t first = toFrame(span.start), last = toFrame(span.end);
        for (uint64_t i = first; i < last; ++i) {
            const double l = samples_[2 * i], r = samples_[2 * i + 1];
            sum[0] += l * l;
            sum[1] += r * r;
            cross += l * r;
            peak[0] = std::max(peak[0], std::fabs(l));
            peak[1] = std::max(peak[1], std::fabs(r));
        }
        // The difference is unsigned and would wrap round if the span were reversed.
        count += double(last > first ? last - first : 0);

        // Analysis frames by their centre.
        const size_t firstFrame = size_t((first + kHop - 1) / kHop);
        for (size_t f = firstFrame; f < bands_.size() && uint64_t(f) * kHop < last; ++f) {
            total.low += bands_[f].low;
            total.high += bands_[f].high;
            total.all += bands_[f].all;
            total.weightedHz += bands_[f].weightedHz;
        }

        if (span.end > span.start) {
            // Takes the length asked for, not the part the song covers, so time past the end
            // lowers the onset rate.
            duration += span.end - span.start;
            const auto inSpan = [&](const Onset& o) { return o.time >= span.start && o.time < span.end; };
            onsetCount += size_t(std::count_if(onsets_.begin(), onsets_.end(), inSpan));
        }
    }
    for (int c = 0; c < 2; ++c) {
        out.rmsDb[c] = decibels(count > 0 ? std::sqrt(sum[c] / count) : 0.0);
        out.peakDb[c] = decibels(peak[c]);
    }
    // Averages the energy of both channels, not their decibels: one channel at full RMS and the
    // other silent give about -3 dB.
    out.rmsDb2 = decibels(count > 0 ? std::sqrt((sum[0] + sum[1]) / (2.0 * count)) : 0.0);
    // 1 for identical channels, -1 for inverted ones. A silent channel would divide by zero, so it
    // gives 0.
    out.correlation = sum[0] > 0.0 && sum[1] > 0.0 ? cross / std::sqrt(sum[0] * sum[1]) : 0.0;
    if (total.all > 0.0) {
        out.lowShare = total.low / total.all;
        out.highShare = total.high / total.all;
        out.centroidHz = total.weightedHz / total.all;
    }
    if (duration > 0.0)
        out.onsetsPerSecond = double(onsetCount) / duration;
    return out;
}

// Returns the start, in seconds, of each stretch quieter than thresholdDb that lies before until.
// The limit is the energy a window would hold at exactly that level, over two channels and all its
// samples, so window sums compare with it directly without a logarithm.
std::vector<double> SongAnalysis::quietStretches(double windowSeconds, double hopSeconds, double thresholdDb,
                                                 double until) const
{
    // Energy per hop, then windows of whole hops slid one hop at a time.
    const uint64_t hop = std::max<uint64_t>(1, uint64_t(std::llround(hopSeconds * sampleRate_)));
    // At least one, as is hop above: a hop of 0 would keep the energy loop from advancing.
    const size_t hopsPerWindow = std::max<size_t>(1, size_t(std::llround(windowSeconds / hopSeconds)));
    const uint64_t end = std::min(frames_, uint64_t(std::max(0.0, std::round(until * sampleRate_))));
    std::vector<double> energy;
    // Only whole hops are kept, so a remainder shorter than a hop before the end is not judged.
    for (uint64_t from = 0; from + hop <= end; from += hop) {
        double e = 0.0;
        for (uint64_t i = from; i < from + hop; ++i) {
            const double l = samples_[2 * i], r = samples_[2 * i + 1];
            if (std::isfinite(l) && std::isfinite(r))
                e += l * l + r * r;
        }
        energy.push_back(e);
    }
    // Mean square over both channels below the threshold.
    const double limit = std::pow(10.0, thresholdDb / 10.0) * 2.0 * double(hop * hopsPerWindow);
    std::vector<double> starts;
    // The silence before the first sound is where the show starts, not a
    // gap: counting starts with the first window that is not quiet.
    bool started = false, inStretch = false;
    for (size_t first = 0; first + hopsPerWindow <= energy.size(); ++first) {
        double window = 0.0;
        for (size_t h = first; h < first + hopsPerWindow; ++h)
            window += energy[h];
        const bool quiet = window < limit;
        started = started || !quiet;
        // Overlapping quiet windows form one stretch, reported at its first window. Loud, quiet,
        // quiet, loud, quiet from hop 0 on reports hops 1 and 4.
        if (quiet && started && !inStretch)
            starts.push_back(double(first * hop) / sampleRate_);
        inStretch = quiet;
    }
    return starts;
}

// Checks the raw samples for bad values, DC offset, peak and long silence. Non-finite samples are
// flagged and then kept out of the sums, so the other figures stay usable.
Cleanliness SongAnalysis::cleanliness() const
{
    Cleanliness out;
    double peak = 0.0;
    // DC is taken per block so that opposite offsets in different parts of the song cannot cancel
    // out.
    const uint64_t blockFrames = 10ull * sampleRate_;
    for (uint64_t blockStart = 0; blockStart < frames_; blockStart += blockFrames) {
        const uint64_t blockEnd = std::min(frames_, blockStart + blockFrames);
        double mean[2] = {0.0, 0.0};
        for (uint64_t i = blockStart; i < blockEnd; ++i) {
            for (int c = 0; c < 2; ++c) {
                const float x = samples_[2 * i + c];
                if (!std::isfinite(x)) {
                    out.finite = false;
                    continue;
                }
                mean[c] += x;
                peak = std::max(peak, double(std::fabs(x)));
            }
        }
        for (int c = 0; c < 2; ++c)
            out.worstDc = std::max(out.worstDc, std::fabs(mean[c]) / double(blockEnd - blockStart));
    }
    out.peakDb = decibels(peak);
    out.clips = peak >= 1.0;

    // Energy per whole second up to 230 s; a song that ends earlier leaves
    // silence under the show, which counts.
    constexpr int kQuietSeconds = 230, kWindowSeconds = 10;
    std::vector<double> energy(kQuietSeconds, 0.0);
    for (int s = 0; s < kQuietSeconds; ++s) {
        // Both ends are clamped, so a second past the end of the song has an empty range and an
        // energy of 0.
        const uint64_t from = std::min(frames_, uint64_t(s) * sampleRate_);
        const uint64_t to = std::min(frames_, uint64_t(s + 1) * sampleRate_);
        for (uint64_t i = from; i < to; ++i) {
            const double l = samples_[2 * i], r = samples_[2 * i + 1];
            if (std::isfinite(l) && std::isfinite(r))
                energy[s] += l * l + r * r;
        }
    }
    double quietest = std::numeric_limits<double>::infinity();
    // Windows start at each second from 0 to 220.
    for (int s = 0; s + kWindowSeconds <= kQuietSeconds; ++s) {
        double sum = 0.0;
        for (int k = s; k < s + kWindowSeconds; ++k)
            sum += energy[k];
        // Strictly less, so the earliest of equally quiet windows is the one reported.
        if (sum < quietest) {
            quietest = sum;
            out.quietestWindowStart = s;
        }
    }
    out.quietestWindowDb = decibels(std::sqrt(quietest / (2.0 * kWindowSeconds * sampleRate_)));
    return out;
}

// The strength of the weakest onset among the strongest fraction. The count is rounded up: 0.1 of
// 25 onsets is 2.5, so the third strongest sets the threshold.
double SongAnalysis::strongOnsetThreshold(double fraction) const
{
    if (onsets_.empty())
        return 0.0;
    std::vector<double> strengths;
    for (const Onset& o : onsets_)
        strengths.push_back(o.strength);
    std::sort(strengths.begin(), strengths.end(), std::greater<>());
    const size_t strong = std::max<size_t>(1, size_t(std::ceil(fraction * double(strengths.size()))));
    return strengths[std::min(strong, strengths.size()) - 1];
}

// Writes found only when an onset lies within the radius, and the caller must look at the result
// first. Of equally strong onsets the earliest stays.
bool SongAnalysis::strongestOnsetNear(double time, double radius, Onset& found) const
{
    bool any = false;
    for (const Onset& o : onsets_) {
        if (std::fabs(o.time - time) <= radius && (!any || o.strength > found.strength)) {
            found = o;
            any = true;
        }
    }
    return any;
}

// Compares the kBoundaryWindow seconds on either side of time. An onset exactly at time belongs to
// the window after it.
BoundaryReport measureBoundary(const SongAnalysis& analysis, double time, double strongOnset)
{
    BoundaryReport b;
    b.time = time;
    b.before = analysis.measure({time - kBoundaryWindow, time});
    b.after = analysis.measure({time, time + kBoundaryWindow});
    b.hasOnset = analysis.strongestOnsetNear(time, kOnsetRadius, b.onset);
    b.onsetIsStrong = b.hasOnset && b.onset.strength >= strongOnset;
    b.rmsChangeDb = b.after.rmsDb2 - b.before.rmsDb2;
    // Two silent sides give minus infinity less minus infinity, a NaN, which becomes 0. One silent
    // side gives plus infinity, whichever side it is.
    if (!std::isfinite(b.rmsChangeDb)) // silence on one side: a change, unless on both
        b.rmsChangeDb = std::isfinite(b.after.rmsDb2) || std::isfinite(b.before.rmsDb2)
                            ? std::numeric_limits<double>::infinity()
                            : 0.0;
    // A relative change: 1000 Hz to 1200 Hz is 0.2. With nothing before there is no ratio, and the
    // RMS change has to show the difference.
    b.centroidChange = b.before.centroidHz > 0.0 ? b.after.centroidHz / b.before.centroidHz - 1.0 : 0.0;
    if (b.before.onsetsPerSecond > 0.0)
        b.densityChange = b.after.onsetsPerSecond / b.before.onsetsPerSecond - 1.0;
    else
        b.densityChange = b.after.onsetsPerSecond > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return b;
}

// strongOnset has to be set before the boundaries are measured, as each is judged against it.
SectionReport buildSectionReport(const SongAnalysis& analysis, std::optional<size_t> breakdownKicks)
{
    SectionReport r;
    r.seconds = analysis.seconds();
    r.sections = showSections(r.seconds);
    for (const Span& s : r.sections)
        r.sectionFigures.push_back(analysis.measure(s));
    r.strongOnset = analysis.strongOnsetThreshold(0.1);
    r.onsetCount = analysis.onsets().size();
    // From 1, because the first start has nothing before it. Unlike the sections, boundaries past
    // the end of a short song stay in and then find no onset.
    for (size_t i = 1; i < kSectionStarts.size(); ++i)
        r.boundaries.push_back(measureBoundary(analysis, kSectionStarts[i], r.strongOnset));
    r.body = analysis.measureSpans({kBody.begin(), kBody.end()});
    r.breakdown = analysis.measure(kBreakdown);
    r.finale = analysis.measure(kFinale);
    r.barBeforeFinale = analysis.measure(kBarBeforeFinale);
    r.quietStretches = analysis.quietStretches(kQuietWindow, kQuietHop, kQuietDb, kQuietUntil);
    // Passed on as it came: without a value, evaluateChecks leaves the kick check out instead of
    // failing it.
    r.breakdownKicks = breakdownKicks;
    r.clean = analysis.cleanliness();
    return r;
}

// One of the three is enough, in either direction: RMS +1.0 dB with the centroid at -0.16 is a
// change.
bool textureChanges(const BoundaryReport& b)
{
    return std::fabs(b.rmsChangeDb) >= 1.5 || std::fabs(b.centroidChange) >= 0.15 || std::fabs(b.densityChange) >= 0.25;
}

namespace {

// Builds the name from the same constants the check compares with, so the two cannot drift apart.
std::string arcName(const char* format, double a, double b, double c)
{
    char name[80];
    std::snprintf(name, sizeof name, format, a, b, c);
    return name;
}

} // namespace

// Judges the report one target at a time, in the order printed. Where limits are written out, they
// stand both in the name and in the comparison, so change them together. A NaN figure fails its
// comparison and so its check.
std::vector<Check> evaluateChecks(const SectionReport& r)
{
    std::vector<Check> checks;
    char text[160];
    // Takes whatever text holds at that moment, so the snprintf for a check must come before its
    // add.
    const auto add = [&](std::string name, bool pass) { checks.push_back({std::move(name), text, pass}); };

    std::snprintf(text, sizeof text, "%.2f dBFS", r.body.rmsDb2);
    add("body RMS between -16 and -12 dBFS", r.body.rmsDb2 >= -16.0 && r.body.rmsDb2 <= -12.0);
    std::snprintf(text, sizeof text, "%.2f dBFS", r.clean.peakDb);
    add("peak <= -1 dBFS", r.clean.peakDb <= -1.0);
    std::snprintf(text, sizeof text, "%s", r.clean.clips ? "a sample reaches 1.0" : "none");
    add("no clipping", !r.clean.clips);
    std::snprintf(text, sizeof text, "%s", r.clean.finite ? "none" : "found");
    add("no NaN or infinity", r.clean.finite);
    std::snprintf(text, sizeof text, "worst %.5f", r.clean.worstDc);
    add("DC <= 0.001 (per channel, 10 s blocks)", r.clean.worstDc <= 0.001);
    std::snprintf(text, sizeof text, "quietest %.1f dBFS at %.0f-%.0f s", r.clean.quietestWindowDb,
                  r.clean.quietestWindowStart, r.clean.quietestWindowStart + 10);
    add("no silent 10 s (< -40 dBFS) before 230 s", r.clean.quietestWindowDb >= -40.0);
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * r.body.highShare);
    add("body energy above 4 kHz >= 5 %", r.body.highShare >= 0.05);
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * r.body.lowShare);
    add("body energy below 250 Hz <= 60 %", r.body.lowShare <= 0.60);
    std::snprintf(text, sizeof text, "%.3f", r.body.correlation);
    add("body L/R correlation 0.5-0.85", r.body.correlation >= 0.5 && r.body.correlation <= 0.85);

    // The arc.
    const double finaleAbove = r.finale.rmsDb2 - r.body.rmsDb2;
    std::snprintf(text, sizeof text, "%+.2f dB (%.2f against %.2f dBFS)", finaleAbove, r.finale.rmsDb2, r.body.rmsDb2);
    add(arcName("finale %.0f-%.0f s >= body + %.1f dB", kFinale.start, kFinale.end, kFinaleAboveBodyDb),
        finaleAbove >= kFinaleAboveBodyDb);
    // Positive when the breakdown is quieter. Printed with the sign turned, so 3 dB below the body
    // reads -3.00 dB.
    const double breakdownBelow = r.body.rmsDb2 - r.breakdown.rmsDb2;
    std::snprintf(text, sizeof text, "%+.2f dB (%.2f dBFS)", -breakdownBelow, r.breakdown.rmsDb2);
    add(arcName("breakdown %.0f-%.0f s <= body - %.1f dB", kBreakdown.start, kBreakdown.end, kBreakdownBelowBodyDb),
        breakdownBelow >= kBreakdownBelowBodyDb);
    if (r.breakdownKicks) {
        std::snprintf(text, sizeof text, "%zu kick notes", *r.breakdownKicks);
        add("no kick in the breakdown (the song's notes)", *r.breakdownKicks == 0);
    }
    const double barBelow = r.body.rmsDb2 - r.barBeforeFinale.rmsDb2;
    std::snprintf(text, sizeof text, "%+.2f dB (%.2f dBFS)", -barBelow, r.barBeforeFinale.rmsDb2);
    add(arcName("bar %.1f-%.1f s <= body - %.0f dB", kBarBeforeFinale.start, kBarBeforeFinale.end,
                kBarBeforeFinaleBelowBodyDb),
        barBelow >= kBarBeforeFinaleBelowBodyDb);
    if (r.quietStretches.empty()) {
        std::snprintf(text, sizeof text, "none");
    } else {
        int at = std::snprintf(text, sizeof text, "%zu, at", r.quietStretches.size());
        // Lists six starts at most. The spare 12 characters leave room for one more entry such as
        // " 123.45", so at stays within the buffer.
        for (size_t i = 0; i < r.quietStretches.size() && i < 6 && at < int(sizeof text) - 12; ++i)
            at += std::snprintf(text + at, sizeof text - size_t(at), " %.2f", r.quietStretches[i]);
        if (r.quietStretches.size() > 6)
            std::snprintf(text + at, sizeof text - size_t(at), " ...");
    }
    add(arcName("no %.0f ms below %.0f dBFS before %.0f s", 1000.0 * kQuietWindow, kQuietDb, kQuietUntil),
        r.quietStretches.empty());

    // Two checks per boundary, an onset strong enough and a change of texture; either can fail
    // alone.
    for (const BoundaryReport& b : r.boundaries) {
        char name[80];
        if (b.hasOnset)
            std::snprintf(text, sizeof text, "%+.3f s, strength %.0f (strong from %.0f)", b.onset.time - b.time,
                          b.onset.strength, r.strongOnset);
        else
            std::snprintf(text, sizeof text, "no onset");
        std::snprintf(name, sizeof name, "%3.0f s: strong onset within 0.1 s", b.time);
        add(name, b.onsetIsStrong);
        std::snprintf(text, sizeof text, "RMS %+.1f dB, centroid %+.0f %%, onsets %+.0f %%", b.rmsChangeDb,
                      100.0 * b.centroidChange, 100.0 * b.densityChange);
        std::snprintf(name, sizeof name, "%3.0f s: texture change", b.time);
        add(name, textureChanges(b));
    }
    return checks;
}

} // namespace song_tool
