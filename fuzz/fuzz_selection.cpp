// Random selection trees through the four translations. The plain texts
// never fail; a search condition or sort list is either refused (only when
// the tree holds a field or operator that is no SQL) or is one well-formed
// condition that the embedded engine prepares against the demo schema.
//
// Input: drives the shape of the tree and picks fields, operators and
// connectives from the demo article table's vocabulary or takes raw text.
#include "DemoDatabase.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "selection/SelText.h"
#include "selection/SelTranslate.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

namespace {

// Columns of ARTIKEL with the type words an author would give them.
const char* const kFieldLines[] = {
    "Artikel.Nr Integer",   "Artikel.Name Char",    "Artikel.Preis Float", "Artikel.Gewicht Float",
    "Artikel.Datum Date",   "Artikel.Mwst Integer", "Artikel.Aktiv Char",  "Artikel.Bild Blob",
    "Artikel.Einheit Text", "Artikel.Bestand",      "BESCHREIBUNG c",      "artikel.aenddatum DateTime",
};
const char* const kSortFields[] = {"Artikel.Nr", "Artikel.Name", "Artikel.Preis", "DATUM", "artikel.einheit"};
const char* const kOperators[] = {
    "=",
    "<>",
    ">",
    ">=",
    "<",
    "<=",
    "!=",
    "^=",
    "~>",
    "!<",
    "like",
    "CONTAINING",
    "Starting",
    "enthält",
    "ENTHäLT",
    "enthält_nicht",
    "leer",
    "LEER",
    "nicht_leer",
    "Nicht_Leer",
    "beginnt",
    "BEGINNT",
    "beginnt_nicht",
    "BEGINNT_NICHT",
    "wie",
    "WIE",
    "nicht_wie",
    "NICHT_WIE",
};
const char* const kConnectives[] = {"", "UND ", "ODER ", "und ", "Oder "};
const char* const kFixOrderBy[] = {"Artikel.Preis Desc", "Artikel.Nr Asc", "Artikel.Name", "Artikel.Datum desc"};

constexpr int kConversionError = -413;
constexpr int kArithmeticError = -802;  // also: cannot transliterate between character sets

struct Database {
    QTemporaryDir dir;
    fb::Connection connection;
    std::unique_ptr<fb::Transaction> transaction;
};
// Destroyed at exit, which closes the connection and removes the folder.
std::unique_ptr<Database> g_db;

void fail(const char* what, const QString& detail)
{
    QString shown;
    for (QChar c : detail)
        shown += c.unicode() < 0x20 && c != u'\n' ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'))
                                                  : QString(c);
    std::fprintf(stderr, "%s: %s\n", what, shown.toUtf8().constData());
    __builtin_trap();
}

// Outside string constants: parentheses balanced and never closed before
// they open, no comment, statement end, parameter or second literal kind.
bool isOneCondition(const QString& sql)
{
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'"') {
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == u'"' && (i + 1 >= sql.size() || sql[i + 1] != u'"'))
                    break;
                if (sql[i] == u'"')
                    ++i;
            }
            if (i >= sql.size())
                return false;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0)
                return false;
        } else if (c == u'\'' || c == u';' || c == u'?' || c == u':' ||
                   ((c == u'-' || c == u'/') && i + 1 < sql.size() && (sql[i + 1] == u'-' || sql[i + 1] == u'*'))) {
            return false;
        }
    }
    return depth == 0;
}

QString rawText(FuzzedDataProvider& in, size_t maxLength)
{
    const std::string bytes = in.ConsumeRandomLengthString(maxLength);
    QStringDecoder decoder("windows-1252");
    return decoder(QByteArray::fromStdString(bytes));
}

bool isKnownField(const QString& field)
{
    static const TSelFieldTypes columns = [] {
        QStringList names;
        for (const char* line :
             {"NR", "NAME", "BESCHREIBUNG", "EINHEIT", "WARENGRUPPE", "PREIS", "EKPREIS", "BESTAND", "MWST", "GEWICHT",
              "DATUM", "AKTIV", "BILD", "AENDBED", "AENDDATUM", "CREATEBED", "CREATEDATUM"}) {
            names << QString::fromLatin1(line) + " C"
                  << "ARTIKEL." + QString::fromLatin1(line) + " C";
        }
        return TSelFieldTypes(names);
    }();
    return columns.Contains(field);
}

struct Generated {
    TSelTree tree;
    QStringList fixOrderBy;
    bool refusableCondition = false;  // raw field or operator, or a value with NUL
    bool refusableSort = false;
    bool unknownColumn = false;  // a raw name that reads as a field but is no column
};

QString field(FuzzedDataProvider& in, Generated& g, bool& raw)
{
    if (in.ConsumeIntegralInRange(0, 7) != 0)
        return QString::fromUtf8(in.PickValueInArray(kFieldLines)).section(u' ', 0, 0);
    raw = true;
    const QString text = rawText(in, 16);
    if (IsSelFieldName(text) && !isKnownField(text))
        g.unknownColumn = true;
    return text;
}

