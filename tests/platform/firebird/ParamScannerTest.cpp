/*
 * Exercises fb::scanParameters, which turns named parameters in SQL text into question marks and
 * lists their names. The cases pair an input with the rewritten text and the expected names; one
 * parameterized test scans the input and compares both. Text in quotes, comments and q-strings has
 * to come back unchanged, even when the closing mark is missing.
 */
#include "platform/firebird/ParamScanner.h"

#include <gtest/gtest.h>

namespace {

struct ScanCase {
    const char* name;
    const char* sql;
    const char* expectedSql;
    QStringList expectedNames;
};

class ParamScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ParamScannerTest, ReplacesParametersAndKeepsTheRest)
{
    const ScanCase& c = GetParam();
    fb::ScannedSql scanned = fb::scanParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(scanned.sql.toStdString(), c.expectedSql);
    // One entry per question mark standing for a parameter, in order: :X and :x stay two entries
    // with their own spelling, and a bare ? gets an empty name.
    EXPECT_EQ(scanned.positions, c.expectedNames);
}

// In seq':A' the q belongs to a longer word, so an ordinary literal starts at the quote and :A
// stays. A doubled quote does not end a literal, and a colon followed by a digit, as in a[1:2] or
// :9, starts no name.
const ScanCase kCases[] = {
    {"Plain", "select * from KUNDEN where NR = :NR", "select * from KUNDEN where NR = ?", {"NR"}},
    {"RepeatedName", "select * from T where A = :X or B = :x", "select * from T where A = ? or B = ?", {"X", "x"}},
    {"DollarNames", "NR > :P$O$NR and NAME = :P$$$0 and :L$O$NAME <= NAME",
     "NR > ? and NAME = ? and ? <= NAME", {"P$O$NR", "P$$$0", "L$O$NAME"}},
    {"ColonInDoubleQuotedLiteral", "select \"12:30 :NR\" from T where A = :A", "select \"12:30 :NR\" from T where A = ?", {"A"}},
    {"ColonInSingleQuotedLiteral", "select 'a:b' || :B from T", "select 'a:b' || ? from T", {"B"}},
    {"DoubledQuotesStayInside", "select 'it''s :no' , \"say \"\":no\"\"\" , :YES from T",
     "select 'it''s :no' , \"say \"\":no\"\"\" , ? from T", {"YES"}},
    {"LineComment", "select 1 -- :NO here\nfrom T where A = :A", "select 1 -- :NO here\nfrom T where A = ?", {"A"}},
    {"BlockComment", "select /* :NO\n:NO */ :A from T", "select /* :NO\n:NO */ ? from T", {"A"}},
    {"QString", "select q'{it's :NO}', Q'(x) :NO)', :A from T", "select q'{it's :NO}', Q'(x) :NO)', ? from T", {"A"}},
    {"QStringNeedsWordStart", "select seq':A' from T", "select seq':A' from T", {}},
    {"BareQuestionMark", "insert into T values (?, :B)", "insert into T values (?, ?)", {"", "B"}},
    {"ColonWithoutName", "select a[1:2], :9 from T", "select a[1:2], :9 from T", {}},
    {"NameAtEnd", "where NR=:NR", "where NR=?", {"NR"}},
    {"UnterminatedLiteral", "select 'open :NO", "select 'open :NO", {}},
    {"UnterminatedComment", "select :A /* :NO", "select ? /* :NO", {"A"}},
    {"ProcedureCall", "Select * from ZAM_LOCK20 (:Datei,:Referenz,:Bediener,:Rechner,:Datum,\"1\") ",
     "Select * from ZAM_LOCK20 (?,?,?,?,?,\"1\") ", {"Datei", "Referenz", "Bediener", "Rechner", "Datum"}},
};

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParamScannerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
