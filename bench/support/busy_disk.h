// Keeps the disk busy for the benchmarks that show who waits for it: a thread writes a large
// file in a folder and syncs it, over and over, as a download or another program would.
#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

namespace bench {

class BusyDisk {
public:
    // Starts writing into a file in `folder` (on the disk to be kept busy).
    explicit BusyDisk(const std::filesystem::path& folder);
    // Stops the writes and removes the file.
    ~BusyDisk();
    BusyDisk(const BusyDisk&) = delete;
    BusyDisk& operator=(const BusyDisk&) = delete;

    // Megabytes written and synced so far.
    long megabytesWritten() const { return megabytes_.load(); }

private:
    void run();

    std::filesystem::path file_;
    std::atomic<bool> stop_{false};
    std::atomic<long> megabytes_{0};
    std::thread thread_;
};

}  // namespace bench
