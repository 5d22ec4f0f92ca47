#pragma once
// TsTable: the system's dataset over one Firebird table or one SELECT
// statement.
//
// The table builds its statement from Tablename and KeyFields (or takes SQL),
// finds the table's primary order in the index catalogue when the statement
// has none, and narrows the statement by named conditions: the record kinds
// (Satzarten), the match code, the filter and the conditions that page
// through the rows in key order. Rows land in the memory table underneath;
// it keeps only a window of them and reads further rows as the cursor moves.
//
// Statements: the read statement (ReadQuery, read-only read-committed
// transaction) reads the rows; the work statement (WorkQuery, read-committed
// write transaction) runs everything else. Both use the table's Database or,
// without one, the environment's DefaultDatabase; the connection must outlive
// the table.
//
// Safety: values never become SQL text on their own. Record-kind values,
// user parameters and paging keys are bound as parameters; match-code texts
// become double-quoted literals with embedded quotes doubled; the table name
// of the catalogue query is a parameter. Table and column names taken from
// the properties must be plain identifiers, or the statement is refused.
//
// Errors: ds::Error with the program's messages ("Database nicht
// angeschlossen", "Kein SQL-Statement vorhanden"); database errors pass as
// fb::Error after the transactions were finished. UI thread only.
//
// Record editing, row locking and lookups extend this class in files of
// their own (the overrides of InternalPost, InternalDelete, DoBeforeEdit,
// DoBeforeInsert, DoBeforeDelete, DoAfterPost, DoAfterCancel, DoAfterInsert
// and Lookup, with the state kept below for them).
//
// Writing (WriteOption): every post and delete is written with the modification
// statements (only the changed columns with OnlyModified) in a transaction of
// its own, committed at once; audit columns AENDBED/AENDDATUM (and on insert
// CREATEBED/CREATEDATUM) are stamped with "BedName" and the time, record kinds
// are forced into the row, OnPostSql may rewrite or empty the statement. A row
// is stored in memory only after the database took it. Rows whose statement
// delivers "RDB$DB_KEY as DB_KEY" are written by that key (the key the row was
// read with; an insert asks for the new row's key); a write by key that meets
// no row fails. Rows without key columns must be found exactly once to be
// changed, and must not exist yet to be inserted.
//
// Locking: with Locking, an edit locks its row (record-kind values followed
// by the key values, e.g. "K4711") through ZAM_LOCK20 and the post or cancel
// releases it once; a row without such a reference is not locked.

#include "data/sTableText.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Params.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace tsql {
class Name;
struct KeyColumn;
}  // namespace tsql
namespace fb {
class Connection;
class Statement;
class Transaction;
}  // namespace fb

class TsCustomTable : public ds::MemTable {
    Q_OBJECT
public:
    enum TsOpenOption { poFirst, poLast, poLocate };
    Q_ENUM(TsOpenOption)
    // Called with the table and the statement about to be written.
    using TsPostSQL = std::function<void(ds::DataSet&, QString&)>;

    struct OrderField {
        QString name;
        bool descending = false;
    };
    // Where a read statement starts in the table's order.
    enum class ReadStart { First, After, AtOrAfter };

    explicit TsCustomTable(QObject* owner = nullptr);
    ~TsCustomTable() override;

