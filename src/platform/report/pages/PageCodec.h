#pragma once
// The compact binary form of one prepared page, as pages beyond the memory
// limit are kept in the spill file: the paper, the text pool (UTF-16 as it is
// in memory, so every text comes back exactly, unpaired surrogates too) and
// the items with small numbers as variable-length integers. A typical item
// takes about 28 bytes instead of its 48 in memory.
//
// The form is private to one process (host byte order, no version): it is
// read back only by the run that wrote it. Decoding checks every length and
// offset and throws rpt::Error for bytes that are not a page. O(items + text).

#include "platform/report/pages/DisplayList.h"

#include <QByteArray>

namespace rpt {

QByteArray encodePage(const PreparedPage& page);
PreparedPage decodePage(const QByteArray& bytes);

}  // namespace rpt
