#pragma once
// String lists as scripts see them: lists of the script's own
// (TStringList.Create) and the QStringList properties of host objects
// (Query1.SQL, Memo1.Lines), which write through to the property.
//
// Members: Text, Count, CommaText, DelimitedText, Delimiter, QuoteChar,
// StrictDelimiter, Sorted, Duplicates (dupIgnore, dupAccept, dupError),
// CaseSensitive; the indexed Strings[i] (also list[i]), Objects[i], Names[i],
// ValueFromIndex[i], Values['Name']; the methods Add, AddObject, Insert,
// Delete, Clear, IndexOf, IndexOfName, Find(S, var Index), Sort,
// Exchange(i, j) and Free. They behave as TStringList's (StringListEdit.h).
// A host list keeps its settings while its object lives, but no objects.
//
// Names are case-insensitive; the member found is remembered in cache.
// Everything throws ps::RuntimeError (without a line).

#include "platform/script/Ast.h"

namespace ps::bridge {

// The list of a host object's QStringList property: the same list (and its
// settings) every time while the object lives.
Value hostList(QObject* owner, const QByteArray& property);

Value readListMember(const Value& list, const QString& name, MemberCache& cache);
void writeListMember(const Value& list, const QString& name, const Value& value, MemberCache& cache);
// Find writes the index to args[1].
Value callListMethod(const Value& list, const QString& name, Args args, MemberCache& cache);

// list.Name[index] for the indexed members; isIndexedListMember(name) says
// whether name is one of them.
bool isIndexedListMember(const QString& name);
Value readListIndexed(const Value& list, const QString& name, const Value& index);
void writeListIndexed(const Value& list, const QString& name, const Value& index, const Value& value);

// list[index]
QString listItem(const Value& list, qint64 index);
void setListItem(const Value& list, qint64 index, const QString& text);

}  // namespace ps::bridge
