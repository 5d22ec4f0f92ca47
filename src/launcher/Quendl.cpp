// Quendl: the check launcher. Prepares the call of vq17 entry 1 from at most
// two command-line words and ends with the entry's result. It prints nothing
// of its own; the library does all the checking.
#include "launcher/QuendlArgs.h"
#include "launcher/vq17.h"

int main(int argc, char** argv)
{
    using namespace quendl;
    const std::vector<std::string> words = CommandWords(JoinCommandLine(argc, argv));
    SwitchToProgramFolder();
    const CallArguments args = DecideArguments(words);
    return ExitStatus(vq17_1(args.mode, args.number));
}
