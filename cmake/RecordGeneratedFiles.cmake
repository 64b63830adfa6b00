# cmake -DFOLDER=<dir> -DSTAMP=<file> -DDEPFILE=<file> -P RecordGeneratedFiles.cmake
# Writes a depfile naming every file under FOLDER as an input of STAMP, then
# touches STAMP. See GeneratedFolder.cmake.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${FOLDER}/*")
if(NOT files)
  message(FATAL_ERROR "nothing was generated into ${FOLDER}")
endif()
list(SORT files)
# Make-style escaping: a space or '#' in a path is preceded by a backslash,
# '$' doubled.
function(escape path out)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE " " "\\ " path "${path}")
  string(REPLACE "#" "\\#" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
escape("${STAMP}" text)
string(APPEND text ":")
foreach(f IN LISTS files)
  escape("${f}" f)
  string(APPEND text " \\\n  ${f}")
endforeach()
file(WRITE "${DEPFILE}" "${text}\n")
file(TOUCH "${STAMP}")
