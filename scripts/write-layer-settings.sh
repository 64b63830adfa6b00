#!/usr/bin/env bash
# The one writer of the Khronos validation layer's settings. Writes
# vk_layer_settings.txt into FOLDER; a process started with
# VK_LAYER_SETTINGS_PATH=FOLDER (and the layer in VK_INSTANCE_LAYERS) reads it.
#
#   write-layer-settings.sh FOLDER          synchronisation validation on; the
#                                           messages go to the program's own
#                                           debug callback (the GPU tests have one)
#   write-layer-settings.sh FOLDER LOGFILE  the same, and every error, warning
#                                           and performance message logged to
#                                           LOGFILE (whole programs, which show
#                                           no validation messages themselves)
# Used by the tests' CMake, the test support (tests/support/process.cpp) and
# scripts/soak.sh.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: write-layer-settings.sh FOLDER [LOGFILE]" >&2
  exit 2
fi
folder=$1
mkdir -p "$folder"
{
  if [ $# -eq 2 ]; then
    echo "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG"
    echo "khronos_validation.log_filename = $2"
    echo "khronos_validation.report_flags = error,warn,perf"
  fi
  echo "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT"
} >"$folder/vk_layer_settings.txt"
