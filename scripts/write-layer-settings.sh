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
#   write-layer-settings.sh --best-practices FOLDER LOGFILE
#                                           the best-practices checks with the
#                                           AMD and NVIDIA vendor checks instead
#                                           of synchronisation validation, logged
#                                           to LOGFILE (the best-practices test)
# Used by the tests' CMake, the test support (tests/support/process.cpp) and
# scripts/soak.sh.
set -euo pipefail
enables=VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT
if [ "${1:-}" = --best-practices ]; then
  shift
  if [ $# -ne 2 ]; then
    echo "usage: write-layer-settings.sh --best-practices FOLDER LOGFILE" >&2
    exit 2
  fi
  enables=VK_VALIDATION_FEATURE_ENABLE_BEST_PRACTICES_EXT,VALIDATION_CHECK_ENABLE_VENDOR_SPECIFIC_AMD,VALIDATION_CHECK_ENABLE_VENDOR_SPECIFIC_NVIDIA
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: write-layer-settings.sh [--best-practices] FOLDER [LOGFILE]" >&2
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
  echo "khronos_validation.enables = $enables"
} >"$folder/vk_layer_settings.txt"
