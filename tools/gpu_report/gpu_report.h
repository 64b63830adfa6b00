#pragma once
// One AMD generation's report: the show's pipelines built on its null
// device, with the compiler's figures per stage.
#include <string>
#include <vector>

#include "tools/gpu_report/shader_statistics.h"

namespace tools {

struct PipelineReport {
    std::string name;
    std::vector<StageStatistics> stages;
};

struct FamilyReport {
    std::string family;
    bool refused = false;
    std::string refusal;    // why, when refused
    std::string deviceName; // "Null hardware (RADV NAVI21)"
    std::string driverInfo; // "Mesa 22.3.6"
    std::vector<PipelineReport> pipelines;
    // Validation messages while the device and the pipelines were made
    // (only with validation on).
    std::vector<std::string> validationMessages;
    bool validated = false; // the layer was loaded and its messages were heard
};

FamilyReport reportFamily(const std::string& family, bool validation);

// The table of one family, one line per pipeline stage, with a title line.
std::string formatFamilyTable(const FamilyReport& report);

} // namespace tools
