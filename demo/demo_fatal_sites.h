#pragma once
// Where the show's own set-up can fail; see FatalSite. The music site takes
// the audio thread's reason (a string) after the name.

#include "tavroengine/fatal.h"

namespace tavro::fatal_sites {

inline constexpr FatalSite kStartMusic{"demo/demo", 47, "tavro::Demo::setupDemo", "%s failed to start the music: %s\n"};

// The content is neither in the working folder nor beside the program: most
// often a program started from inside the zip, without the rest of it.
inline constexpr FatalSite kContentMissing{"demo/main", 23, nullptr,
                                           "Extract all files of the zip, then start the program from that folder\n"};

inline constexpr const FatalSite* kDemoSites[] = {&kStartMusic, &kContentMissing};

} // namespace tavro::fatal_sites
