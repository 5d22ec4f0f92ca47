// Runs every script of corpus/ and compares what it prints (WriteLn) and the
// error it ends with against its annotations:
//   // expect: <line printed>          (in order, one per printed line)
//   // expect error: <error text>      (the text shown to the report author)
// Scripts see the host object "Host" (TestHost) and its classes TestHost and
// TestMemo, and run with German formats on a fixed day, 15.06.2024 10:30.

#include "TestHost.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"
#include "platform/system/DateTime.h"
#include "platform/system/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(FORMWERK_SOURCE_DIR "/tests/platform/script/corpus");

struct Expectations {
    QStringList output;
    QString error;
};

Expectations readExpectations(const QString& source)
{
    Expectations e;
    for (const QString& line : source.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        int at = t.indexOf(QLatin1String("// expect error: "));
        if (at >= 0) {
            e.error = t.mid(at + 17);
            continue;
        }
        at = t.indexOf(QLatin1String("// expect: "));
        if (at >= 0)
            e.output.append(t.mid(at + 11));
        else if (t.endsWith(QLatin1String("// expect:")))
            e.output.append(QString());
    }
    return e;
}

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    for (const QString& name : QDir(kCorpus).entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name))
        files.push_back(name.toStdString());
    return files;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, RunsAsAnnotated)
{
    QFile file(kCorpus + QLatin1Char('/') + QString::fromStdString(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(file.readAll());
    const Expectations expected = readExpectations(source);

    sys::ScopedFormatSettings formats(sys::FormatSettings::german());
    sys::ScopedFixedNow now(sys::encodeDate(2024, 6, 15) + sys::encodeTime(10, 30, 0, 0));
    TestHost host;
    host.setObjectName(QStringLiteral("Host"));
    QStringList output;
    ps::Interpreter script;
    script.addObject(QStringLiteral("Host"), &host);
    script.addClass(ps::ScriptClass(QStringLiteral("TestHost"), &TestHost::staticMetaObject));
    script.addClass(ps::ScriptClass(QStringLiteral("TestMemo"), &TestMemo::staticMetaObject));
    script.addFunction(QStringLiteral("procedure WriteLn(S: Variant)"), [&output](const QString&, ps::Args a) {
        output.append(a[0].toString());
        return ps::Value();
    });
    QString error;
    try {
        script.compile(source);
        script.run();
    } catch (const ps::Error& e) {
        error = e.text();
    }
    EXPECT_EQ(output.join(QLatin1Char('\n')).toStdString(), expected.output.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(error.toStdString(), expected.error.toStdString());
}

std::string caseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Corpus, ::testing::ValuesIn(corpusFiles()), caseName);

TEST(CorpusFolder, HoldsTheLanguageScripts)
{
    EXPECT_GE(corpusFiles().size(), 20u);
}

}  // namespace
