#include "platform/system/MemoryInUse.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define FORMWERK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FORMWERK_ASAN 1
#endif
#endif

#ifdef FORMWERK_ASAN
// In the sanitizer's runtime; GCC installs no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace sys {

qint64 memoryInUse()
{
#ifdef FORMWERK_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // "size resident shared text lib data dt", in pages.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2)
        return -1;
    return qint64(resident) * qint64(::sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace sys
