#pragma once
// Writes a whole file so that a failure never damages the file that was
// there: the bytes go to a temporary file beside it, which is flushed,
// checked and then renamed over the old one. Throws rpt::Error naming the
// file and the reason (folder missing or read-only, disk full, ...).
//
// The one place report files are written; meant to give way to the
// program-wide helper for rewritten files once platform/system has one.

#include <QByteArray>
#include <QString>

namespace rpt {

void writeFileSafely(const QString& path, const QByteArray& bytes);

}  // namespace rpt
