/*
 * Gives scripts objects that stand for a dataset's fields by name and stay usable after the fields
 * themselves are replaced. Access to a value goes through Target, which caches the field until the
 * host's counter shows that fields were made anew. The host creates an object when its name is
 * first asked for and owns it from then on.
 */
#include "platform/dataset/FieldObject.h"

#include "platform/dataset/Field.h"
#include "platform/system/DateTime.h"

namespace ds {

// ---- FieldObject -------------------------------------------------------------------

FieldObject::FieldObject(FieldObjectHost& host, const QString& fieldName) : m_host(host), m_fieldName(fieldName) {}

Field& FieldObject::Target() const
{
    // After a change of the counter the cached pointer may refer to a freed field, so it must not
    // be used before this comparison. If the lookup throws, the old count stays and the next
    // access looks again.
    if (!m_field || m_fieldsMade != m_host.m_fieldsMade) {
        m_field = &m_host.FieldNamed(m_fieldName);
        m_fieldsMade = m_host.m_fieldsMade;
    }
    return *m_field;
}

QVariant FieldObject::Value() const
{
    return Target().Value();
}

void FieldObject::SetValue(const QVariant& value)
{
    Target().SetValue(value);
}

bool FieldObject::IsNull() const
{
    return Target().IsNull();
}

QString FieldObject::AsString() const
{
    return Target().AsString();
}

void FieldObject::SetAsString(const QString& text)
{
    Target().SetAsString(text);
}

int FieldObject::AsInteger() const
{
    return Target().AsInteger();
}

void FieldObject::SetAsInteger(int value)
{
    Target().SetAsInteger(value);
}

double FieldObject::AsFloat() const
{
    return Target().AsFloat();
}

void FieldObject::SetAsFloat(double value)
{
    Target().SetAsFloat(value);
}

bool FieldObject::AsBoolean() const
{
    return Target().AsBoolean();
}

void FieldObject::SetAsBoolean(bool value)
{
    Target().SetAsBoolean(value);
}

QDateTime FieldObject::AsDateTime() const
{
    return sys::toDateTime(Target().AsDateTime());
}

void FieldObject::SetAsDateTime(const QDateTime& value)
{
    Target().SetAsDateTime(sys::fromDateTime(value));
}

QString FieldObject::DisplayText() const
{
    return Target().DisplayText();
}

void FieldObject::Clear()
{
    Target().Clear();
}

// ---- FieldObjectHost ------------------------------------------------------------------

FieldObjectHost::~FieldObjectHost() = default;

FieldObject* FieldObjectHost::FieldByName(const QString& name)
{
    // An unknown name throws here, before the map gains an entry for it.
    const QString fieldName = FieldNamed(name).FieldName();
    std::unique_ptr<FieldObject>& object = m_objects[fieldName.toUpper()];
    if (!object)
        object = std::make_unique<FieldObject>(*this, fieldName);
    return object.get();
}

}  // namespace ds
