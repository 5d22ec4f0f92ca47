// TsCustomTable: building the statements: the read statement and its field
// definitions, the primary order from the index catalogue, the named
// conditions (order, paging, record kinds, match code) and the modification
// statements.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "data/sTableKeyCondition.h"
#include "data/sTableNames.h"
#include "data/sTableSql.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/SqlType.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QRegularExpression>

using ds::FieldType;

namespace {

// The field type of a result column; Unknown for columns that get no field.
FieldType ColumnFieldType(const fb::ColumnInfo& column, int& size, int& decimals)
{
    // Both outputs start at 0 because most branches leave one or both alone: size is set only for
    // text and blobs, decimals only for scaled numbers that become BCD.
    size = 0;
    decimals = 0;
    const int scale = column.scale;
    switch (column.sqlType) {
    case fb::SqlText:
    case fb::SqlVarying:
        size = column.length;
        return FieldType::String;
    case fb::SqlShort:
        if (scale < 0) {
            decimals = -scale;
            return FieldType::BCD;
        }
        return FieldType::SmallInt;
    case fb::SqlLong:
    case fb::SqlInt64:
        // Firebird gives the scale as a negative power of ten. Scale -2 becomes BCD with 2
        // decimals, while scale -6 falls through to Float and leaves decimals at 0.
        if (scale >= -4 && scale < 0) {
            decimals = -scale;
            return FieldType::BCD;
        }
        if (scale < -4)
            return FieldType::Float;
        return column.sqlType == fb::SqlLong ? FieldType::Integer : FieldType::LargeInt;
    case fb::SqlDouble:
    case fb::SqlFloat:
        return FieldType::Float;
    case fb::SqlTimestamp:
        return FieldType::DateTime;
    case fb::SqlTime:
        return FieldType::Time;
    case fb::SqlDate:
        return FieldType::Date;
    case fb::SqlBlob:
        // Subtype 1 is Firebird's text blob; any other subtype is treated as binary.
        if (column.subType == 1)
            return FieldType::Memo;
        size = 8;
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

// BuildConditions removes exactly these names before it builds again. A condition added there must
// be listed here too, or its old text would survive when the new build does not set it.
const QStringList kOwnConditions = {QStringLiteral("NEXTRECORD"), QStringLiteral("PRIORRECORD"),
                                    QStringLiteral("LOCATERECORD"), QStringLiteral("SATZARTEN"),
                                    QStringLiteral("MATCHCODE")};

}  // namespace

// ---- the read statement ---------------------------------------------------------------

QString TsCustomTable::BuiltStatementText() const
{
    // A statement given as text wins over the table name; text of blanks only counts as none.
    QString sql = m_sql.join(QLatin1Char('\n'));
    if (!sql.trimmed().isEmpty())
        return sql;
    if (m_tablename.isEmpty())
        throw ds::Error(QStringLiteral("Kein SQL-Statement vorhanden"));
    return tsql::SelectAll(tsql::Name(m_tablename, tsql::NameKind::Table),
                           tsql::OrderItems(m_keyFields, tsql::NameKind::KeyField));
}

// Settles the base text, prepares it to learn its columns and derives the fields from them. The
// named conditions are not part of this text; ReadStatementText adds them later.
void TsCustomTable::PrepareStatement()
{
    EnsureConnection();
    QString text = BuiltStatementText();
    // The catalogue is asked only when the text has no order of its own. FindPrimaryIndex also
    // sets m_keyFields as a side effect, so the key can change here along with the order.
    if (tsql::OrderByClause(text).isEmpty() && !m_tablename.isEmpty()) {
        QString columns = FindPrimaryIndex(m_tablename);
        if (!columns.isEmpty())
            text = tsql::ReplaceOrderBy(text, columns);
    }
    // The field definitions and the three lists are filled together in DefineFields and refer to
    // each other by index, so they are emptied together.
    FieldDefs().Clear();
    m_columnField.clear();
    m_columnTrim.clear();
    m_fieldNullable.clear();
    // Kept free of order fields and conditions, so that each ReadStatementText starts from the
    // same text and nothing piles up.
    m_baseSQL = text;

    if (ReadTransaction->isActive())
        ReadTransaction->rollback();
    Direction = -1;
    // An unchanged statement that is still prepared is reused: DefineFields only needs its column
    // descriptions.
    if (!ReadQuery->isPrepared() || ReadQuery->sql() != text) {
        ReadTransaction->start();
        try {
            ReadQuery->prepare(text);
        } catch (...) {
            // The transaction was started just for the prepare, so it must end on failure too, or
            // it would stay open after the throw.
            ReadTransaction->commit();
            throw;
        }
        ReadTransaction->commit();
    }
    DefineFields();
}

void TsCustomTable::DefineFields()
{
    for (int c = 0; c < ReadQuery->columnCount(); ++c) {
        const fb::ColumnInfo& column = ReadQuery->column(c);
        int size = 0, decimals = 0;
        FieldType type = ColumnFieldType(column, size, decimals);
        // m_columnTrim and m_columnField get one entry per result column, even for a column
        // without a field, whereas m_fieldNullable gets one per field. Columns A, X (unknown type)
        // and B give m_columnField 0, -1, 1 and two entries in m_fieldNullable.
        m_columnTrim << (column.sqlType == fb::SqlText);
        if (type == FieldType::Unknown) {
            m_columnField << -1;
            continue;
        }
        QString name = column.alias.isEmpty() ? column.name : column.alias;
        // Two columns of one name (a join) keep both: the second one as NAME_1.
        QString unique = name;
        // The search goes on until a name is free, so a third column ID becomes ID_2.
        for (int n = 1; FieldDefs().Find(unique); ++n)
            unique = name + QLatin1Char('_') + QString::number(n);
        // The count before Add is the index the new field will get, so this line must stay ahead
        // of Add.
        m_columnField << FieldDefs().Count();
        m_fieldNullable << column.nullable;
        FieldDefs().Add(unique, type, size, decimals);
    }
}

// Reverse flips the direction of every order field: "A desc, B" is read as "A, B desc". Without
// order fields the order of the base text stays and reverse has no effect.
QString TsCustomTable::ReadStatementText(bool reverse) const
{
    QString sql = m_baseSQL;
    if (!m_orderFields.isEmpty()) {
        QStringList columns;
        for (const OrderField& field : m_orderFields)
            columns << field.name + (field.descending != reverse ? QStringLiteral(" desc") : QString());
        sql = tsql::ReplaceOrderBy(sql, columns.join(QStringLiteral(", ")));
    }
    return tsql::AddConditions(sql, ActiveConditions());
}

// ---- the primary order ------------------------------------------------------------------

QString TsCustomTable::FindPrimaryIndex(const QString& tablename)
{
    // Works on the shared WorkQuery and WriteTransaction and leaves the query closed and the
    // transaction committed. A transaction that was already active is committed as well, so this
    // must not be called in the middle of an unfinished write.
    EnsureConnection();
    if (WorkQuery->isOpen())
        WorkQuery->close();
    if (!WriteTransaction->isActive())
        WriteTransaction->start();
    IndexList.clear();
    QString result;
    try {
        // The table name is a parameter: no name can change what the catalogue query asks.
        WorkQuery->prepare(QStringLiteral(
            "select a.RDB$Index_Name Indexname, a.RDB$Unique_Flag Flag,  b.RDB$Field_Name Fieldname, "
            "b.RDB$Field_Position, a.RDB$Index_Type Typ1 from RDB$Indices a  left join RDB$Index_Segments b on "
            "(a.RDB$Index_Name = b.RDB$Index_Name) where RDB$Relation_Name = :TABLENAME  order by "
            "a.RDB$Unique_Flag, a.RDB$Index_Name,  b.RDB$Field_Position "));
        // Firebird stores unquoted names in upper case in its catalogue, hence the conversion.
        WorkQuery->param(QStringLiteral("TABLENAME")).setString(tablename.toUpper());
        RunStatement(*WorkQuery);
        while (WorkQuery->fetch()) {
            // The key reads "flag,type,name". The query sorts by flag, index name and position, so
            // the segments of one index arrive next to each other and in order; comparing with the
            // last entry is enough to collect them as "A,B".
            QString key = QStringLiteral("%1,%2,%3")
                              .arg(WorkQuery->asInt(QStringLiteral("FLAG")))
                              .arg(WorkQuery->asInt(QStringLiteral("TYP1")))
                              .arg(WorkQuery->asString(QStringLiteral("INDEXNAME")).trimmed());
            QString column = WorkQuery->asString(QStringLiteral("FIELDNAME")).trimmed();
            if (!IndexList.isEmpty() && IndexList.last().first == key)
                IndexList.last().second += QLatin1Char(',') + column;
            else
                IndexList.append({key, column});
        }
        // The first entry with unique flag 1 and type 0 is taken, which is the lowest index name
        // among those that fit. If none fits, the result is empty and m_keyFields keeps its former
        // value.
        for (const auto& [key, columns] : IndexList) {
            if (key.section(QLatin1Char(','), 0, 0) == QLatin1String("1") &&
                key.section(QLatin1Char(','), 1, 1) == QLatin1String("0")) {
                // The same columns are needed in two forms: "A;B" as the key field list and "A,B"
                // for the order by clause.
                m_keyFields = QString(columns).replace(QLatin1Char(','), QLatin1Char(';'));
                result = columns;
                break;
            }
        }
    } catch (...) {
        WorkQuery->close();
        if (WriteTransaction->isActive())
            WriteTransaction->commit();
        throw;
    }
    WorkQuery->close();
    if (WriteTransaction->isActive())
        WriteTransaction->commit();
    return result;
}

// ---- named conditions --------------------------------------------------------------------

void TsCustomTable::BuildConditions(const QString& orderText)
{
    m_orderText = orderText;
    // A unidirectional table gets an empty order here, so no order fields and no paging conditions
    // come about. Semicolons and commas both separate items.
    QString text = m_uniDirectional ? QString() : QString(orderText).replace(QLatin1Char(';'), QLatin1Char(','));
    // The filter is the owner's and survives; the table's own conditions are made anew.
    for (const QString& name : kOwnConditions)
        RemoveCondition(name);

    m_orderFields.clear();
    m_keyColumns->clear();
    QStringList items;
    SplitQuoted(text, QLatin1Char(','), items, false);
    for (const QString& item : items) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QStringList words = item.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        // One unknown column discards the whole order, not just that item: paging by part of an
        // order would not match the order asked for.
        if (!FindField(words[0]) && !FieldDefs().Find(words[0])) {
            m_orderFields.clear();
            break;
        }
        // Only the words after the column name are searched for the direction, so "DESCR asc" is
        // ascending although the name contains DESC.
        m_orderFields.append(OrderField{words[0], words.mid(1).join(QLatin1Char(' ')).toUpper().contains("DESC")});
    }
    // Compares the key with m_orderFields, so it has to run after the order has been parsed.
    BuildRowIdentity();

    if (!m_orderFields.isEmpty()) {
        // A reference to the member's own list: the appends below fill m_keyColumns itself.
        QList<tsql::KeyColumn>& keys = *m_keyColumns;
        for (const OrderField& field : m_orderFields) {
            // A field without a definition gives index -1, and value() then returns true: a column
            // of unknown nullability is treated as nullable.
            const int index = FieldDefs().IndexOf(field.name);
            keys.append({tsql::Name(field.name, tsql::NameKind::OrderField), field.descending,
                         m_fieldNullable.value(index, true)});
        }
        const QString prefix = QStringLiteral("P$O$");
        // The next and prior conditions share their parameter prefix and differ in the reverse
        // flag, which matches the flipped order of ReadStatementText. Locating uses a prefix of
        // its own and AtOrAfter, so that a row equal to the sought key is included.
        SetCondition(QStringLiteral("NEXTRECORD"), tsql::KeyCondition(keys, {}, false, tsql::KeyBound::After, prefix),
                     false);
        SetCondition(QStringLiteral("PRIORRECORD"), tsql::KeyCondition(keys, {}, true, tsql::KeyBound::After, prefix),
                     false);
        SetCondition(QStringLiteral("LOCATERECORD"),
                     tsql::KeyCondition(keys, {}, false, tsql::KeyBound::AtOrAfter, QStringLiteral("L$O$")), false);
    }

    QStringList kinds;
    for (const ds::Param& param : m_satzarten) {
        if (param.paramType == ds::ParamType::Result)
            continue;
        // The parameter carries the name of its column, as in "ART = :ART", so the value itself
        // does not enter the statement text.
        const tsql::Name kind(param.name, tsql::NameKind::RecordKind);
        kinds << kind.text() + QStringLiteral(" = :") + kind.text();
    }
    if (!kinds.isEmpty())
        SetCondition(QStringLiteral("SATZARTEN"), kinds.join(QStringLiteral(" and ")), true);

    // The empty arguments make BuildMatchcode fall back on the two members tested here.
    if (!m_matchcodeValue.isEmpty() && !m_matchcodeKeyfields.isEmpty())
        SetCondition(QStringLiteral("MATCHCODE"), BuildMatchcode(QString(), QString()), true);
}

void TsCustomTable::BuildRowIdentity()
{
    // A row is told apart by its key columns when the table names them as
    // fields, else by all its values but blobs. When the order holds the
    // whole key, no two rows share an order key.
    m_identityColumns.clear();
    m_uniqueOrder = false;
    QStringList keys;
    try {
        for (const tsql::OrderItem& item : tsql::OrderItems(m_keyFields, tsql::NameKind::KeyField)) {
            const int index = FieldDefs().IndexOf(item.column.text());
            // A single key column without a field voids the columns collected so far, since part
            // of a key could match several rows. The fallback below then takes over.
            if (index < 0) {
                keys.clear();
                m_identityColumns.clear();
                break;
            }
            keys << item.column.text();
            m_identityColumns << index;
        }
    } catch (const ds::Error&) {
        keys.clear();
        m_identityColumns.clear();
    }
    // Without a usable key the method ends here and m_uniqueOrder stays false, whatever the order
    // is.
    if (m_identityColumns.isEmpty()) {
        for (int i = 0; i < FieldDefs().Count(); ++i)
            if (!ds::IsBlobType(FieldDefs().At(i).type))
                m_identityColumns << i;
        return;
    }
    // True only if there is an order and it contains every key column, in any position. For the
    // key A;B, the order "B, C, A" is unique and the order "A" is not.
    m_uniqueOrder = !m_orderFields.isEmpty();
    for (const QString& key : keys) {
        bool ordered = false;
        for (const OrderField& field : m_orderFields)
            ordered = ordered || field.name.compare(key, Qt::CaseInsensitive) == 0;
        m_uniqueOrder = m_uniqueOrder && ordered;
    }
}

// ---- the match code ------------------------------------------------------------------------

QString TsCustomTable::BuildMatchcode(const QString& fieldsArg, const QString& valueArg, QChar fieldSeparator,
                                      QChar altSeparator) const
{
    const QString fields = fieldsArg.isEmpty() ? m_matchcodeKeyfields : fieldsArg;
    const QString value = valueArg.isEmpty() ? m_matchcodeValue : valueArg;
    // Character 190 means that no separator was passed, and the table's own setting is used.
    if (fieldSeparator == QChar(190))
        fieldSeparator = FieldSeparator;
    if (altSeparator == QChar(190))
        altSeparator = AltSeparator;
    if (fields.isEmpty() || value.isEmpty())
        return QString();

    QStringList parts, specs;
    SplitQuoted(value, fieldSeparator, parts, false);
    SplitQuoted(fields, QLatin1Char(';'), specs, false);
    // With more parts than fields, the last part is joined to the one before it: for two fields,
    // the parts a, b and c become a and "b|c". If the alternative separator is "|", b and c are
    // then alternatives for the second field.
    if (parts.size() > specs.size() && parts.size() >= 2) {
        parts[parts.size() - 2] += QLatin1Char('|') + parts.last();
        parts.removeLast();
    }

    QString result;
    for (int i = 0; i < specs.size(); ++i) {
        // A field entry has the form "SUU_NAME=default": three option characters, an underscore,
        // the column and an optional default. With the value "mey" this example yields (Upper
        // (NAME) Starting with 'MEY').
        QString column = specs[i];
        QString defaultText;
        int equals = column.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            defaultText = column.mid(equals + 1);
            column = column.left(equals);
        }
        QString option = QStringLiteral("   ");
        // An underscore in fourth place always marks an option prefix. A column whose own name has
        // one there, such as ART_NR, must be given with a prefix, or "ART" would be taken as its
        // options.
        if (column.size() >= 4 && column[3] == QLatin1Char('_')) {
            option = column.left(3).toUpper();
            column = column.mid(4);
        }
        column = column.trimmed();
        // Parts belong to fields by position. A missing or blank part takes the field's default,
        // and a field with neither adds no test.
        QString searched = i < parts.size() ? parts[i].trimmed() : QString();
        if (searched.isEmpty())
            searched = defaultText;
        if (searched.isEmpty())
            continue;
        column = tsql::Name(column, tsql::NameKind::MatchcodeField).text();

        QChar how = option[0];
        // A percent sign at either end forces "like" over the chosen option. This is decided
        // before the alternatives are split, so "A|B%" tests both with "like".
        if (searched.startsWith(QLatin1Char('%')) || searched.endsWith(QLatin1Char('%')))
            how = QLatin1Char('L');
        // Firebird's Containing ignores case by itself, so neither side is converted for it.
        if (how != QLatin1Char('C')) {
            if (option[2] == QLatin1Char('U'))
                column = QStringLiteral("Upper (") + column + QStringLiteral(")");
            else if (option[2] == QLatin1Char('L'))
                column = QStringLiteral("Lower (") + column + QStringLiteral(")");
            if (option[1] == QLatin1Char('U'))
                searched = searched.toUpper();
            else if (option[2] == QLatin1Char('L'))
                searched = searched.toLower();
        }
        // Any other option letter, including the blank used when there is no prefix, means
        // equality.
        QString op = how == QLatin1Char('L')   ? QStringLiteral(" like ")
                     : how == QLatin1Char('S') ? QStringLiteral(" Starting with ")
                     : how == QLatin1Char('C') ? QStringLiteral(" Containing ")
                                               : QStringLiteral(" = ");

        QStringList alternatives = searched.split(altSeparator);
        QString test;
        if (alternatives.size() == 1) {
            test = column + op + tsql::QuotedLiteral(alternatives[0]);
        } else {
            // Two alternatives give "(A = 'x') or (A = 'y')". The parentheses added around the
            // whole test below keep this "or" from mixing with the "and" between fields.
            for (int a = 0; a < alternatives.size(); ++a)
                test += (a == 0 ? QStringLiteral("(") : QStringLiteral(" or (")) + column + op +
                        tsql::QuotedLiteral(alternatives[a]) + QStringLiteral(")");
        }
        result += (result.isEmpty() ? QStringLiteral("(") : QStringLiteral(" and (")) + test + QStringLiteral(")");
    }
    return result;
}

