// The performance counter's ticks in nanoseconds: the split into whole
// seconds and remainder must stay exact where the plain product overflows.
#include <ostream>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

struct Conversion {
    const char* what;
    uint64_t count;
    uint64_t frequency;
    uint64_t nanoseconds;
};

void PrintTo(const Conversion& c, std::ostream* out)
{
    *out << c.what;
}

class CounterConversion : public testing::TestWithParam<Conversion> {};

TEST_P(CounterConversion, GivesExactNanoseconds)
{
    const Conversion& c = GetParam();
    EXPECT_EQ(platform::counterToNanoseconds(c.count, c.frequency), c.nanoseconds) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Counters, CounterConversion,
    testing::Values(Conversion{"zero", 0, 10'000'000, 0},
                    // 10 MHz, the usual counter of current Windows: 100 ns a tick.
                    Conversion{"one tick at 10 MHz", 1, 10'000'000, 100},
                    Conversion{"238 s and a bit at 10 MHz", 2'380'000'007, 10'000'000, 238'000'000'700},
                    // The ACPI timer's odd rate: the remainder is truncated, not rounded.
                    Conversion{"one tick at 3.579545 MHz", 1, 3'579'545, 279},
                    Conversion{"one second at 3.579545 MHz", 3'579'545, 3'579'545, 1'000'000'000},
                    Conversion{"a nanosecond clock", 123'456'789'012, 1'000'000'000, 123'456'789'012},
                    // After a month of uptime at 3 GHz count * 1e9 is far past 2^64.
                    Conversion{"a month at 3 GHz", 3'000'000'000ull * 2'592'000 + 1'500'000'000, 3'000'000'000,
                               2'592'000'500'000'000ull},
                    Conversion{"31 years at 10 MHz", 10'000'000'000'000'003, 10'000'000, 1'000'000'000'000'000'300}));

} // namespace
