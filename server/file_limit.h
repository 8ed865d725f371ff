// The process's open-file limit. Every connection is a descriptor, so the server lifts the soft
// limit to the hard one before it listens; the default soft limit (often 1024) would refuse
// connections long before the server runs out of memory.
#pragma once

#include <cstddef>
#include <string>

namespace tonkerel::server {

class FileLimit {
public:
    // Lifts the soft limit to the hard limit; false with a one-line reason when the system refuses.
    static bool raiseToHardLimit(std::string& error);
    // The soft limit now in force (0 when it cannot be read).
    static size_t current();
};

}  // namespace tonkerel::server
