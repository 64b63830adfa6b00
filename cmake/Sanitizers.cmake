# The sanitizer builds (presets asan, tsan and fuzz). The flags go into the
# C and C++ flags, so that they reach every compile and every link line alike,
# the project's own targets and the third-party code compiled with them.
set(LORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with: address (with undefined behaviour), thread, or empty")
set_property(CACHE LORVANE_SANITIZE PROPERTY STRINGS "" address thread)
option(LORVANE_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(lorvane_sanitizer_flags "")
if(LORVANE_SANITIZE STREQUAL "address")
  # An undefined-behaviour finding ends the program as an address finding
  # does, so that a test or fuzz run cannot go on past it.
  set(lorvane_sanitizer_flags "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
elseif(LORVANE_SANITIZE STREQUAL "thread")
  set(lorvane_sanitizer_flags "-fsanitize=thread -fno-omit-frame-pointer")
elseif(NOT LORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "LORVANE_SANITIZE must be address, thread or empty, not '${LORVANE_SANITIZE}'")
endif()
if(LORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LORVANE_FUZZ needs clang (the fuzz preset sets it)")
  endif()
  # Coverage for the fuzzer in all code; only the fuzzer itself links
  # libFuzzer's main (fuzz/CMakeLists.txt).
  string(APPEND lorvane_sanitizer_flags " -fsanitize=fuzzer-no-link")
endif()
if(lorvane_sanitizer_flags)
  string(APPEND CMAKE_C_FLAGS " ${lorvane_sanitizer_flags}")
  string(APPEND CMAKE_CXX_FLAGS " ${lorvane_sanitizer_flags}")
endif()
