/*
 * Turns the command line into call arguments and the result into an exit status. JoinCommandLine
 * feeds CommandWords, whose words go to DecideArguments; unusable words fall back to the defaults
 * of CallArguments. SwitchToProgramFolder stands apart and changes the process's current
 * directory.
 */
#include "launcher/QuendlArgs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace quendl {

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        // The shell's grouping is lost: one argument "0 7" later counts as two words.
        line += argv[i];
    }
    return line;
}

std::vector<std::string> CommandWords(const std::string& commandLine)
{
    if (commandLine.empty())
        return {};
    if (commandLine.find(' ') == std::string::npos)
        return {commandLine};
    // Both words are always produced, the second possibly empty: a trailing
    // blank gives a missing second word, which counts like none.
    std::vector<std::string> words(2);
    size_t pos = commandLine.find_first_not_of(' ');
    // "0 12 x" gives "0" with pos moving to 2, then "12"; "x" is never read. A line of blanks
    // leaves both words empty.
    for (std::string& word : words) {
        if (pos == std::string::npos)
            break;
        size_t end = commandLine.find(' ', pos);
        word = commandLine.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? end : commandLine.find_first_not_of(' ', end);
    }
    return words;
}

// Digits only, and a value that fits; anything else is no number.
static bool DecimalNumber(const std::string& text, int32_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not reset it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

CallArguments DecideArguments(const std::vector<std::string>& words)
{
    CallArguments args;
    if (!words.empty())
        args.mode = words[0] == "0" ? 0 : 1;
    // The result can be ignored, because a rejected word such as "2147483648" leaves args.number
    // at its default.
    if (words.size() >= 2)
        DecimalNumber(words[1], args.number);
    return args;
}

bool SwitchToProgramFolder()
{
    // The running program's own file, as the loader found it.
    std::string path(PATH_MAX, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error and adds no terminator, so a completely filled
    // buffer counts as failure.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return false;
    path.resize(static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    std::string name = path.substr(slash + 1);
    if (strcasecmp(name.c_str(), "Quendl") != 0 && strcasecmp(name.c_str(), "Quendl.exe") != 0)
        return false;
    // For a program directly under "/", substr would give an empty folder name.
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    return chdir(folder.c_str()) == 0;
}

int ExitStatus(int32_t result)
{
    // 65541 gives 5 and 32768 gives -32768.
    return static_cast<int16_t>(static_cast<uint32_t>(result) & 0xFFFFu);
}

} // namespace quendl
