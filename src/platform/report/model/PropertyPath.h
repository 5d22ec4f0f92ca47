#pragma once
// Dotted property names as files and scripts write them ("Font.Name",
// "ReportOptions.Description.Text"): each part but the last names a property
// that holds a group object; the last one is read or written there. Names
// match exactly first, then without regard to case.

#include <QObject>
#include <QVariant>

namespace rpt {

// The value, or an invalid QVariant when the path names no property.
QVariant readProperty(const QObject* object, QStringView path);
// False when the path names no writable property or the value does not convert.
bool writeProperty(QObject* object, QStringView path, const QVariant& value);

}  // namespace rpt
