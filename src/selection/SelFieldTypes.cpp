/*
 * Builds a lookup from field names to type words and reduces a type word to the class that selects
 * the translation template. Names are upper-cased both when stored and when looked up, which makes
 * the lookup independent of ASCII case.
 */
#include "selection/SelFieldTypes.h"

#include "selection/SelText.h"

QString FieldsLineName(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? line : line.left(blank);
}

void TSelFieldTypes::Assign(const QStringList& fieldsLines)
{
    m_types.clear();
    for (const QString& line : fieldsLines) {
        const QString name = FieldsLineName(line);
        // The rest still starts with the separating blank, which the trimming removes.
        const QString typeWord = AsciiUpperCase(TrimSpaces(line.mid(name.size())));
        if (!typeWord.isEmpty())
            m_types.insert(AsciiUpperCase(name), typeWord);
    }
}

QString TSelFieldTypes::TypeWord(const QString& name) const
{
    return m_types.value(AsciiUpperCase(name));
}

bool TSelFieldTypes::Contains(const QString& name) const
{
    return m_types.contains(AsciiUpperCase(name));
}

TSelTypeClass TSelFieldTypes::TypeClass(const QString& name) const
{
    const QString typeWord = TypeWord(name);
    if (typeWord.isEmpty())
        return TSelTypeClass::Character;
    // Only the first letter counts, so "Integer" and "Float" both give Number; the test above
    // guarantees that it exists.
    switch (typeWord[0].unicode()) {
    case u'C':
        return TSelTypeClass::Character;
    case u'D':
        return TSelTypeClass::Date;
    case u'F':
    case u'I':
        return TSelTypeClass::Number;
    default:
        return TSelTypeClass::Other;
    }
}
