/*
 * Collects the end time of each start-up step and prints them as one table. The constructor reads
 * the switch and sets the zero point, mark appends steps, finish prints them once and closes the
 * list, and note prints a single line at any time.
 */
#include "demo/startup_timings.h"

#include <cstdlib>
#include <cstring>

#include "platform/process_start.h"

namespace tavro {

StartupTimings::StartupTimings() : start(Clock::now())
{
    const char* request = std::getenv("LORVANE_TIMINGS");
    on = request && std::strcmp(request, "1") == 0;
    if (!on)
        return;
    steps.reserve(8);
    // Counted from the process's start where the system tells it: loading
    // the program and its libraries (and any re-run) is start-up too.
    const double age = platform::secondsSinceProcessStart();
    if (age > 0.0)
        start -= std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(age));
}

void StartupTimings::mark(const char* step)
{
    // Only the pointer is kept, so the name must live until finish prints it.
    if (on && !printed)
        steps.push_back({step, Clock::now()});
}

void StartupTimings::finish(const char* step, std::FILE* out)
{
    if (!on || printed)
        return;
    // Must come before printed is set, or mark would ignore this last step.
    mark(step);
    printed = true;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Clock::time_point from = start;
    // Steps ending at 300 and 500 ms print as 300 and 200.
    for (const Step& s : steps) {
        std::fprintf(out, "startup: %-17s %7.1f ms (at %7.1f ms)\n", s.name, ms(s.end - from), ms(s.end - start));
        from = s.end;
    }
    std::fflush(out);
}

void StartupTimings::note(const char* what, std::FILE* out)
{
    if (!on)
        return;
    const double at = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::fprintf(out, "startup: %-17s           (at %7.1f ms)\n", what, at);
    std::fflush(out);
}

} // namespace tavro
