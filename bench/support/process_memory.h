// The memory a process holds, read from /proc, for benchmarks that watch a server they started.
#pragma once

#include <sys/types.h>

namespace bench {

class ProcessMemory {
public:
    // VmRSS of process `pid` in kilobytes, from /proc/PID/status; -1 when it cannot be read.
    static long residentKilobytes(pid_t pid);
};

}  // namespace bench
