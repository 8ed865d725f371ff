// Counts the program's heap allocations through a replaced global operator new, so a promise
// of "no allocation once warm" is checked, not assumed. Linking this file replaces operator new
// for the whole program; it only counts, it changes nothing else.
#pragma once

#include <cstddef>

namespace testsupport {

// Allocations made by any thread since the program started.
long allocationCount();

// Called after each allocation while set, on the allocating thread, so a test can say where a
// frame allocated. Allocations the hook itself makes are counted but not passed to it again.
using AllocationHook = void (*)(std::size_t size);
void setAllocationHook(AllocationHook hook);

}  // namespace testsupport
