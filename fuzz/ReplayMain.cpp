// Entry of a fuzz harness built without libFuzzer: feeds the harness the
// empty input and every file of the folders and files named on the command
// line (a folder's files in name order), as libFuzzer would run them once.
// A harness reports a finding by crashing or aborting, so reaching the end
// means every input passed. A missing folder or file is an error: a replay
// that silently ran nothing would hide a harness that no longer sees its seeds.
//
// Usage: <harness>_replay <folder or file>...

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional in a harness; libFuzzer calls it once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void replay(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
}

bool replayFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    replay(file.readAll());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // As under libFuzzer: no application object, unattended.
    qputenv("FORMWERK_UNATTENDED", "1");
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    replay(QByteArray());
    int inputs = 1;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(path);
        if (info.isDir()) {
            const QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
            for (const QString& name : names) {
                if (!replayFile(QDir(path).filePath(name)))
                    return 1;
                ++inputs;
            }
        } else if (info.isFile()) {
            if (!replayFile(path))
                return 1;
            ++inputs;
        } else {
            std::fprintf(stderr, "no such folder or file: %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return 0;
}
