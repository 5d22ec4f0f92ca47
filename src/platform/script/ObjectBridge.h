#pragma once
// Host objects as scripts see them, through Qt's meta-object system.
//
// A member name (case-insensitive) is, in this order: a property (Q_PROPERTY
// or dynamic property), a child object by objectName, or a public
// Q_INVOKABLE method or slot. A QStringList property reads as a string list
// that writes through to the property (Query1.SQL.Text := ...). Reading a
// method's name without arguments calls it (Query1.Open).
//
// String lists have their members in StringLists.h.
//
// An object indexed like an array (Report.Variables['Jahr']) reads through its
// invokable Item(index) and writes through SetItem(index, value): the
// default indexed property of the object's class. The index may be of any
// type; an object without them cannot be indexed.
//
// Everything throws ps::RuntimeError (without a line) for unknown members,
// wrong argument counts and values that cannot be converted.

#include "platform/script/Ast.h"

namespace ps::bridge {

Value readMember(QObject* object, const QString& name, MemberCache& cache);
void writeMember(QObject* object, const QString& name, const Value& value, MemberCache& cache);
Value callMethod(QObject* object, const QString& name, Args args);
// The same, remembering the method found on the object's class in cache
// (kind: the number of arguments), so that calls on objects of that class
// look nothing up by name.
Value callMethod(QObject* object, const QString& name, Args args, MemberCache& cache);
// True if the object has a member of that name (a method, when forCall).
bool hasMember(QObject* object, const QString& name, bool forCall);
// object[index] and object[index] := value (see above).
Value readIndexed(QObject* object, const Value& index);
void writeIndexed(QObject* object, const Value& index, const Value& value);

}  // namespace ps::bridge
