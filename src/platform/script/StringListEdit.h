#pragma once
// Changing a string list's lines as TStringList does: sorted lists keep their
// order and their rule on duplicates, objects move with their lines, and the
// limits of Value.h are checked before anything is stored. Internal to the
// script engine; the script's members are in StringLists.h.
//
// Lines compare by the rules of the German language, ignoring case unless
// the list's CaseSensitive is set (as AnsiCompareText and AnsiCompareStr).
// Everything throws ps::RuntimeError (without a line).

#include "platform/script/Value.h"

namespace ps::lists {

// <0, 0, >0.
int compareLines(const QString& a, const QString& b, bool caseSensitive);

// Throws "List index out of bounds (i)" unless 0 <= index < count.
qsizetype checkedIndex(qint64 index, qsizetype count);

// The lines of one list while an operation changes them: those of an own
// list in place, a copy of a host list's that commit() writes back.
class ListEdit {
public:
    explicit ListEdit(ListData& data);

    const QStringList& lines() const { return *m_lines; }
    qsizetype count() const { return m_lines->size(); }
    const ListOptions& options() const { return m_data.options; }
    Value object(qsizetype i) const;  // nil where none

    // Sorted lists: the first line equal to s (true), or where s belongs
    // (false), by binary search. O(log n) comparisons.
    bool find(const QString& s, qsizetype& index) const;
    // The first line equal to s; -1 if none. O(log n) sorted, else O(n).
    qsizetype indexOf(const QString& s) const;
    // Adds s where it belongs: at the end, or in order in a sorted list
    // (there a duplicate is ignored, accepted or refused by Duplicates).
    // Returns the index of s; O(n).
    qsizetype add(const QString& s, const Value& object = Value());
    // Refused on sorted lists: insert, replace.
    void insert(qsizetype i, const QString& s);
    void replace(qsizetype i, const QString& s);
    void remove(qsizetype i);
    void exchange(qsizetype i, qsizetype j);
    void setObject(qsizetype i, const Value& object);  // ignored by host lists
    // Replaces all lines by lines as if added one by one; O(n log n).
    void assign(QStringList lines);
    void sort();  // stable; O(n log n)

    void commit();

private:
    void insertAt(qsizetype i, const QString& s, const Value& object);
    qint64& characters();
    void checkRoom(qint64 characters);
    void refuseSorted() const;

    ListData& m_data;
    QStringList m_copy;  // host lists
    QStringList* m_lines;
    std::vector<Value>* m_objects;  // null for host lists
    qint64 m_copyCharacters = -1;
    qint64* m_characters;  // of all lines: the own list's count, or the copy's (-1: not counted yet)
};

}  // namespace ps::lists
