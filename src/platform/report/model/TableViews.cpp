/*
 * Reads the size limits of table columns and rows, each of which may be stored under a short or a
 * long attribute name.
 */
#include "platform/report/model/TableViews.h"

namespace rpt {

namespace {

// The first of the attributes the object has, else fallback.
double numberOf(const Component& object, QByteArrayView name, QByteArrayView alias, double fallback)
{
    // The short name wins when both are present; the setters write that one, so a value just set
    // takes effect.
    if (object.hasAttribute(name))
        return object.attrNumber(name, fallback);
    return object.attrNumber(alias, fallback);
}

}  // namespace

double TableColumn::minWidth() const
{
    return numberOf(*this, "MinWidth", "MinimumWidth", 0);
}

double TableColumn::maxWidth() const
{
    return numberOf(*this, "MaxWidth", "MaximumWidth", 0);
}

double TableRow::minHeight() const
{
    return numberOf(*this, "MinHeight", "MinimumHeight", 0);
}

double TableRow::maxHeight() const
{
    return numberOf(*this, "MaxHeight", "MaximumHeight", 0);
}

}  // namespace rpt
