#pragma once
// Where the show's own set-up can fail; see FatalSite. The music site takes
// the audio thread's reason (a string) after the name.

#include "tavroengine/fatal.h"

namespace tavro::fatal_sites {

inline constexpr FatalSite kStartMusic{"demo/demo", 47, "tavro::Demo::setupDemo", "%s failed to start the music: %s\n"};

inline constexpr const FatalSite* kDemoSites[] = {&kStartMusic};

} // namespace tavro::fatal_sites