    // ---- connection and statement
    fb::Connection* Database() const { return m_database; }
    void SetDatabase(fb::Connection* database) { m_database = database; }
    const QStringList& SQL() const { return m_sql; }
    // A different text closes an open table first and rebuilds Params.
    void SetSQL(const QStringList& lines);
    // The user parameters of SQL.
    ds::ParamList& Params() { return m_params; }
    const QString& Tablename() const { return m_tablename; }
    void SetTablename(const QString& name) { m_tablename = name; }
    const QString& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& fields) { m_keyFields = fields; }
    // Record kinds: columns that this table's rows always have these values in.
    ds::ParamList& Satzarten() { return m_satzarten; }
    void SetSatzarten(const ds::ParamList& list) { m_satzarten = list; }
    const QString& Detailfields() const { return m_detailfields; }
    void SetDetailfields(const QString& fields) { m_detailfields = fields; }
    TsOpenOption openOption() const { return m_openOption; }
    void SetOpenOption(TsOpenOption option) { m_openOption = option; }
    const QString& MatchcodeKeyfields() const { return m_matchcodeKeyfields; }
    void SetMatchcodeKeyfields(const QString& fields) { m_matchcodeKeyfields = fields; }
    const QString& MatchcodeValue() const { return m_matchcodeValue; }
    int Bufferchunks() const { return m_bufferchunks; }
    void SetBufferchunks(int chunks) { m_bufferchunks = chunks; }
    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool on) { m_uniDirectional = on; }

    // ---- writing, lookups and kept settings
    bool WriteOption() const { return m_writeOption; }
    void SetWriteOption(bool on) { m_writeOption = on; }
    bool InsertOption() const { return m_insertOption; }
    void SetInsertOption(bool on) { m_insertOption = on; }
    bool OnlyModified() const { return m_onlyModified; }
    void SetOnlyModified(bool on) { m_onlyModified = on; }
    bool Locking() const { return m_locking; }
    void SetLocking(bool on) { m_locking = on; }
    const QStringList& Defaultfields() const { return m_defaultfields; }
    void SetDefaultfields(const QStringList& lines) { m_defaultfields = lines; }
    bool ShowMessages() const { return m_showMessages; }
    void SetShowMessages(bool on) { m_showMessages = on; }
    int FetchMaxRecords() const { return m_fetchMaxRecords; }
    void SetFetchMaxRecords(int count) { m_fetchMaxRecords = count; }
    const QString& Sessionname() const { return m_sessionname; }
    void SetSessionname(const QString& name) { m_sessionname = name; }
    bool AutoRefresh() const { return m_autoRefresh; }
    void SetAutoRefresh(bool on) { m_autoRefresh = on; }
    TsPostSQL OnPostSql;
    // Called after every row taken from the database.
    Event OnCalcRecord;

    // ---- operations
    // Takes the environment's connection when the table has none and gives
    // both statements and transactions the connection.
    void EnsureConnection();
    // Builds (or takes) the statement, finds the primary order, prepares the
    // statement and makes the field definitions from its columns.
    void PrepareStatement();
    // The columns of the table's first unique ascending index (by index name)
    // joined by ","; sets KeyFields to them. Empty when there is none.
    QString FindPrimaryIndex(const QString& tablename);
    // Rebuilds the order, paging, record-kind and match-code conditions for
    // an ORDER BY text ("NAME DESC, NR").
    void BuildConditions(const QString& orderText);
    // The match-code test. Empty Fields / Value mean MatchcodeKeyfields /
    // MatchcodeValue; a separator given as QChar(190) means the stored one.
    QString BuildMatchcode(const QString& fields, const QString& value, QChar fieldSeparator = QChar(190),
                           QChar altSeparator = QChar(190)) const;
    void SetMatchcode(const QString& fields, const QString& value, QChar fieldSeparator = QLatin1Char('-'),
                      QChar altSeparator = QLatin1Char(';'));
    // Runs Query with the hourglass cursor.
    void RunStatement(fb::Statement& query);
    // Runs the SQL text once as a command with the values of Params.
    void ExecSQL();
    bool KeyFieldsExist(const QString& names) const;
    void GetFieldNames(QStringList& list) override;
    void SetFilterText(const QString& text) override;
    void SetFiltered(bool filtered) override;
    void Post() override;
    void Loaded() override;
    // Positions the table on the first row whose KeyFields are at or after
    // KeyValues in their order, searched in the database; the located
    // columns become the table's order. True when that row matches exactly.
    // A closed table is opened there (the result is then false).
    bool Locate(const QString& keyFields, const QVariant& keyValues, ds::LocateOptions options) override;
    bool HeldRowsAtStart() const override { return !m_sqlMode || !Opened || DbBof; }
    bool HeldRowsAtEnd() const override { return !m_sqlMode || !Opened || DbEof; }
    bool IsSequenced() const override { return false; }
    // Refreshes the display from the rows as they are (no new reading).
    void RefreshView();

    // ---- lookups, number counters and the one-row statement (sTableLookup.cpp)
    // Mode "psSQL": KeyFields is a statement, the result its one-row array
    // (see ExecQueryRow) or an empty text. Modes "psFind", "psfindkey",
    // "psfindedit" (any case): a Boolean, true when the table now stands on
    // the row whose KeyFields have KeyValues; "psfindedit" creates a missing
    // row with DrawNumber. Any other mode names result fields: the row is
    // read and the result is false. Throws database errors and ds::Error.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& mode) override;
    // Runs SQL on the work statement and gives its first row as a
    // QVariantList: element 0 the column names joined by ";", then the
    // values (blobs as text); an empty text when it is no SELECT or gives
    // no row. ParamNames (";"-separated, any case): parameter i takes
    // ArrayItem(ParamValues, i); other parameters are null. The write
    // transaction is committed, or rolled back on failure.
    void ExecQueryRow(const QString& sql, const QString& paramNames, const QVariant& paramValues, QVariant& result);
    // Inserts a new row whose KeyField is Value, or, when Value is empty or
    // no number, the next number of the table's counter in ZAMDEF (Value
    // then holds it). False when creating is off or the user declines;
    // ds::Error "KeyFields falsch" / "Kein Einfügen möglich", or the last
    // database error after five failed inserts.
    bool DrawNumber(const QString& keyField, QString& value);
    // The next value of a counter text: "0999" -> "1000", "A9Z" -> "B0A", "ZZ" -> "AAA", "" -> "1".
    static QString IncText(const QString& text);

    // ---- row locks and operator sessions (sTableLock.cpp)
    // Take / release a lock through the database's ZAM_LOCK20 for the
    // operator of the environment ("Bed_Prog", "ClientName", "StartDatum").
    // A refused lock, a session active elsewhere or a session that is gone
    // is told through Meldung; the last two may end the program
    // (TerminateApplication). Database errors pass after the commit.
    bool LockRecord(const QString& datei, const QString& referenz);
    bool UnlockRecord(const QString& datei, const QString& referenz);
    // The reference of the row locked for the current edit; empty when none is held.
    QString LockReference() const { return LockRef; }

    // ---- inspection
    QString BaseSQL() const { return m_baseSQL; }
    // The text of the read statement as last prepared (conditions applied).
    QString ReadSQL() const;
    const QVector<OrderField>& OrderFields() const { return m_orderFields; }
    // The text of a named condition ("NEXTRECORD", "MATCHCODE", ...); empty when absent.
    QString ConditionText(const QString& name) const;
    bool ConditionOn(const QString& name) const;
    // KeyWhere, InsertSQL, UpdateSQL and DeleteSQL as built at opening.
    QStringList ModifyStatements() const { return {KeyWhere, InsertSQL, UpdateSQL, DeleteSQL}; }
    bool SqlMode() const { return m_sqlMode; }
    void SetSqlMode(bool on) { m_sqlMode = on; }

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    void CursorToStart() override;
    void CursorToEnd() override;
    bool CursorNext() override;
    bool CursorPrior() override;
    void MasterChanged() override;
    void MasterDisabled() override {}
    bool FiltersByMaster() const override { return false; }
    // writing (sTableEdit.cpp) and row locks (sTableLock.cpp)
    void DoBeforeInsert() override;
    void DoBeforeEdit() override;
    void DoBeforeDelete() override;
    void DoAfterPost() override;
    void DoAfterCancel() override;
    void DoAfterInsert() override;
    void InternalPost() override;
    void InternalDelete() override;

