#pragma once
// Entry 1 of the outside check library vq17 (libvq17.so). Quendl binds it
// when the program is loaded; any library that exports this symbol with this
// signature can stand in for the shipped one.
//
// mode:   0 or 1, chosen by the launcher's first command-line word.
// number: the launcher's second word, 5 when it gave none.
// Result: a 32-bit integer whose low 16 bits become the launcher's exit code.

#include <cstdint>

extern "C" int32_t vq17_1(int32_t mode, int32_t number);
