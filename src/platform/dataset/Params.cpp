/*
 * Keeps named values in the order they were added and finds them by a linear search that ignores
 * case. Adding does not look for duplicates, so of two equal names the lookups return the first.
 * References and pointers handed out point into the vector, so growing or rebuilding the list can
 * leave them dangling.
 */
#include "platform/dataset/Params.h"

#include "platform/system/NumberFormat.h"

namespace ds {

QString Param::AsString() const
{
    if (value.typeId() == QMetaType::Double)
        return sys::floatToStr(value.toDouble());
    return value.toString();
}

namespace {

// Names compare with their case here, unlike in the lookups, and bound takes no part.
bool SameParam(const Param& a, const Param& b)
{
    return a.name == b.name && a.value == b.value && a.dataType == b.dataType && a.paramType == b.paramType;
}

}  // namespace

Param& ParamList::Add(const QString& name, const QVariant& value, ParamType type)
{
    Param param;
    param.name = name;
    param.value = value;
    param.paramType = type;
    m_params.append(param);
    return m_params.last();
}

Param* ParamList::FindParam(const QString& name)
{
    for (Param& param : m_params)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

const Param* ParamList::FindParam(const QString& name) const
{
    return const_cast<ParamList*>(this)->FindParam(name);
}

Param& ParamList::ParamByName(const QString& name)
{
    Param* param = FindParam(name);
    if (!param)
        throw Error(QStringLiteral("Parameter '%1' nicht gefunden").arg(name));
    return *param;
}

QStringList ParamList::Names() const
{
    QStringList names;
    for (const Param& param : m_params)
        names << param.name;
    return names;
}

void ParamList::Rebuild(const QStringList& names)
{
    // Collected apart because FindParam still reads the old list. With b = 5 held, the names a, B,
    // A give a new null a and the old b with its value and spelling; A repeats a and is dropped.
    QVector<Param> rebuilt;
    for (const QString& name : names) {
        bool seen = false;
        for (const Param& param : rebuilt)
            seen = seen || param.name.compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        const Param* old = FindParam(name);
        if (old) {
            rebuilt.append(*old);
        } else {
            Param param;
            param.name = name;
            rebuilt.append(param);
        }
    }
    m_params = rebuilt;
}

bool ParamList::operator==(const ParamList& other) const
{
    if (m_params.size() != other.m_params.size())
        return false;
    for (int i = 0; i < m_params.size(); ++i)
        if (!SameParam(m_params[i], other.m_params[i]))
            return false;
    return true;
}

}  // namespace ds
