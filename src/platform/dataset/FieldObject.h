#pragma once
// Fields as report scripts hold them: `Table.FieldByName('NAME').AsString`.
//
// A Field is no QObject and lives only while its dataset is open, so scripts
// get a FieldObject instead: a small QObject whose properties (Value,
// IsNull, AsString, AsInteger, AsFloat, AsBoolean, AsDateTime,
// DisplayText) read and write the field of that name. The dataset makes one
// per field name on first use and keeps it as long as it lives, so a script
// may hold it across closing and opening; while the dataset has no field of
// that name every access throws ds::Error. Writing needs the edit or insert
// state, as for the Field itself.
//
// FieldObjectHost is the dataset's base class that hands them out. Scripts
// reach it as `FieldByName`; C++ callers of a dataset reach DataSet's own
// FieldByName (the Field itself), which hides this one. Costs: the first
// FieldByName of a name O(log k) for k names asked for, each later one
// O(log k) plus the dataset's field lookup; a property access O(1) (the
// field is looked up again only after the dataset made new fields).
// UI thread only.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

namespace ds {

class Field;
class FieldObjectHost;

class FieldObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName CONSTANT)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_PROPERTY(bool IsNull READ IsNull)
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString)
    Q_PROPERTY(int AsInteger READ AsInteger WRITE SetAsInteger)
    Q_PROPERTY(double AsFloat READ AsFloat WRITE SetAsFloat)
    Q_PROPERTY(bool AsBoolean READ AsBoolean WRITE SetAsBoolean)
    Q_PROPERTY(QDateTime AsDateTime READ AsDateTime WRITE SetAsDateTime)
    Q_PROPERTY(QString DisplayText READ DisplayText)
public:
    FieldObject(FieldObjectHost& host, const QString& fieldName);

    const QString& FieldName() const { return m_fieldName; }
    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool IsNull() const;
    QString AsString() const;
    void SetAsString(const QString& text);
    int AsInteger() const;
    void SetAsInteger(int value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    QString DisplayText() const;
    Q_INVOKABLE void Clear();

private:
    ds::Field& Target() const;

    FieldObjectHost& m_host;
    QString m_fieldName;
    mutable ds::Field* m_field = nullptr;
    mutable quint64 m_fieldsMade = 0;  // the host's count of field makings m_field belongs to
};

class FieldObjectHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FieldObjectHost() override;

    // The object of the named field; ds::Error when the dataset has no such field.
    Q_INVOKABLE ds::FieldObject* FieldByName(const QString& name);

protected:
    // The field of that name; ds::Error when there is none.
    virtual ds::Field& FieldNamed(const QString& name) const = 0;
    // To be called whenever the dataset made or freed its fields.
    void FieldsRemade() { ++m_fieldsMade; }

private:
    friend class FieldObject;

    std::map<QString, std::unique_ptr<FieldObject>> m_objects;  // by upper-case field name
    quint64 m_fieldsMade = 1;
};

}  // namespace ds
