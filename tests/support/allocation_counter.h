#pragma once
// Counting every allocation of the process: a program that compiles
// allocation_counter.cpp gets replacement global operator new and delete,
// and code that must not allocate is measured as the difference of two
// readings. Libraries in the process (a Vulkan layer, too) allocate through
// the same operators and are counted with it.
#include <cstdint>

namespace lorvane::test {

uint64_t allocationCount();

} // namespace lorvane::test
