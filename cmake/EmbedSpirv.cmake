# Turns one SPIR-V file into a C++ source holding it as 32-bit words.
file(READ ${SPV} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR byte_size "${hex_len} / 2")
math(EXPR rem "${byte_size} % 4")
if(NOT rem EQUAL 0 OR byte_size EQUAL 0)
  message(FATAL_ERROR "${SPV} is not a SPIR-V module (size ${byte_size})")
endif()
# SPIR-V is little-endian words; rebuild each word as 0xDDCCBBAA.
string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1u," words "${hex}")
string(REGEX REPLACE "((0x[0-9a-f]+u,){8})" "\\1\n    " words "${words}")
file(WRITE ${OUT} "// Generated from ${SPV}\n#include <cstdint>\nnamespace tavro::shaders {\nextern const uint32_t ${SYMBOL}_spv[];\nextern const uint32_t ${SYMBOL}_spv_size;\nalignas(4) const uint32_t ${SYMBOL}_spv[] = {\n    ${words}\n};\nconst uint32_t ${SYMBOL}_spv_size = ${byte_size};\n}\n")
