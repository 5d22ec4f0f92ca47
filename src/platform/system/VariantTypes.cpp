/*
 * Sorts a QVariant by the type id it stores, without trying a conversion, so the text "12" is no
 * integer here. dateTimeOfVariant picks its conversion by the same id.
 */
#include "platform/system/VariantTypes.h"

namespace sys {

bool isIntegerVariant(const QVariant& value)
{
    // Long and ULong have ids of their own in Qt, whatever their size, and so need their own
    // cases. An empty QVariant falls to the default.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool isFloatVariant(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isStringVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::Char: return true;
    default: return false;
    }
}

bool isDateTimeVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return true;
    default: return false;
    }
}

TDateTime dateTimeOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return fromDate(value.toDate());
    case QMetaType::QTime: return fromTime(value.toTime());
    // Takes QDateTime and every type not named above; what QVariant cannot convert arrives as an
    // invalid QDateTime.
    default: return fromDateTime(value.toDateTime());
    }
}

}  // namespace sys
