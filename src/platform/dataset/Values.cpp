/*
 * Turns two QVariants of possibly different types into one ordering of -1, 0 or 1. CompareValues
 * settles nulls first, then pairs of the same common type straight from their storage. The
 * remaining pairs go on to the number test, the reading of text as a number, bytes, and at last
 * plain text. Each step returns as soon as it can decide, so the order of the steps is part of the
 * result.
 */
#include "platform/dataset/Values.h"

#include "platform/system/VariantTypes.h"

#include <QByteArray>
#include <QString>

namespace ds {

bool IsNumberVariant(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool || sys::isIntegerVariant(value) || sys::isFloatVariant(value);
}

namespace {

bool IsIntegral(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool || sys::isIntegerVariant(value);
}

template <typename T> int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(const QVariant& a, const QVariant& b)
{
    // Whole numbers stay exact beyond the 53 bits a double carries.
    if (IsIntegral(a) && IsIntegral(b))
        return Order(a.toLongLong(), b.toLongLong());
    // At least one side is floating point here: 3 against 2.5 becomes 3.0 against 2.5 and gives 1.
    return Order(a.toDouble(), b.toDouble());
}

int CompareTexts(const QString& a, const QString& b, bool caseInsensitive)
{
    int result = QString::compare(a, b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Reads the stored value in place, without a conversion or copy. T must be exactly the type the
// variant holds, which the equal typeId() and the case label guarantee for the callers below.
template <typename T> const T& Raw(const QVariant& value)
{
    return *static_cast<const T*>(value.constData());
}

}  // namespace

int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool nullA = !a.isValid();
    const bool nullB = !b.isValid();
    // Nulls must be settled before any conversion, as an invalid variant would otherwise turn into
    // 0 or an empty text and tie with real values.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);

    // Two values of a field have its one type: compare them as they are,
    // without the conversions below (sorting and master ranges compare often).
    if (a.typeId() == b.typeId()) {
        switch (a.typeId()) {
        case QMetaType::Int:
            return Order(Raw<int>(a), Raw<int>(b));
        case QMetaType::LongLong:
            return Order(Raw<qlonglong>(a), Raw<qlonglong>(b));
        case QMetaType::Double:
            return Order(Raw<double>(a), Raw<double>(b));
        case QMetaType::QString:
            return CompareTexts(Raw<QString>(a), Raw<QString>(b), caseInsensitive);
        default:
            break;
        }
    }

    const bool numberA = IsNumberVariant(a);
    const bool numberB = IsNumberVariant(b);
    if (numberA && numberB)
        return CompareNumbers(a, b);
    if (numberA != numberB) {
        // One side is text: compare as numbers when the text reads as a number.
        const QVariant& text = numberA ? b : a;
        bool ok = false;
        double parsed = text.toString().trimmed().toDouble(&ok);
        if (ok) {
            int result = CompareNumbers(numberA ? a : QVariant(parsed), numberA ? QVariant(parsed) : b);
            return result;
        }
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        int result = a.toByteArray().compare(b.toByteArray());
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    // Reached by texts, by a number beside unreadable text (5 and "abc" compare as "5" and "abc"),
    // and by types without a case of their own.
    return CompareTexts(a.toString(), b.toString(), caseInsensitive);
}

}  // namespace ds
