/*
 * Declares two small QObject types whose properties and invokable methods can be reached by name
 * through Qt's meta-object system. Most properties are bound straight to public members, so a test
 * can set a value from one side and read it from the other. Open leaves its trace in the counter
 * and the active flag, and the indexed items live in a map.
 */
#pragma once
// Host objects for the script tests: properties of the common types, a
// string-list property, invokable methods and named children.

#include <QObject>
#include <QStringList>
#include <QVariant>

class TestMemo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(QStringList Lines MEMBER m_lines)
public:
    explicit TestMemo(const QString& name, QObject* parent = nullptr) : QObject(parent) { setObjectName(name); }
    QString m_text;
    QStringList m_lines;
};

class TestHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(double Amount MEMBER m_amount)
    Q_PROPERTY(bool Active MEMBER m_active)
    Q_PROPERTY(QStringList SQL MEMBER m_sql)
    Q_PROPERTY(QString ReadOnly READ readOnly)
    Q_PROPERTY(QObject* Memo READ memo)
public:
    explicit TestHost(QObject* parent = nullptr);

    Q_INVOKABLE int Add(int a, int b) const { return a + b; }
    Q_INVOKABLE void Open()
    {
        ++m_opened;
        m_active = true;
    }
    Q_INVOKABLE QString Describe(const QString& prefix) const;
    Q_INVOKABLE QObject* FindObject(const QString& name) const;
    Q_INVOKABLE QVariant Echo(const QVariant& value) const { return value; }
    // The default indexed property: Host['Name'].
    Q_INVOKABLE QVariant Item(const QVariant& key) const { return m_items.value(key.toString()); }
    // The key is turned into text, here and in Item, so the number 1 and the string "1" name the
    // same entry. Setting a key again replaces its value, and Item gives an invalid QVariant for
    // an unknown key.
    Q_INVOKABLE void SetItem(const QVariant& key, const QVariant& value) { m_items.insert(key.toString(), value); }

    QString readOnly() const { return QStringLiteral("fixed"); }
    QObject* memo() const { return m_memo; }

    QString m_caption;
    int m_count = 0;
    double m_amount = 0;
    bool m_active = false;
    QStringList m_sql;
    int m_opened = 0;
    QVariantMap m_items;
    // Child of this host, which deletes it; do not delete it separately.
    TestMemo* m_memo;
};
