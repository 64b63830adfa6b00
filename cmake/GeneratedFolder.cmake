# lorvane_generated_folder(<target> FOLDER <dir> COMMAND <command...>
#                          [DEPENDS <files or targets...>] [COMMENT <text>])
#
# A target, built by default, that runs COMMAND to fill FOLDER. It runs again
# when anything in DEPENDS changes and when any file the last run left in
# FOLDER is missing (one deleted frame as much as the whole folder): after
# each run RecordGeneratedFiles.cmake lists those files as inputs of the
# target's stamp in a depfile, and the build tool treats a missing input as
# out of date.
set(LORVANE_RECORD_GENERATED ${CMAKE_CURRENT_LIST_DIR}/RecordGeneratedFiles.cmake)

function(lorvane_generated_folder target)
  cmake_parse_arguments(ARG "" "FOLDER;COMMENT" "COMMAND;DEPENDS" ${ARGN})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${ARG_COMMAND}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${ARG_FOLDER} -DSTAMP=${stamp} -DDEPFILE=${stamp}.d
            -P ${LORVANE_RECORD_GENERATED}
    DEPENDS ${ARG_DEPENDS} ${LORVANE_RECORD_GENERATED}
    DEPFILE ${stamp}.d
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
