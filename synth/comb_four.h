#pragma once
// Four comb lines of one delay channel in one step, with SSE2 (which every
// x86-64 processor has). Each line's damping and write depend only on that
// line, and SSE does each lane's arithmetic exactly as the scalar combStep
// does (the same operations in the same order; the baseline has no fused
// multiply-add to contract them), so the bits are combStep's. The reads and
// writes stay scalar: every line reads its own ring at its own delay time.
#include <cstdint>

#include "synth/unit_steps.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SYNTH_HAS_COMB_FOUR 1

namespace synth {

// finiteOrZero in every lane: a NaN or an infinity becomes +0.
inline __m128 finiteOrZeroFour(__m128 v)
{
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
    return _mm_and_ps(v, _mm_cmple_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max())));
}

// The loop-invariant values of a delay unit's sample, each in every lane.
struct CombParamsFour {
    __m128 in, feedback, damping, keep;
    CombParamsFour(float inValue, float feedbackValue, float dampingValue)
        : in(_mm_set1_ps(inValue)),
          feedback(_mm_set1_ps(feedbackValue)),
          damping(_mm_set1_ps(dampingValue)),
          keep(_mm_set1_ps(1.0f - dampingValue))
    {
    }
};

// combStep for lines 0-3 of rings/damp/times; what each line read goes to reads.
inline void combStepFour(float* const* rings, float* damp, uint32_t writePosition, const uint32_t* times,
                         const CombParamsFour& p, float* reads)
{
    constexpr uint32_t mask = kDelayLineLength - 1;
    const __m128 read =
        _mm_setr_ps(rings[0][(writePosition - times[0]) & mask], rings[1][(writePosition - times[1]) & mask],
                    rings[2][(writePosition - times[2]) & mask], rings[3][(writePosition - times[3]) & mask]);
    _mm_storeu_ps(reads, read);
    // dampedFeedback: finiteOrZero(flush(damping * damp + (1 - damping) * read))
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 d = _mm_add_ps(_mm_mul_ps(p.damping, _mm_loadu_ps(damp)), _mm_mul_ps(p.keep, read));
    d = finiteOrZeroFour(_mm_sub_ps(_mm_add_ps(d, half), half));
    _mm_storeu_ps(damp, d);
    // combWrite: finiteOrZero(in + feedback * damp)
    float written[4];
    _mm_storeu_ps(written, finiteOrZeroFour(_mm_add_ps(p.in, _mm_mul_ps(p.feedback, d))));
    for (int i = 0; i < 4; ++i)
        rings[i][writePosition] = written[i];
}

} // namespace synth

#else
#define SYNTH_HAS_COMB_FOUR 0
#endif
