#pragma once
// The per-section report of lorvane-song --sections, as text.
#include <cstdio>

#include "tools/song/song_analysis.h"

namespace song_tool {

// Prints the tables and the checks; returns whether every check passes.
bool printSectionReport(std::FILE* out, const SectionReport& report);

} // namespace song_tool
