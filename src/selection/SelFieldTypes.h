#pragma once
// The field type map of a selection control: built from its `Fields` lines
// ("Artikel.AktikelNr Char": a name, a blank, a type word), it tells the
// condition translations how a field's values are written.

#include <QHash>
#include <QString>
#include <QStringList>

enum class TSelTypeClass {
    Character,  // type word "C..." or a name that is not in the map
    Date,       // "D..."
    Number,     // "F...", "I..."
    Other,      // any other type word
};

class TSelFieldTypes {
public:
    TSelFieldTypes() = default;
    explicit TSelFieldTypes(const QStringList& fieldsLines) { Assign(fieldsLines); }

    // Replaces the map by the given lines. The name is the text before the
    // first blank (the whole line without one), the type word the rest,
    // trimmed and upper-cased; a name without a type word is left out. A later
    // line for the same name wins.
    void Assign(const QStringList& fieldsLines);
    void Clear() { m_types.clear(); }

    // Names are looked up without regard to (ASCII) case; empty when unknown.
    QString TypeWord(const QString& name) const;
    bool Contains(const QString& name) const;
    TSelTypeClass TypeClass(const QString& name) const;

private:
    QHash<QString, QString> m_types;  // upper-cased name -> type word
};

// The field name of a `Fields` line: the text before the first blank.
QString FieldsLineName(const QString& line);
