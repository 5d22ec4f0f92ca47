/*
 * Builds the answers a host gives for a name, setting just the members each kind uses, and spells
 * a host name back as the script wrote it.
 */
#include "platform/script/HostNames.h"

namespace ps {

QString HostName::written() const
{
    QString text = name;
    if (isField())
        text += QStringLiteral(".\"%1\"").arg(field);
    return bracketed ? QLatin1Char('<') + text + QLatin1Char('>') : text;
}

HostBinding HostBinding::constant(Value value)
{
    HostBinding b;
    b.m_kind = Kind::Constant;
    b.m_value = std::move(value);
    return b;
}

HostBinding HostBinding::at(const Value* place)
{
    HostBinding b;
    b.m_kind = Kind::Place;
    b.m_place = place;
    return b;
}

// Stays of kind Place; both pointers lead to one value, so a read after an assignment sees the new
// value.
HostBinding HostBinding::writableAt(Value* place)
{
    HostBinding b = at(place);
    b.m_writablePlace = place;
    return b;
}

HostBinding HostBinding::reader(Reader read, Writer write)
{
    HostBinding b;
    b.m_kind = Kind::Reader;
    b.m_read = std::move(read);
    b.m_write = std::move(write);
    return b;
}

}  // namespace ps
