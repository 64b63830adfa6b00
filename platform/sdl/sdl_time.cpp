/*
 * Backs the system clock with SDL's performance counter and delay, used while no clock is
 * installed.
 */
#include <SDL2/SDL.h>

#include "platform/platform.h"

namespace platform {

uint64_t systemCounter()
{
    return SDL_GetPerformanceCounter();
}
uint64_t systemFrequency()
{
    return SDL_GetPerformanceFrequency();
}
void systemSleepMilliseconds(uint32_t ms)
{
    SDL_Delay(ms);
}

} // namespace platform
