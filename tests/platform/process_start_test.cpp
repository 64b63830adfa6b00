// The huge-page tunable the show adds to glibc's before it runs again: added
// to whatever the user set, never twice, and never over the user's own
// choice for it (which also keeps the show from running itself forever).
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/process_start.h"

namespace {

struct TunableCase {
    const char* what;
    const char* current; // nullptr: not set
    std::optional<std::string> expected;
};

void PrintTo(const TunableCase& c, std::ostream* out)
{
    *out << c.what;
}

class HugePageTunable : public testing::TestWithParam<TunableCase> {};

TEST_P(HugePageTunable, AddedOnceAndNeverOverTheUsersChoice)
{
    const TunableCase& c = GetParam();
    EXPECT_EQ(platform::tunablesWithHugePages(c.current), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, HugePageTunable,
    testing::Values(TunableCase{"not set", nullptr, "glibc.malloc.hugetlb=1"},
                    TunableCase{"set but empty", "", "glibc.malloc.hugetlb=1"},
                    TunableCase{"other tunables kept in front", "glibc.malloc.check=3",
                                "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
                    TunableCase{"already set by the re-run", "glibc.malloc.hugetlb=1", std::nullopt},
                    TunableCase{"the user turned it off", "glibc.malloc.hugetlb=0", std::nullopt},
                    TunableCase{"named among others", "glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt}));

} // namespace
