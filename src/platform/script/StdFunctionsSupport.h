#pragma once
// Helpers shared by the files of the standard functions. Internal.

#include "platform/script/FunctionList.h"

#include <QString>

namespace ps {

// A whole number from a double; throws for values out of range.
qint64 checkedInt(double d);
// Strict readers with the classic messages ("'x' is not a valid integer value").
qint64 strictInt(const QString& s);
double strictFloat(const QString& s);

void registerDateFunctions(FunctionList& list);
void registerMathFunctions(FunctionList& list);
void registerFormatFunctions(FunctionList& list);

}  // namespace ps
