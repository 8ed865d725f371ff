#include "bench/support/process_memory.h"

#include <fstream>
#include <string>

namespace bench {

long ProcessMemory::residentKilobytes(pid_t pid) {
    if (pid <= 0) return -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace bench
