// A stand-in for the outside library vq17 that records its calls: each call
// appends "mode number current-folder" as one line to the file named by
// VQ17_RECORD and returns the integer in VQ17_RESULT (0 when unset).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int32_t vq17_1(int32_t mode, int32_t number)
{
    char folder[4096] = "?";
    if (getcwd(folder, sizeof folder) == nullptr)
        folder[0] = '?', folder[1] = '\0';
    if (const char* record = std::getenv("VQ17_RECORD")) {
        if (FILE* file = std::fopen(record, "a")) {
            std::fprintf(file, "%d %d %s\n", mode, number, folder);
            std::fclose(file);
        }
    }
    const char* result = std::getenv("VQ17_RESULT");
    return result ? static_cast<int32_t>(std::strtoll(result, nullptr, 0)) : 0;
}
