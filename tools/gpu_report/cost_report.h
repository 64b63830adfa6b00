#pragma once
// lorvane-gpu-report --frames: the counted frames of each section (from
// lorvane-gpu-frames of each build size) through the cost model, as tables.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/gpu_report/cost_model.h"

namespace tools {

struct CostReportOptions {
    std::vector<std::string> sizes{"1920x1080", "800x600"};
    std::vector<std::string> sections; // empty: all
    std::string measured;              // lorvane-snapshot --measure output to rank against, when set
    // lorvane-gpu-frames output saved earlier, read instead of counting anew.
    std::vector<std::string> countFiles;
};

// The helper program that counts frames at a size, beside this program.
std::string framesProgram(const std::string& size);

// Runs the helper of one size; nothing (and *why) when it fails.
std::optional<std::vector<FrameCounts>> countFrames(const std::string& size, const std::vector<std::string>& sections,
                                                    std::string* why);

// The instruction counts of every pipeline on each class's family (the
// compiler's statistics on the null device); a family the installed Mesa
// refuses gives an empty table.
std::vector<InstructionTable> classInstructions();

// The tables of one size: draws per pipeline, then the estimate on every class.
std::string formatCostTable(const std::vector<FrameCounts>& frames, const std::vector<InstructionTable>& instructions);

// lorvane-snapshot --measure lines ("30.0 s: ... 0.123 s of processor time
// per frame") by time in milliseconds.
std::map<uint64_t, double> readMeasuredTimes(const std::string& text);

// Spearman's rank correlation between the model's lavapipe estimates and the
// measured processor times, over the sections measured at the counted times.
std::string formatRankCheck(const std::vector<FrameCounts>& frames, const std::vector<InstructionTable>& instructions,
                            const std::map<uint64_t, double>& measured);

int runCostReport(const CostReportOptions& options);

} // namespace tools
