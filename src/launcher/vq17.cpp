// The sample check library shipped beside Quendl: a free-space check of the
// current folder (the launcher has made that its own folder).
//
//   number: the free space required, in MiB (a negative number counts as 0).
//   mode 1: prints one line with the finding to standard output;
//   mode 0: silent.
//   Result: 0 enough space, 1 too little, -1 the folder cannot be examined.
#include "launcher/vq17.h"

#include <cstdio>
#include <sys/statvfs.h>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int32_t vq17_1(int32_t mode, int32_t number)
{
    char folder[4096];
    struct statvfs fs {};
    if (getcwd(folder, sizeof folder) == nullptr || statvfs(folder, &fs) != 0) {
        if (mode != 0)
            std::printf("vq17: the current folder cannot be examined\n");
        return -1;
    }
    const unsigned long long freeMiB = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize / (1024ull * 1024ull);
    const unsigned long long needMiB = number > 0 ? static_cast<unsigned long long>(number) : 0;
    const bool enough = freeMiB >= needMiB;
    if (mode != 0)
        std::printf("vq17: %llu MiB free in %s, %llu MiB required: %s\n", freeMiB, folder, needMiB,
                    enough ? "OK" : "too little");
    return enough ? 0 : 1;
}
