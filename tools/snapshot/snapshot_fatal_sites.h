#pragma once
// Where the snapshot tool itself can fail; see FatalSite. Its frames run on
// the engine's device, but a fence that fails names the tool.

#include "tavroengine/fatal.h"

namespace lorvane::fatal_sites {

inline constexpr tavro::FatalSite kSnapshotFrameFence{"tools/snapshot", 95, "lorvane-snapshot",
                                                      "%s failed to wait for the frame's fence!\n"};

inline constexpr const tavro::FatalSite* kSnapshotSites[] = {&kSnapshotFrameFence};

} // namespace lorvane::fatal_sites
