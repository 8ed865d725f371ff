#include "bench/support/cpu_list.h"

#include <sstream>

namespace bench {

CpuList::CpuList() {
    CPU_ZERO(&set_);
}

std::optional<CpuList> CpuList::parse(const std::string& text) {
    CpuList list;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::stringstream range(part);
        int first = 0;
        if (!(range >> first) || first < 0) return std::nullopt;
        int last = first;
        char dash = 0;
        if (range >> dash && (dash != '-' || !(range >> last))) return std::nullopt;
        if (last < first || last >= CPU_SETSIZE) return std::nullopt;
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &list.set_);
    }
    if (list.count() == 0) return std::nullopt;
    return list;
}

std::optional<CpuList> CpuList::allowed() {
    CpuList list;
    if (::sched_getaffinity(0, sizeof list.set_, &list.set_) != 0) return std::nullopt;
    return list;
}

std::string CpuList::describe() const {
    std::string text;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set_)) continue;
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set_))
            ++last;
        if (!text.empty()) text += ",";
        text += std::to_string(cpu);
        if (last > cpu) text += '-' + std::to_string(last);
        cpu = last;
    }
    return text;
}

std::optional<int> CpuList::nth(int index) const {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set_) && index-- == 0) return cpu;
    return std::nullopt;
}

CpuList CpuList::without(const CpuList& other) const {
    CpuList rest = *this;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &other.set_)) CPU_CLR(cpu, &rest.set_);
    return rest;
}

bool CpuList::pin(pid_t pid) const {
    return count() > 0 && ::sched_setaffinity(pid, sizeof set_, &set_) == 0;
}

}  // namespace bench
