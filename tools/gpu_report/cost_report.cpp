/*
 * Turns counted frames into the printed cost tables. runCostReport() builds one instruction table
 * per GPU class, takes each run's frames from a count file or from the output of a sibling
 * program, and prints formatCostTable() for them, with formatRankCheck() added when measured times
 * apply. Classes, instruction tables and goals are matched by position alone, so a change to the
 * order of referenceClasses() must be carried through to the indices used here. A run that fails
 * is reported on stderr and the remaining runs still go ahead.
 */
#include "tools/gpu_report/cost_report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "tools/gpu_report/frame_counts_text.h"
#include "tools/gpu_report/gpu_report.h"

namespace tools {

// The program is looked for beside the running executable, whatever the working directory. 800x600
// has no suffix; 1920x1080 gives lorvane-gpu-frames-1920x1080.
std::string framesProgram(const std::string& size)
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string name = size == "800x600" ? "lorvane-gpu-frames" : "lorvane-gpu-frames-" + size;
    return (self.parent_path() / name).string();
}

std::optional<std::vector<FrameCounts>> countFrames(const std::string& size, const std::vector<std::string>& sections,
                                                    std::string* why)
{
    // popen() hands the command to a shell; the single quotes keep a path or section name with
    // spaces as one word.
    std::string command = "'" + framesProgram(size) + "'";
    for (const std::string& section : sections)
        command += " --section '" + section + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *why = "could not run " + command;
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    size_t got = 0;
    // The pipe is read to its end before pclose(), so the program never blocks on a full pipe or
    // loses its reader halfway.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    // This is a wait status and not the bare exit code: a program that exits with 1 shows up as
    // 256. The text is parsed only after a status of 0, so the output of a failed run is dropped.
    const int status = pclose(pipe);
    if (status != 0) {
        *why = command + " failed (status " + std::to_string(status) + ")";
        return std::nullopt;
    }
    std::istringstream in(text);
    return readFrameCounts(in, why);
}

// The result has one table per reference class, in the same order. A family whose report has no
// pipelines still gets an empty table, which keeps the later indices in step.
std::vector<InstructionTable> classInstructions()
{
    std::vector<InstructionTable> tables;
    for (const GpuClass& gpu : referenceClasses()) {
        InstructionTable table;
        const FamilyReport report = reportFamily(gpu.family, false);
        for (const PipelineReport& pipeline : report.pipelines) {
            StageInstructions stages;
            // Every stage other than "fragment" is added to the vertex count, and a stage without
            // an instruction count adds 0.
            for (const StageStatistics& stage : pipeline.stages)
                (stage.stage == "fragment" ? stages.fragment : stages.vertex) += stage.instructions.value_or(0);
            table[pipeline.name] = stages;
        }
        tables.push_back(table);
    }
    return tables;
}

