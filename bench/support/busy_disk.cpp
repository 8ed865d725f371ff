#include "bench/support/busy_disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace bench {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// Synced every few chunks, and the file started again past this size, so the disk sees a
// steady stream of large synced writes.
constexpr int kChunksPerSync = 4;
constexpr long kChunksPerFile = 256;

}  // namespace

BusyDisk::BusyDisk(const std::filesystem::path& folder)
    : file_(folder / "busy-disk.bin"), thread_([this] { run(); }) {}

BusyDisk::~BusyDisk() {
    stop_ = true;
    thread_.join();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void BusyDisk::run() {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::vector<char> chunk(kChunk);
    long written = 0;
    while (!stop_) {
        for (std::size_t i = 0; i < chunk.size(); i += 4096)
            chunk[i] = static_cast<char>(written + static_cast<long>(i));
        const off_t at = static_cast<off_t>((written % kChunksPerFile) * static_cast<long>(kChunk));
        if (::pwrite(fd, chunk.data(), chunk.size(), at) != static_cast<ssize_t>(chunk.size())) break;
        if (++written % kChunksPerSync == 0) {
            ::fdatasync(fd);
            megabytes_ += kChunksPerSync;
        }
    }
    ::close(fd);
}

}  // namespace bench
