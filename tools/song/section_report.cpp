/*
 * Turns a finished SectionReport into fixed-width text tables and a pass or fail verdict. The
 * measurements arrive in the report; only differences against the body or across a boundary are
 * worked out here. The tables come first, from sections through arc to boundaries, then
 * evaluateChecks judges the same report and its failures are counted for the return value.
 */
#include "tools/song/section_report.h"

namespace song_tool {

namespace {

// The widths here have to agree with the heading line in printSectionReport. Shares are fractions
// in Figures and become percent only in print: 0.25 shows as 25.0.
void printFiguresRow(std::FILE* out, const char* label, const Figures& f)
{
    std::fprintf(out, "%-11s %6.1f %6.1f  %6.1f %6.1f  %5.1f  %5.1f  %7.0f  %6.3f  %6.2f\n", label, f.rmsDb[0],
                 f.rmsDb[1], f.peakDb[0], f.peakDb[1], 100.0 * f.lowShare, 100.0 * f.highShare, f.centroidHz,
                 f.correlation, f.onsetsPerSecond);
}

} // namespace

bool printSectionReport(std::FILE* out, const SectionReport& r)
{
    std::fprintf(out, "\nSections (dBFS; %% of energy; onsets from spectral flux, %zu in %.1f s)\n", r.onsetCount,
                 r.seconds);
    std::fprintf(out, "section      rms L  rms R  peak L peak R  <250H  >4kHz  centroid    corr  onset/s\n");
    char label[32];
    for (size_t i = 0; i < r.sections.size(); ++i) {
        std::snprintf(label, sizeof label, "%3.0f-%3.0f s", r.sections[i].start, r.sections[i].end);
        printFiguresRow(out, label, r.sectionFigures[i]);
    }
    printFiguresRow(out, "body", r.body);
    std::fprintf(out, "(body: %.0f-%.0f s and %.0f-%.0f s together)\n", kBody[0].start, kBody[0].end, kBody[1].start,
                 kBody[1].end);

    std::fprintf(out, "\nArc (RMS of both channels against the body)\n");
    std::fprintf(out, "part                    span          rms dB  against body\n");
    // Reuses label, which the section rows are done with by now. A part quieter than the body gets
    // a negative last column: -20 against -14 prints -6.0 dB.
    const auto arcRow = [&](const char* part, Span span, const Figures& f) {
        std::snprintf(label, sizeof label, "%.1f-%.1f s", span.start, span.end);
        std::fprintf(out, "%-22s  %-13s %6.1f  %+6.1f dB\n", part, label, f.rmsDb2, f.rmsDb2 - r.body.rmsDb2);
    };
    std::fprintf(out, "%-22s  %-13s %6.1f\n", "body", "see above", r.body.rmsDb2);
    arcRow("breakdown", kBreakdown, r.breakdown);
    arcRow("bar before the finale", kBarBeforeFinale, r.barBeforeFinale);
    arcRow("finale", kFinale, r.finale);

    std::fprintf(out,
                 "\nBoundaries: the %.1f s after against the %.1f s before; strongest onset within %.1f s "
                 "(strongest 10 %% from %.0f)\n",
                 kBoundaryWindow, kBoundaryWindow, kOnsetRadius, r.strongOnset);
    std::fprintf(out,
                 "  time  rms dB  centroid  onset/s  <250H  >4kHz    corr   onset at  strength  strong  texture\n");
    for (const BoundaryReport& b : r.boundaries) {
        // Centroid and density are relative changes, but the two shares differ in percentage
        // points: a low share going from 0.20 to 0.25 prints +5.0, not +25.
        std::fprintf(out, "%4.0f s  %+6.1f  %+7.0f%%  %+6.0f%%  %+5.1f  %+5.1f  %+6.3f", b.time, b.rmsChangeDb,
                     100.0 * b.centroidChange, 100.0 * b.densityChange, 100.0 * (b.after.lowShare - b.before.lowShare),
                     100.0 * (b.after.highShare - b.before.highShare), b.after.correlation - b.before.correlation);
        // The onset's place is relative to the boundary, negative when it comes early.
        if (b.hasOnset)
            std::fprintf(out, "  %+7.3f s  %8.0f", b.onset.time - b.time, b.onset.strength);
        else
            std::fprintf(out, "  %9s  %8s", "none", "-");
        std::fprintf(out, "  %6s  %7s\n", b.onsetIsStrong ? "yes" : "no", textureChanges(b) ? "yes" : "no");
    }

    std::fprintf(out, "\nChecks\n");
    size_t failed = 0;
    for (const Check& c : evaluateChecks(r)) {
        std::fprintf(out, "  %s  %-42s %s\n", c.pass ? "pass" : "FAIL", c.name.c_str(), c.value.c_str());
        failed += c.pass ? 0 : 1;
    }
    if (failed == 0)
        std::fprintf(out, "all checks pass\n");
    else
        std::fprintf(out, "%zu checks fail\n", failed);
    // lorvane-song turns false into exit code 3.
    return failed == 0;
}

} // namespace song_tool
