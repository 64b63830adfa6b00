#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/printf_format.h"

namespace tavro {

// The lines the import printed, kept for tools and tests.
struct ImportLog {
    std::vector<std::string> lines;
};

// Prints one formatted line on the stream and, when a log is given, keeps it.
void reportLine(ImportLog* log, FILE* stream, const char* format, ...) TAVRO_PRINTF_FORMAT(3, 4);

} // namespace tavro
