/*
 * Gives a host two child memos, Memo1 and Memo2, both owned through Qt's parent link, and finds
 * children again by object name.
 */
#include "TestHost.h"

TestHost::TestHost(QObject* parent) : QObject(parent), m_memo(new TestMemo(QStringLiteral("Memo1"), this))
{
    new TestMemo(QStringLiteral("Memo2"), this);
}

QString TestHost::Describe(const QString& prefix) const
{
    return QStringLiteral("%1 %2 (%3)").arg(prefix, m_caption).arg(m_count);
}

QObject* TestHost::FindObject(const QString& name) const
{
    return findChild<QObject*>(name);
}
