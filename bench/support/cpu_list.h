// A set of cores named the way taskset names them ("0,1", "2-7", "0,4-5"), for benchmarks that
// keep a server and its load apart: the server on some cores, the client on others.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace bench {

class CpuList {
public:
    // Nothing when the text is not such a list or names no core.
    static std::optional<CpuList> parse(const std::string& text);
    // The cores this process may run on now.
    static std::optional<CpuList> allowed();

    // The same form parse() reads, ranges joined ("2-7").
    std::string describe() const;
    int count() const { return CPU_COUNT(&set_); }
    // Each core in order, for pinning one thread per core.
    std::optional<int> nth(int index) const;
    // These cores without `other`'s.
    CpuList without(const CpuList& other) const;
    // Pins process or thread `pid` (0: the calling thread); threads it starts afterwards inherit.
    bool pin(pid_t pid = 0) const;

private:
    CpuList();
    cpu_set_t set_;
};

}  // namespace bench