QString conditionLine(FuzzedDataProvider& in, Generated& g)
{
    QString line = QString::fromUtf8(in.PickValueInArray(kConnectives));
    line += field(in, g, g.refusableCondition) + u' ';
    if (in.ConsumeIntegralInRange(0, 9) != 0) {
        line += QString::fromUtf8(in.PickValueInArray(kOperators));
    } else {
        g.refusableCondition = true;
        line += rawText(in, 8);
    }
    const QString value = rawText(in, 24);
    if (value.contains(QChar(0)))
        g.refusableCondition = true;
    return line + u' ' + value;
}

Generated generate(FuzzedDataProvider& in)
{
    Generated g;
    const int fixed = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < fixed; ++i)
        g.fixOrderBy << QString::fromUtf8(in.PickValueInArray(kFixOrderBy));
    g.tree = TSelTree::Load(QString(), g.fixOrderBy);
    std::vector<std::vector<int>> paths = {{}};  // child indexes from "Filter" to each condition
    const int conditions = in.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < conditions; ++i) {
        const std::vector<int> parentPath = paths[in.ConsumeIntegralInRange<size_t>(0, paths.size() - 1)];
        TSelNode* parent = &g.tree.Roots[0];
        for (int step : parentPath)
            parent = &parent->Children[step];
        parent->Add(conditionLine(in, g));
        std::vector<int> path = parentPath;
        path.push_back(int(parent->Children.size()) - 1);
        paths.push_back(path);
    }
    TSelNode& sort = g.tree.Roots[1];
    const int sorts = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < sorts; ++i) {
        if (in.ConsumeIntegralInRange(0, 7) != 0) {
            sort.Add(QString::fromUtf8(in.PickValueInArray(kSortFields)) +
                     (in.ConsumeBool() ? QStringLiteral(" steigend") : QStringLiteral(" fallend")));
        } else {
            g.refusableSort = true;
            const QString text = rawText(in, 24);
            // The field as the translation reads it: the line without its
            // direction words and outer blanks.
            QString field = text;
            for (const QString word : {QStringLiteral("steigend"), QStringLiteral("fallend")}) {
                const qsizetype at = field.indexOf(word);
                if (at >= 0)
                    field.remove(at, word.size());
                field = TrimSpaces(field);
            }
            if (IsSelFieldName(field) && !isKnownField(field))
                g.unknownColumn = true;
            sort.Add(text);
        }
    }
    return g;
}

void prepare(const QString& sql)
{
    try {
        fb::Statement statement(g_db->connection, *g_db->transaction);
        statement.prepare(sql);
    } catch (const fb::Error& e) {
        // A value the column's type cannot take (a non-ASCII pattern for an
        // upper-cased number, say) is the author's type error, not a
        // malformed condition.
        if (e.sqlCode() == kConversionError || e.sqlCode() == kArithmeticError)
            return;
        fail("not prepared", sql + "\n" + QString::number(e.sqlCode()) + ": " + e.message());
    }
}

}  // namespace

// The client library keeps its character-set converters and the login's big
// numbers until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfbclient.so\nleak:libtommath.so\nleak:__gconv_lookup_cache\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_db = std::make_unique<Database>();
    g_db->connection.setDatabaseName(g_db->dir.filePath(QStringLiteral("demo.fdb")));
    g_db->connection.setPassword(QStringLiteral("fuzz"));
    demo::createCompanyDatabase(g_db->connection, demo::DemoSize::none());
    g_db->transaction = std::make_unique<fb::Transaction>(g_db->connection, QStringList{"read", "read_committed"});
    g_db->transaction->start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const Generated g = generate(in);
    QStringList fieldsLines;
    for (const char* line : kFieldLines)
        fieldsLines << QString::fromUtf8(line);
    const TSelFieldTypes types(fieldsLines);

    TextWhere(g.tree, types);
    TextOrderBy(g.tree);

    QString where;
    try {
        where = SQLWhere(g.tree, types);
    } catch (const ESelektionError& e) {
        if (!g.refusableCondition)
            fail("refused a vocabulary tree", e.Message() + "\n" + g.tree.ToText());
    }
    if (!where.isEmpty()) {
        if (!isOneCondition(where))
            fail("not one condition", where);
        if (!g.unknownColumn)
            prepare("select count(*) from ARTIKEL where " + where);
    }

    QString orderBy;
    try {
        orderBy = SQLOrderBy(g.tree);
    } catch (const ESelektionError& e) {
        if (!g.refusableSort)
            fail("refused a vocabulary sort", e.Message());
    }
    if (!orderBy.isEmpty()) {
        if (!isOneCondition(orderBy))
            fail("not one sort list", orderBy);
        if (!g.unknownColumn)
            prepare("select NR from ARTIKEL order by " + orderBy);
    }
    return 0;
}