private:
    struct NamedCondition {
        QString name;
        QString text;
        bool on = false;
    };

    // named conditions
    void SetCondition(const QString& name, const QString& text, bool on);
    void RemoveCondition(const QString& name);
    void SwitchCondition(const QString& name, bool on);
    QStringList ActiveConditions() const;

    void RebuildParams();

    // statement building (sTableBuild.cpp)
    QString BuiltStatementText() const;
    void DefineFields();
    QString ReadStatementText(bool reverse) const;
    // The columns that tell one row from another (IdentityColumns) and
    // whether the order alone does (UniqueOrder).
    void BuildRowIdentity();
    // KeyWhere, InsertSQL, UpdateSQL and DeleteSQL from the table's current
    // names; throws ds::Error for a name that is not a plain identifier.
    void BuildModifyStatements();
    // The same at opening: a refused name leaves the statements empty, so
    // reading works; every write builds them again and is refused with the
    // name's message.
    void TryBuildModifyStatements();
    // The fields whose names can be written into a statement.
    QList<tsql::Name> WritableColumns() const;

    // reading (sTableRead.cpp)
    void PrepareRead(const QString& text);
    void SetReadParams();
    // The read statement's current row as window values.
    QVector<QVariant> QueryRow() const;
    // Puts the row read last (ReadNextRow) into the window.
    void AddFetchedRow(bool append);
    void CloseRead();

    // paging (sTablePaging.cpp)
    using Row = QVector<QVariant>;
    struct ReadRequest {
        bool reverse = false;  // read against the table's order
        ReadStart start = ReadStart::First;
        QVariantList key;       // values of the first key.size() order columns
        QVector<Row> passOver;  // identities of rows of the key's group that are held already
        bool replace = false;   // the window is replaced by what is read
        bool locate = false;    // the key is a located one (parameters "L$O$")
    };
    // Runs the read statement anew and takes its first row into the window
    // (at its end, or at its start when reading in reverse). False when the
    // statement delivers no row; the window then keeps its rows.
    bool Fetch(const ReadRequest& request);
    // A new read of the rows after the window's last row / before its first.
    bool FetchAfterWindow();
    bool FetchBeforeWindow();
    // Cuts the window back to about Bufferchunks rows at a key change.
    void TrimWindow(bool atEnd);
    // The next row of the open read statement, passing over the rows held already.
    bool ReadNextRow();
    // The window columns of the order fields, resolved once for a comparison loop.
    QVector<int> OrderColumns() const;
    // Whether rows a and b differ in any of the given columns.
    bool RowsDiffer(const QVector<int>& columns, int a, int b) const;
    QVariantList OrderKey(int position) const;
    Row Identity(int position) const;
    // The identities of the window rows From to To.
    QVector<Row> Identities(int from, int to) const;
    // Stands on the row the cursor stood on before the window was read again.
    void RefreshAround(int current);
    bool WalkMaster();

    // writing (sTableEdit.cpp)
    void RequireWritableNames();
    void PrepareWork(const QString& sql);
    // Closes the work statement and commits its transaction when active.
    void FinishWork();
    // Closes the work statement and rolls its transaction back, never throwing.
    void AbandonWork() noexcept;
    void SetWriteParams();
    void CheckUnique(bool inserting);
    void StampRow(bool inserting);
    QString PostStatement(bool inserting);
    void WriteRow(const QString& sql, bool inserting);

    // row locks (sTableLock.cpp)
    struct LockAnswer;
    LockAnswer CallLock(const QString& datei, const QString& referenz, bool take);
    QString BuildLockRef() const;
    void ReleaseRowLock();

    // counters and lookups (sTableLookup.cpp)
    struct Counter;
    void ReadCounter(Counter& counter, const ds::FieldDef& key, bool given, QString& value);
    void InsertDrawn(const Counter& counter, const ds::FieldDef& key, bool given, QString& value);

    // connection objects
    fb::Connection* m_database = nullptr;
    fb::Connection* m_boundConnection = nullptr;
    std::unique_ptr<fb::Transaction> ReadTransaction;
    std::unique_ptr<fb::Transaction> WriteTransaction;
    std::unique_ptr<fb::Statement> ReadQuery;
    std::unique_ptr<fb::Statement> WorkQuery;

    // properties
    QStringList m_sql;
    ds::ParamList m_params;
    QString m_tablename;
    QString m_keyFields;
    ds::ParamList m_satzarten;
    QString m_detailfields;
    TsOpenOption m_openOption = poFirst;
    QString m_matchcodeKeyfields;
    int m_bufferchunks = 20;
    bool m_uniDirectional = false;
    bool m_writeOption = true;
    bool m_insertOption = true;
    bool m_onlyModified = true;
    bool m_locking = true;
    QStringList m_defaultfields;
    bool m_showMessages = true;
    int m_fetchMaxRecords = 20;
    QString m_sessionname;
    bool m_autoRefresh = false;

    // statement state
    bool m_sqlMode = true;
    QVector<QPair<QString, QString>> IndexList;  // "unique,type,name" -> "COL1,COL2"
    QVector<OrderField> m_orderFields;
    // The order columns as the key comparisons name them (built with the order).
    std::unique_ptr<QList<tsql::KeyColumn>> m_keyColumns;
    QVector<int> m_identityColumns;  // the key columns, or without a key every column but blobs
    bool m_uniqueOrder = false;      // the order holds the table's key: no two rows share it
    QVector<bool> m_fieldNullable;   // field index -> the column may hold NULL
    QString m_orderText;             // the order the conditions were last built for
    QString m_baseSQL;
    QVector<NamedCondition> m_conditions;
    QVector<int> m_columnField;  // read statement column -> field index, -1: none
    QVector<bool> m_columnTrim;  // fixed-length text columns lose trailing blanks

    // writing (record editing and locking)
    QString InsertSQL, UpdateSQL, DeleteSQL, KeyWhere;
    QString LockRef;

    // match code
    QString m_matchcodeValue;
    QChar FieldSeparator = QLatin1Char('-');
    QChar AltSeparator = QLatin1Char(';');

    // locate and paging
    QString LocateFields;
    QVariant LocateValues;
    ds::LocateOptions LocateOptions;
    QString OpenLocateFields;
    QVariant OpenLocateValues;
    bool Opened = false;
    bool DbBof = false;
    bool DbEof = false;
    int Direction = -1;
    bool InInternalOp = false;
    bool InRefresh = false;
    // Whether the window's first row is the first of its key group, and its
    // last row the last of its group (nothing of the group lies beyond).
    bool m_headWhole = false;
    bool m_tailWhole = false;
    // The key values the read statement is bound to, their parameter prefix,
    // and the rows of the key's group it passes over.
    QVariantList m_boundKey;
    QString m_boundPrefix;
    QVector<Row> m_passOver;
    Row m_fetched;  // the row read last, not yet in the window
};

