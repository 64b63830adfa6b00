// The injectable clock: the backend supplies the system clock, a test or a
// tool may install its own.
#include "platform/platform.h"

namespace platform {

// Defined by the backend.
uint64_t systemCounter();
uint64_t systemFrequency();
void systemSleepMilliseconds(uint32_t ms);

namespace {
const Clock* installedClock = nullptr;
}

void setClock(const Clock* clock)
{
    installedClock = clock;
}

uint64_t counter()
{
    return installedClock ? installedClock->counter(installedClock->user) : systemCounter();
}

uint64_t frequency()
{
    return installedClock ? installedClock->frequency(installedClock->user) : systemFrequency();
}

void sleepMilliseconds(uint32_t ms)
{
    if (installedClock)
        installedClock->sleepMilliseconds(installedClock->user, ms);
    else
        systemSleepMilliseconds(ms);
}

} // namespace platform
