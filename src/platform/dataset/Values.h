#pragma once
// Comparing field values as the dataset layer does for sorting, locating and
// key checks. Values are the QVariants a Field hands out (see Field.h); the
// null is an invalid QVariant.

#include <QVariant>

namespace ds {

// Orders two values: the null before everything, numbers (integers,
// floating point, Booleans, dates) by value, texts by their characters (with
// caseInsensitive by their lower-case form), byte arrays by their bytes.
// A text against a number compares as numbers when the text reads as one,
// else as texts. Returns <0, 0 or >0.
int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

// Equality in the sense of CompareValues; two nulls are equal, a null and a
// value are not.
inline bool SameValue(const QVariant& a, const QVariant& b)
{
    return CompareValues(a, b) == 0;
}

// True for the QVariant types that carry a number (including bool).
bool IsNumberVariant(const QVariant& value);

}  // namespace ds
