/*
 * Holds one attachment handle, where 0 means not connected, together with the settings used to
 * open it. The setters and applyParams() only store values; connect() packs them into a parameter
 * block, while createDatabase() writes them into an SQL text. Statements and transactions enter
 * themselves in two lists, and each way of closing first lets them finish through
 * releaseChildren() while the handle is still valid. Failures surface through detail::Status,
 * which throws.
 */
#include "platform/firebird/Connection.h"

#include "platform/firebird/ServerWait.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Status.h"
#include "platform/firebird/Transaction.h"

#include <algorithm>

// handlePtr() passes the address of an unsigned int straight to the client library, which writes a
// handle of its own type there.
static_assert(sizeof(FB_API_HANDLE) == sizeof(unsigned int), "handles are stored as unsigned int");

namespace fb {

namespace {

// Appends an entry of three bytes: the tag, the length 1 and the value.
void addByte(QByteArray& block, char tag, char value)
{
    block.append(tag);
    block.append(char(1));
    block.append(value);
}

// Doubles inner quotes so that the text cannot end the literal early: O'Neil becomes 'O''Neil'.
QString quoteLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    if (isConnected()) {
        // Comes before the detach because the children still need a live attachment to end their
        // work.
        releaseChildren();
        detail::Status st;
        isc_detach_database(st.vec(), &m_handle);  // nothing to report to in a destructor
        m_handle = 0;
    }
    // Children outliving the connection must not touch it any more.
    for (Statement* s : m_statements)
        s->connectionDestroyed();
    for (Transaction* t : m_transactions)
        t->connectionDestroyed();
}

void Connection::setCharacterSet(const QString& name)
{
    m_characterSet = name;
    m_codec = Codec(name);
}

void Connection::setDialect(int dialect)
{
    if (dialect != 1 && dialect != 3)
        throw Error(QStringLiteral("SQL dialect %1 is not supported (1 or 3)").arg(dialect));
    m_dialect = dialect;
}

void Connection::applyParams(const QStringList& lines)
{
    for (const QString& line : lines) {
        // Splits at the first "=" only, so "password=a=b" gives the value "a=b". Lines take effect
        // in order, and those before a rejected one stay applied.
        QString key = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key.isEmpty())
            continue;
        if (key == QLatin1String("lc_ctype"))
            setCharacterSet(value);
        else if (key == QLatin1String("user_name"))
            m_userName = value;
        else if (key == QLatin1String("password"))
            m_password = value;
        else if (key == QLatin1String("sql_role_name"))
            m_role = value;
        else if (key == QLatin1String("sql_dialect"))
            setDialect(value.toInt());
        else
            throw Error(QStringLiteral("unknown connection parameter \"%1\"").arg(key));
    }
}

// Starts with the version byte, followed by tagged entries. The user name is sent even when empty,
// the password and role only when given.
QByteArray Connection::buildDpb() const
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    detail::appendParameter(dpb, isc_dpb_user_name, m_userName.toUtf8());
    if (!m_password.isEmpty())
        detail::appendParameter(dpb, isc_dpb_password, m_password.toUtf8());
    if (!m_role.isEmpty())
        detail::appendParameter(dpb, isc_dpb_sql_role_name, m_role.toUtf8());
    detail::appendParameter(dpb, isc_dpb_lc_ctype, m_characterSet.toLatin1());
    addByte(dpb, isc_dpb_sql_dialect, static_cast<char>(m_dialect));
    // Three states: on, off, or unset, which leaves the database's own setting alone.
    if (m_forcedWrites)
        addByte(dpb, isc_dpb_force_write, *m_forcedWrites ? 1 : 0);
    if (m_connectTimeout > 0)
        detail::appendInteger(dpb, isc_dpb_connect_timeout, m_connectTimeout);
    return dpb;
}

void Connection::connect()
{
    if (isConnected())
        return;
    if (m_databaseName.isEmpty())
        throw Error(QStringLiteral("no database name given"));
    QByteArray name = m_databaseName.toLocal8Bit();
    QByteArray dpb = buildDpb();
    detail::Status st;
    {
        // The block limits the wait object to the attach call, so it is gone before an error is
        // raised.
        const detail::ServerWait wait(m_databaseName);
        isc_attach_database(st.vec(), static_cast<short>(name.size()), name.constData(), &m_handle,
                            static_cast<short>(dpb.size()), dpb.constData());
    }
    if (st.failed()) {
        // Cleared before check() throws, so that isConnected() is false afterwards.
        m_handle = 0;
        st.check();
    }
}