// Ends the program in order: posts the application's quit request, so the
// main window closes as on any quit and the event loop ends. Nothing without
// an application object.
void TerminateApplication();

using TsOpenOption = TsCustomTable::TsOpenOption;
using TsPostSQL = TsCustomTable::TsPostSQL;

// The published face of the table, for designers and scripts.
class TsTable : public TsCustomTable {
    Q_OBJECT
    Q_PROPERTY(int FetchMaxRecords READ FetchMaxRecords WRITE SetFetchMaxRecords)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Detailfields READ Detailfields WRITE SetDetailfields)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)
    Q_PROPERTY(TsOpenOption openOption READ openOption WRITE SetOpenOption)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilterText)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(QString MatchcodeKeyfields READ MatchcodeKeyfields WRITE SetMatchcodeKeyfields)
    Q_PROPERTY(int Bufferchunks READ Bufferchunks WRITE SetBufferchunks)
    Q_PROPERTY(QString Tablename READ Tablename WRITE SetTablename)
    Q_PROPERTY(bool WriteOption READ WriteOption WRITE SetWriteOption)
    Q_PROPERTY(bool InsertOption READ InsertOption WRITE SetInsertOption)
    Q_PROPERTY(bool OnlyModified READ OnlyModified WRITE SetOnlyModified)
    Q_PROPERTY(bool Locking READ Locking WRITE SetLocking)
    Q_PROPERTY(QStringList Defaultfields READ Defaultfields WRITE SetDefaultfields)
    Q_PROPERTY(bool ShowMessages READ ShowMessages WRITE SetShowMessages)
    Q_PROPERTY(QString Sessionname READ Sessionname WRITE SetSessionname)
    Q_PROPERTY(bool UniDirectional READ UniDirectional WRITE SetUniDirectional)
    Q_PROPERTY(bool AutoRefresh READ AutoRefresh WRITE SetAutoRefresh)
public:
    explicit TsTable(QObject* owner = nullptr) : TsCustomTable(owner) {}
    QString Version() const { return QStringLiteral("1.10"); }
    void SetVersion(const QString&) {}
};