namespace {

// The pipelines with a fragment stage, as the count table shows them.
const char* const kCountedPipelines[] = {"opaque", "reflective", "sky",    "blended",
                                         "text",   "post 1",     "post 2", "credits"};

uint64_t fragments(const FrameCounts& frame, const std::string& pipeline)
{
    uint64_t sum = 0;
    for (const DrawCounts& draw : frame.draws)
        if (draw.pipeline == pipeline)
            sum += draw.fragmentInvocations;
    return sum;
}

// Text beyond 511 characters is cut off, so long output is put together from several calls.
std::string line(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The goal of each reference class at a size, in ms (0: none).
double goalMs(size_t gpu, uint32_t width)
{
    // Only the width decides: 1920 and up has goals for classes 0 and 1, anything narrower for
    // class 2 alone. The CPU driver at index 3 has none.
    const bool large = width >= 1920;
    if (gpu == 0)
        return large ? 8.3 : 0.0;
    if (gpu == 1)
        return large ? 16.7 : 0.0;
    if (gpu == 2)
        return large ? 0.0 : 33.0;
    return 0.0;
}

} // namespace

// Needs a table in `instructions` for each reference class. The headings take their size from the
// first frame, so all frames should share one size.
std::string formatCostTable(const std::vector<FrameCounts>& frames, const std::vector<InstructionTable>& instructions)
{
    if (frames.empty())
        return "";
    std::string out = line("%u x %u: fragment-shader invocations per pipeline (millions), shadow targets drawn\n",
                           frames[0].width, frames[0].height);
    out += line("  %-13s %6s", "section", "time s");
    for (const char* pipeline : kCountedPipelines)
        out += line(" %10s", pipeline);
    out += line(" %7s %6s\n", "layers", "faces");
    for (const FrameCounts& frame : frames) {
        out += line("  %-13s %6.1f", frame.sectionName.c_str(), frame.timeMs / 1000.0);
        for (const char* pipeline : kCountedPipelines)
            out += line(" %10.3f", double(fragments(frame, pipeline)) / 1e6);
        out += line(" %7u %6u\n", targetsDrawn(frame, 0), targetsDrawn(frame, 1));
    }

    const std::vector<GpuClass>& classes = referenceClasses();
    out += line("\n%u x %u: estimated GPU time per frame (ms) and what bounds it; the model of docs/cost-model.md\n",
                frames[0].width, frames[0].height);
    out += line("  %-13s %9s %9s", "section", "tex/frag", "MB moved");
    for (size_t g = 0; g < classes.size(); g++)
        out += line(" %9s %-7s", ("[" + std::to_string(g + 1) + "]").c_str(), "bound");
    out += "  largest pass on [3]\n";
    std::vector<int> overGoal(classes.size(), 0);
    for (const FrameCounts& frame : frames) {
        double moved = 0.0;
        for (const PassBytes& bytes : attachmentBytes(frame, kPassCount))
            moved += bytes.written + bytes.read;
        // The opaque pipeline stands for the section's texture load: one directional light and one
        // shadowed spot light give 3 + 9 x 2 = 21, and a shadowed point light raises that to 42.
        out += line("  %-13s %9.0f %9.0f", frame.sectionName.c_str(), textureOpsPerFragment("opaque", frame.lights),
                    moved / 1e6);
        for (size_t g = 0; g < classes.size(); g++) {
            const FrameCost cost = estimateFrame(frame, instructions[g], classes[g]);
            const double goal = goalMs(g, frame.width);
            // A goal of 0 means none, so such a class is never marked; a time exactly on the goal
            // is not over it.
            const bool over = goal > 0.0 && cost.ms > goal;
            overGoal[g] += over ? 1 : 0;
            out += line(" %8.2f%s %-7s", cost.ms, over ? "!" : " ", cost.dominant);
        }
        // Index 2 is the class shown as [3], because the table numbers the classes from 1.
        const FrameCost integrated = estimateFrame(frame, instructions[2], classes[2]);
        size_t largest = 0;
        // The comparison is strict, so of two equally costly passes the earlier one is named.
        for (size_t p = 1; p < kPassCount; p++)
            if (integrated.passes[p].ms() > integrated.passes[largest].ms())
                largest = p;
        // The share is of the summed passes: a largest pass of 6 ms in a frame of 15 ms prints
        // 40%.
        out += line("  %s %.0f%% (%s)\n", kPassNames[largest], 100.0 * integrated.passes[largest].ms() / integrated.ms,
                    integrated.passes[largest].bound());
    }
    for (size_t g = 0; g < classes.size(); g++) {
        const GpuClass& gpu = classes[g];
        out +=
            line("  [%zu] %s: %s; %.2f TFLOPS, %.1f Gtexel/s, %.1f GB/s; instructions of %s", g + 1, gpu.name.c_str(),
                 gpu.example.c_str(), gpu.aluTflops, gpu.gigaTexels, gpu.bandwidthGBs, gpu.family.c_str());
        // With an empty table the estimate's ALU time is 0, so the figures rest on texture and
        // memory alone and the legend says so.
        if (instructions[g].empty())
            out += " (refused by this Mesa: no ALU term)";
        const double goal = goalMs(g, frames[0].width);
        if (goal > 0.0)
            out += line("; goal %.1f ms: %d of %zu sections over%s", goal, overGoal[g], frames.size(),
                        overGoal[g] > 0 ? " (!)" : "");
        out += "\n";
    }
    return out;
}

// Takes the rows that match the pattern and passes over the rest. Keys are milliseconds, values
// seconds; if a time occurs twice, the later row wins.
std::map<uint64_t, double> readMeasuredTimes(const std::string& text)
{
    static const std::regex measure(
        R"(^\s*([0-9]+(\.[0-9]+)?) s: .* ([0-9]+(\.[0-9]+)?) s of processor time per frame)");
    std::map<uint64_t, double> times;
    std::istringstream in(text);
    std::string row;
    std::smatch match;
    while (std::getline(in, row))
        if (std::regex_search(row, match, measure))
            times[uint64_t(std::stod(match[1]) * 1000.0 + 0.5)] = std::stod(match[3]);
    return times;
}

std::string formatRankCheck(const std::vector<FrameCounts>& frames, const std::vector<InstructionTable>& instructions,
                            const std::map<uint64_t, double>& measured)
{
    std::vector<double> model, seconds;
    std::string out = "Model on lavapipe against lorvane-snapshot --measure (processor time per frame):\n";
    for (const FrameCounts& frame : frames) {
        // Sections are paired by whole milliseconds, and one without a measured time is left out
        // of both lists, so the two stay the same length.
        const auto found = measured.find(uint64_t(frame.timeMs));
        if (found == measured.end())
            continue;
        const double ms = estimateFrame(frame, instructions[kLavapipeClass], referenceClasses()[kLavapipeClass]).ms;
        model.push_back(ms);
        seconds.push_back(found->second);
        out += line("  %-13s %6.1f s  model %8.1f ms  measured %8.1f ms\n", frame.sectionName.c_str(),
                    frame.timeMs / 1000.0, ms, found->second * 1000.0);
    }
    // Only the order of the sections counts here, so a model that is wrong by a constant factor
    // can still reach 1.00. Fewer than two pairs print 0.00.
    out += line("  Spearman rank correlation over %zu sections: %.2f\n", model.size(), rankCorrelation(model, seconds));
    return out;
}

int runCostReport(const CostReportOptions& options)
{
    const std::vector<InstructionTable> instructions = classInstructions();
    std::string measuredText;
    if (!options.measured.empty()) {
        // A measurement file that cannot be opened ends the report before any table is printed,
        // unlike a failing run further down.
        std::ifstream file(options.measured);
        if (!file) {
            std::fprintf(stderr, "lorvane-gpu-report: %s: cannot read it\n", options.measured.c_str());
            return 1;
        }
        std::stringstream all;
        all << file.rdbuf();
        measuredText = all.str();
    }
    int status = 0;
    const bool fromFiles = !options.countFiles.empty();
    // Count files take precedence: when there are some, the sizes and sections are not used.
    const std::vector<std::string>& runs = fromFiles ? options.countFiles : options.sizes;
    for (const std::string& run : runs) {
        std::string why;
        std::optional<std::vector<FrameCounts>> frames;
        if (fromFiles) {
            std::ifstream file(run);
            // Set ahead of the test, so the message is ready if the file did not open;
            // readFrameCounts() gets the same string for its own errors.
            why = run + ": cannot read it";
            if (file)
                frames = readFrameCounts(file, &why);
        } else {
            frames = countFrames(run, options.sections, &why);
        }
        if (!frames) {
            std::fprintf(stderr, "lorvane-gpu-report: %s\n", why.c_str());
            status = 1;
            continue;
        }
        std::cout << formatCostTable(*frames, instructions) << "\n";
        if (!measuredText.empty() && !frames->empty() && frames->front().width == 800)
            std::cout << formatRankCheck(*frames, instructions, readMeasuredTimes(measuredText)) << "\n";
        // Flushed on each round, so these tables come out before anything the next run writes to
        // stderr.
        std::cout << std::flush;
    }
    return status;
}

} // namespace tools
