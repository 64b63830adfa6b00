#!/usr/bin/env bash
# Builds everything and runs every test. Tests that need a screen get their
# own virtual one (Xvfb); Vulkan runs on whatever driver is installed (Mesa's
# CPU driver on machines without a GPU) with the Khronos validation layer on.
# Arguments go to ctest.
#   LORVANE_PRESET=ci   builds from that preset instead of default (CI: the
#                       project's warnings as errors)
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_everything
start_xvfb 1920x1080
export VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
cd "$build_dir"
ctest --output-on-failure -j2 "$@"
