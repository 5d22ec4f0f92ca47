#pragma once
// The launcher's whole logic short of the call itself: turning the command
// line into the two arguments of vq17 entry 1, switching to the program's own
// folder, and turning the entry's result into the exit status.
// No Qt here: Quendl is a tiny program beside the workbench.

#include <cstdint>
#include <string>
#include <vector>

namespace quendl {

struct CallArguments {
    int32_t mode = 1;
    int32_t number = 5;
};

// The command line as the launcher sees it: the program's arguments joined
// by single blanks (argv[0] excluded).
std::string JoinCommandLine(int argc, const char* const* argv);

// At most two words: an empty line has none; a line without a blank is one
// word; otherwise blanks separate, runs of blanks count as one, leading
// blanks are skipped and words after the second are ignored.
std::vector<std::string> CommandWords(const std::string& commandLine);

// Mode 0 only for a first word that is exactly "0" (so "00" and "0x" give 1);
// the number is the second word when it is made of decimal digits only and
// fits a 32-bit integer, else 5.
CallArguments DecideArguments(const std::vector<std::string>& words);

// Makes the folder of the running program the current directory, but only
// when the program file is named "Quendl" (or "Quendl.exe"; any case). Any
// failure leaves the current directory as it was. Returns whether it switched.
bool SwitchToProgramFolder();

// The low 16 bits of the entry's result read as a signed 16-bit number; the
// shell then sees that modulo 256 (65535 -> -1 -> 255).
int ExitStatus(int32_t result);

} // namespace quendl
