#pragma once
// Temporary files that leave nothing behind: created in the system's
// temporary folder (TMPDIR) and unlinked at once, so however the process
// ends (a crash, a kill, a time-out) no file remains; the space is freed when
// the descriptor is closed.

#include <QString>

namespace rpt {

// A new empty file open for reading and writing; its descriptor belongs to
// the caller. purpose names it in the message of the rpt::Error thrown when
// no file can be made ("the spill file for prepared pages").
int createUnlinkedTempFile(const QString& purpose);

}  // namespace rpt
