/*
 * Runs one statement inside its own transaction and turns the first row of a query into a list of
 * values. The row is copied out before the statement closes, and the statement closes before the
 * commit. An exception on the way leads to a rollback and then reaches the caller.
 */
#include "app/ProbeQuery.h"

#include "data/sBasis.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace {

bool isSelect(const QString& sql)
{
    // Only a space ends the first word, so a query is recognised when "Select" is followed by one.
    return sql.trimmed().section(u' ', 0, 0).compare(QLatin1String("Select"), Qt::CaseInsensitive) == 0;
}

QVariantList rowOf(const fb::Statement& statement)
{
    QStringList names;
    // Element 0 is held free for the names, so column i lands at i + 1.
    QVariantList row{QString()};
    for (int i = 0; i < statement.columnCount(); ++i) {
        const fb::ColumnInfo& column = statement.column(i);
        names << (column.alias.isEmpty() ? column.name : column.alias);
        QVariant value = statement.value(i);
        if (value.typeId() == QMetaType::QByteArray)
            value = statement.connection().codec().decode(value.toByteArray());
        row << value;
    }
    row[0] = names.join(u';');
    return row;
}

}  // namespace

QVariant ExecProbeQueryRow(fb::Connection& connection, const QString& sql, const QString& paramNames,
                           const QVariant& paramValues)
{
    QStringList names;
    SplitQuoted(paramNames.toUpper(), u';', names, false);
    fb::Transaction transaction(connection, {QStringLiteral("write"), QStringLiteral("read_committed"),
                                             QStringLiteral("rec_version"), QStringLiteral("nowait")});
    transaction.start();
    try {
        QVariant result = QString();
        fb::Statement statement(connection, transaction, sql);
        for (const QString& name : statement.paramNames()) {
            // Both sides are upper case here; with names A and B, parameter "b" is found at 1 and
            // takes element 1.
            const qsizetype b = names.indexOf(name.toUpper());
            if (b >= 0)
                statement.setParam(name, ArrayItem(paramValues, int(b)));
        }
        if (isSelect(sql)) {
            if (statement.executeSingle())
                result = rowOf(statement);
        } else {
            statement.execute();
        }
        statement.close();
        transaction.commit();
        return result;
    } catch (...) {
        // The statement is already destroyed here, as it is local to the try block.
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
}