// ---- modification statements ---------------------------------------------------------------

QList<tsql::Name> TsCustomTable::WritableColumns() const
{
    // A computed column of the statement has no plain name and cannot be written.
    QList<tsql::Name> columns;
    // Blob columns are included, because they can be written; the where clause built from this
    // list must leave them out itself.
    for (int i = 0; i < FieldDefs().Count(); ++i)
        if (tsql::Name::IsValid(FieldDefs().At(i).name, tsql::NameKind::Column))
            columns.append(tsql::Name(FieldDefs().At(i).name, tsql::NameKind::Column));
    return columns;
}

// Turns a ds::Error into four empty texts instead of passing it on, so the table remains readable;
// DoBeforeInsert and DoBeforeDelete refuse when their statement is empty. Other exceptions still
// pass through.
void TsCustomTable::TryBuildModifyStatements()
{
    try {
        BuildModifyStatements();
    } catch (const ds::Error&) {
        KeyWhere.clear();
        InsertSQL.clear();
        UpdateSQL.clear();
        DeleteSQL.clear();
    }
}

void TsCustomTable::BuildModifyStatements()
{
    // Cleared first, so that neither the return without a table name nor an exception further down
    // leaves statements of an earlier build behind.
    KeyWhere.clear();
    InsertSQL.clear();
    UpdateSQL.clear();
    DeleteSQL.clear();
    if (m_tablename.isEmpty())
        return;
    const tsql::Name table(m_tablename, tsql::NameKind::Table);

    const QList<tsql::Name> keys = tsql::Names(m_keyFields, tsql::NameKind::KeyField);
    QStringList keyColumns;
    QString where;
    // A row read with its database key is addressed by that alone. SetWriteParams fills :DB_KEY,
    // in edit state from the value the row was read with.
    if (FindField(QStringLiteral("DB_KEY"))) {
        where = QStringLiteral("RDB$DB_KEY = :DB_KEY");
    } else {
        QStringList terms;
        for (const tsql::Name& key : keys) {
            keyColumns << key.text();
            // The prefix makes SetWriteParams pass the value from before the change, so a row is
            // still found when its key has been edited.
            terms << tsql::KeyTerm(key, QStringLiteral("P$W$"));
        }
        // Without key fields every writable column except blobs has to match. Such a condition can
        // meet several rows, which is why CheckUnique counts them before a post.
        if (terms.isEmpty())
            for (const tsql::Name& column : WritableColumns())
                if (!ds::IsBlobType(FieldDefs().Find(column.text())->type))
                    terms << tsql::KeyTerm(column, QStringLiteral("P$W$"));
        where = terms.join(QStringLiteral(" and "));
    }
    // Record kinds narrow the condition further, unless they are already tested as key columns.
    // The empty prefix leaves the parameter under the kind's own name, and SetWriteParams then
    // takes its value from m_satzarten.
    for (const ds::Param& param : m_satzarten)
        if (FieldDefs().Find(param.name) && !keyColumns.contains(param.name, Qt::CaseInsensitive))
            where += QStringLiteral(" and ") + tsql::KeyTerm(tsql::Name(param.name, tsql::NameKind::RecordKind), {});

    // DB_KEY is a value the server assigns, so it is kept out of the column lists of insert and
    // update.
    QList<tsql::Name> columns;
    for (const tsql::Name& column : WritableColumns())
        if (column.text().compare(QLatin1String("DB_KEY"), Qt::CaseInsensitive) != 0)
            columns.append(column);
    // WriteRow looks for this exact text in the statement to decide whether an update that met no
    // row is an error, so it has to go into UpdateSQL unchanged.
    KeyWhere = where;
    InsertSQL = tsql::InsertInto(table, columns, QStringLiteral(","));
    UpdateSQL = tsql::UpdateSet(table, columns, QStringLiteral(","), KeyWhere);
    DeleteSQL = tsql::DeleteFrom(table, KeyWhere);
}
