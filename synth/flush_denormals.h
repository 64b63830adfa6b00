#pragma once
// Filter states, envelopes in release, delay lines and reverb tails decay
// through the denormal range on their way to silence. Many x86 processors
// (most Intel ones among them) take a slow assisted path for every operation
// that reads or makes such a value, which made the same song render three
// times slower there. While one of these is alive, the calling thread treats
// denormals as zero and flushes results that would be denormal to zero; the
// caller's floating-point mode comes back when it goes.
//
// x86-64 always has SSE, so MXCSR is there on every build of the show; other
// processors keep their own mode (the song then renders correctly, only
// perhaps more slowly).
#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define SYNTH_HAS_MXCSR 1
#else
#define SYNTH_HAS_MXCSR 0
#endif

namespace synth {

class FlushDenormals {
public:
    FlushDenormals();
    ~FlushDenormals();
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned saved_ = 0;
};

#if SYNTH_HAS_MXCSR
constexpr unsigned kMxcsrFlushToZero = 0x8000;
constexpr unsigned kMxcsrDenormalsAreZero = 0x0040;

inline FlushDenormals::FlushDenormals() : saved_(_mm_getcsr())
{
    _mm_setcsr(saved_ | kMxcsrFlushToZero | kMxcsrDenormalsAreZero);
}
inline FlushDenormals::~FlushDenormals()
{
    _mm_setcsr(saved_);
}
#else
inline FlushDenormals::FlushDenormals() = default;
inline FlushDenormals::~FlushDenormals() = default;
#endif

} // namespace synth
