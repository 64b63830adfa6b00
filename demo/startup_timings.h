#pragma once
// How long the show takes from its start to its first picture, step by step:
// printed once, after the first present, when LORVANE_TIMINGS=1 is set.
// Without it nothing is measured or printed.
#include <chrono>
#include <cstdio>
#include <vector>

namespace tavro {

class StartupTimings {
public:
    // The clock starts when the system started the process (or here, if
    // the system cannot tell): the show's object is built before main runs.
    StartupTimings();

    // Ends the step that began at the previous mark (or at the start).
    void mark(const char* step);

    // Ends the last step and prints every step, one line each; only the first
    // call does anything.
    void finish(const char* step, std::FILE* out = stdout);

    // Prints at once when something that is not a step ended (work that goes
    // on in the background after the first present).
    void note(const char* what, std::FILE* out = stdout);

    bool enabled() const { return on; }

private:
    using Clock = std::chrono::steady_clock;
    struct Step {
        const char* name;
        Clock::time_point end;
    };

    bool on = false;
    bool printed = false;
    Clock::time_point start;
    std::vector<Step> steps;
};

} // namespace tavro
