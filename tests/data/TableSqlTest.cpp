/*
 * Runs the SQL text helpers on literal statements and compares whole strings, so blanks, letter
 * case and line breaks count as well; no database is involved. A table of statements feeds one
 * parameterized test, which reads the order by text, replaces it and adds two conditions, each
 * time starting from the same statement. The second test covers the name check, the exception
 * thrown for a refused name and the quoting of literals.
 */
#include "data/sTableNames.h"
#include "data/sTableSql.h"
#include "platform/dataset/Types.h"

#include <gtest/gtest.h>

using namespace tsql;

namespace {

struct ClauseCase {
    const char* name;
    const char* sql;
    const char* orderBy;    // OrderByClause
    const char* reordered;  // ReplaceOrderBy(sql, "NR desc")
    const char* narrowed;   // AddConditions(sql, {"A = 1", "B = 2"})
};

// gtest finds this through the namespace of ClauseCase and so prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ClauseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Clauses : public ::testing::TestWithParam<ClauseCase> {};

TEST_P(Clauses, AreFoundOnlyAtTheStatementsOwnLevel)
{
    const ClauseCase& c = GetParam();
    EXPECT_EQ(OrderByClause(c.sql).toStdString(), c.orderBy);
    EXPECT_EQ(ReplaceOrderBy(c.sql, "NR desc").toStdString(), c.reordered);
    EXPECT_EQ(AddConditions(c.sql, {"A = 1", "B = 2"}).toStdString(), c.narrowed);
}

// A where clause already present is put in parentheses first: "X = 1 or Y = 2" followed by a bare
// "and (A = 1)" would let rows with X = 1 through whatever A is. In LineCommentsAtTheEnds the
// closing parenthesis comes after the line break, as "-- eins" would otherwise swallow it. New
// conditions go before group by and order by, and "rows 5 with lock" outlives a new order.
INSTANTIATE_TEST_SUITE_P(
    Statements, Clauses,
    ::testing::Values(
        ClauseCase{"Plain", "Select * from T", "", "Select * from T order by NR desc",
                   "Select * from T where (A = 1) and (B = 2)"},
        ClauseCase{"OrderBy", "Select * from T order by NAME,NR", "NAME,NR", "Select * from T order by NR desc",
                   "Select * from T where (A = 1) and (B = 2) order by NAME,NR"},
        ClauseCase{"OwnWhereWithOr", "select * from T where X = 1 or Y = 2 order by NR", "NR",
                   "select * from T where X = 1 or Y = 2 order by NR desc",
                   "select * from T where (X = 1 or Y = 2) and (A = 1) and (B = 2) order by NR"},
        ClauseCase{"KeywordsInLiterals", "select * from T where N = \"x order by y where\" or M = 'group by'", "",
                   "select * from T where N = \"x order by y where\" or M = 'group by' order by NR desc",
                   "select * from T where (N = \"x order by y where\" or M = 'group by') and (A = 1) and (B = 2)"},
        ClauseCase{"SubqueriesAndComments",
                   "select (select max(X) from U where U.K = T.K order by 1) M /* where */ from T -- order by\n"
                   "group by M having count(*) > 1",
                   "",
                   "select (select max(X) from U where U.K = T.K order by 1) M /* where */ from T -- order by\n"
                   "group by M having count(*) > 1 order by NR desc",
                   "select (select max(X) from U where U.K = T.K order by 1) M /* where */ from T -- order by\n"
                   "where (A = 1) and (B = 2) group by M having count(*) > 1"},
        ClauseCase{"LineCommentsAtTheEnds", "select * from T where X = 1 -- eins\norder by NR -- zwei", "NR -- zwei",
                   "select * from T where X = 1 -- eins\norder by NR desc",
                   "select * from T where (X = 1 -- eins\n) and (A = 1) and (B = 2) order by NR -- zwei"},
        ClauseCase{"RowsAndLock", "select * from T order by NR rows 5 with lock", "NR",
                   "select * from T order by NR desc rows 5 with lock",
                   "select * from T where (A = 1) and (B = 2) order by NR rows 5 with lock"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableSql, NamesAndLiterals)
{
    for (const char* good : {"NAME", "K.NAME", "RDB$DB_KEY", "_X1"})
        EXPECT_TRUE(Name::IsValid(good, NameKind::Column)) << good;
    // One qualifier is accepted, as in K.NAME above, but A.B.C with two is refused, and so is a
    // name already in quotes.
    for (const char* bad : {"", "1A", "NAME)", "A B", "NAME;", "\"NAME\"", "A.B.C", "NAME--", "1=1 --"})
        EXPECT_FALSE(Name::IsValid(bad, NameKind::Column)) << bad;
    EXPECT_FALSE(Name::IsValid("K.NAME", NameKind::Table));  // a table takes no qualifier
    try {
        Name("ARTIKEL set NAME = 'x' --", NameKind::Table);
        ADD_FAILURE() << "a table name with blanks was taken";
    } catch (const ds::Error& error) {
        EXPECT_STREQ(error.what(), "Ungültiger Tabellenname: ARTIKEL set NAME = 'x' --");
    }
    // The inner quote is doubled and the whole is wrapped in quotes, so 6 characters become 9.
    EXPECT_EQ(QuotedLiteral("O\"Neil"), "\"O\"\"Neil\"");
    EXPECT_EQ(QuotedLiteral(""), "\"\"");
}

}  // namespace
