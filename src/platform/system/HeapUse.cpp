#include "platform/system/HeapUse.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define FORMWERK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FORMWERK_ASAN 1
#endif
#endif

#ifdef FORMWERK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace sys {

qint64 heapBytesInUse()
{
#ifdef FORMWERK_ASAN
    // The sanitizer replaces malloc; the C library's figures stay at zero.
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Small blocks live in the arenas; large ones are mapped one by one.
    return qint64(info.uordblks) + qint64(info.hblkhd);
#endif
}

}  // namespace sys
