#pragma once
// How much memory the program's heap holds now: the bytes allocated and not
// yet freed (the C library's count; under AddressSanitizer, the sanitizer's
// own allocator's). Memory budgets compare it with its value at their start,
// so whatever grows (texts, images, pages, caches) counts, whoever holds it.
//
// Costs a walk over the allocator's free lists (microseconds); call it at
// checkpoints, not per value. Thread-safe.

#include <QtGlobal>

namespace sys {

qint64 heapBytesInUse();

}  // namespace sys
