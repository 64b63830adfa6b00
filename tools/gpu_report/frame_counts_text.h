#pragma once
// The counted frames as lines of text: lorvane-gpu-frames (one program per
// build size) writes them, lorvane-gpu-report --frames reads them. Fields are
// separated by tabs, so names may hold spaces.
//   size W H
//   attachment PASS FORMAT SAMPLES LOAD STORE WIDTH HEIGHT   (once per run)
//   frame SECTION NAME TIME_MS
//   lights DIRECTIONAL SPOT SPOT_SHADOWED POINT ... QUAD_SHADOWED
//   draw PASS PIPELINE VERTEX_INVOCATIONS PRIMITIVES FRAGMENT_INVOCATIONS
// Other lines (the show's own messages on the same output) are passed over.
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "tools/gpu_report/cost_model.h"

namespace tools {

std::string attachmentLine(const AttachmentUse& attachment);
std::string frameLines(const FrameCounts& frame); // frame, lights and draw lines

// Every frame of a run, each with the run's attachments and size; nothing
// (and *why) when a line does not read.
std::optional<std::vector<FrameCounts>> readFrameCounts(std::istream& in, std::string* why);

} // namespace tools
