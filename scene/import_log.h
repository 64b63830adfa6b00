#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace tavro {

// The lines the import printed, kept for tools and tests.
struct ImportLog {
    std::vector<std::string> lines;
};

// Prints one formatted line on the stream and, when a log is given, keeps it.
void reportLine(ImportLog* log, FILE* stream, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace tavro
