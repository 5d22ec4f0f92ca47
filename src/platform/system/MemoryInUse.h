#pragma once
// How much memory the program holds now: its resident set (the pages of
// memory it has touched and the system has not taken back), as the kernel
// counts it; under AddressSanitizer, the sanitizer allocator's bytes in use
// (its shadow memory and quarantine would swamp the resident set). Memory
// budgets compare it with its value at their start, so whatever grows
// (texts, images, pages, caches) counts, whoever holds it.
//
// A read of /proc/self/statm: a few microseconds whatever the heap looks
// like (the C library's own counters, mallinfo2, walk every free block and
// took milliseconds a call in a run of 100,000 pages). Thread-safe.

#include <QtGlobal>

namespace sys {

// -1 when the figure cannot be read.
qint64 memoryInUse();

}  // namespace sys
