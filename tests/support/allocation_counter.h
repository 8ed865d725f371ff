// Counts the program's heap allocations through a replaced global operator new, so a promise
// of "no allocation once warm" is checked, not assumed. Linking this file replaces operator new
// for the whole program; it only counts, it changes nothing else.
#pragma once

namespace testsupport {

// Allocations made by any thread since the program started.
long allocationCount();

}  // namespace testsupport