void Connection::disconnect()
{
    if (!isConnected())
        return;
    releaseChildren();
    detail::Status st;
    isc_detach_database(st.vec(), &m_handle);
    if (st.failed()) {
        // The attachment is gone for us either way (e.g. the server died).
        m_handle = 0;
        st.check();
    }
    m_handle = 0;
}

void Connection::releaseChildren()
{
    // Loops over a copy, since a child that unregisters during the call would change the list
    // being walked. Statements go first, then the transactions they ran in.
    for (Statement* s : std::vector<Statement*>(m_statements))
        s->connectionClosing();
    for (Transaction* t : std::vector<Transaction*>(m_transactions))
        t->connectionClosing();
}

void Connection::createDatabase(int pageSize)
{
    if (isConnected())
        throw Error(QStringLiteral("createDatabase needs a closed connection"));
    // Put together in one piece: a chain of arg() calls would read a "%4"
    // inside a file name or password as the next placeholder.
    const QString sql = QStringLiteral("CREATE DATABASE ") + quoteLiteral(m_databaseName) + QStringLiteral(" USER ") +
                        quoteLiteral(m_userName) + QStringLiteral(" PASSWORD ") + quoteLiteral(m_password) +
                        QStringLiteral(" PAGE_SIZE ") + QString::number(pageSize) +
                        QStringLiteral(" DEFAULT CHARACTER SET ") + m_characterSet;
    QByteArray text = sql.toLocal8Bit();
    // No transaction exists before the database does, so the call starts from a zero handle. On
    // success m_handle holds the new attachment.
    unsigned int transaction = 0;
    detail::Status st;
    isc_dsql_execute_immediate(st.vec(), &m_handle, &transaction, static_cast<unsigned short>(text.size()),
                               text.constData(), static_cast<unsigned short>(m_dialect), nullptr);
    if (st.failed()) {
        m_handle = 0;
        st.check();
    }
    if (m_forcedWrites) {
        // Forced writes are switched through the DPB of a fresh attachment.
        disconnect();
        connect();
    }
}

void Connection::dropDatabase()
{
    requireConnected();
    releaseChildren();
    detail::Status st;
    isc_drop_database(st.vec(), &m_handle);
    // A failed drop throws here with the handle kept, so the connection still counts as open, but
    // its children have already been released.
    st.check();
    m_handle = 0;
}

void Connection::executeImmediate(Transaction& transaction, const QString& sql)
{
    requireConnected();
    transaction.requireActive();
    transaction.touch();
    // A character the set cannot hold throws here, before anything is sent.
    QByteArray text = m_codec.encodeStatement(sql);
    detail::Status st;
    // Length 0 makes the client library read up to the terminating zero, which QByteArray
    // supplies, so the statement is not bound to a 16-bit length.
    isc_dsql_execute_immediate(st.vec(), &m_handle, transaction.handlePtr(), 0, text.constData(),
                               static_cast<unsigned short>(m_dialect), nullptr);
    st.check();
}

QString Connection::serverVersion() const
{
    requireConnected();
    const char items[] = {static_cast<char>(isc_info_firebird_version), isc_info_end};
    char buffer[512];
    detail::Status st;
    // The call wants a pointer to a modifiable handle, which this const method can only offer as a
    // copy.
    unsigned int handle = m_handle;
    isc_database_info(st.vec(), &handle, sizeof items, items, sizeof buffer, buffer);
    st.check();
    // Item, 2-byte length, count, then counted strings; the first is enough.
    if (static_cast<unsigned char>(buffer[0]) != isc_info_firebird_version)
        return QString();
    // For "LI-V3.0.11.33637 Firebird 3.0" buffer[4] is 29 and the text fills bytes 5 to 33. The
    // cast keeps lengths above 127 from turning negative.
    int length = static_cast<unsigned char>(buffer[4]);
    return QString::fromLatin1(buffer + 5, length);
}

void Connection::requireConnected() const
{
    if (!isConnected())
        throw Error(QStringLiteral("database is not connected"));
}

void Connection::registerTransaction(Transaction* t) { m_transactions.push_back(t); }

void Connection::unregisterTransaction(Transaction* t)
{
    // A pointer that is not in the list is ignored.
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), t), m_transactions.end());
}

void Connection::registerStatement(Statement* s) { m_statements.push_back(s); }

void Connection::unregisterStatement(Statement* s)
{
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), s), m_statements.end());
}

}  // namespace fb
