#pragma once

#include <cstdint>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Whether the process drawing a document is within a margin of its limit on memory (ulimit -v,
// -d), so that a failure that follows from a failed allocation somewhere out of sight is told as
// the lack of memory it is: a library that used the null pointer it was given (SIGSEGV) or that
// aborted on one, or fontconfig, which goes on without the fonts it could not open. Within this
// much of the limit, memory had run out: the largest allocation a document makes is a page's
// picture of some megabytes. Only calls that are safe in a signal handler.

namespace MemoryLimit {

inline constexpr std::uint64_t kMargin = 16u << 20;

// The first and the sixth number of /proc/self/statm: the address space and the data, in bytes.
inline bool ReadInUse(std::uint64_t &space, std::uint64_t &data)
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[256];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return false;
    std::uint64_t numbers[6] = {};
    int field = 0;
    for (ssize_t i = 0; i < size && field < 6; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            numbers[field] = numbers[field] * 10 + static_cast<std::uint64_t>(text[i] - '0');
        else if (text[i] == ' ')
            ++field;
    }
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    space = numbers[0] * page;
    data = numbers[5] * page;
    return true;
}

inline bool Near(int resource, std::uint64_t used)
{
    struct rlimit limit;
    return ::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && used + kMargin >= limit.rlim_cur;
}

} // namespace MemoryLimit

inline bool NearMemoryLimit()
{
    std::uint64_t space = 0;
    std::uint64_t data = 0;
    return MemoryLimit::ReadInUse(space, data)
            && (MemoryLimit::Near(RLIMIT_AS, space) || MemoryLimit::Near(RLIMIT_DATA, data));
}
