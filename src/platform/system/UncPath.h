#pragma once
// Full file names, with files on network shares named by their UNC form.
//
// A Windows program turns a path on a mapped network drive into the UNC name
// of the share (\\server\share\folder\file). Here the network shares are the
// CIFS/SMB mounts of the mount table: a file below the mount point of
// "//server/share/sub" gets the name \\server\share\sub\... (backslashes, the
// server's spelling of host and share). A file on no network mount keeps its
// full local name.
//
// Thread-safe; reads the mount table on every call.

#include <QString>

namespace sys {

inline const QString DefaultMountTable = QStringLiteral("/proc/self/mounts");

// The full form of path:
//  - a UNC name (two leading backslashes, or two slashes) stays, with "/"
//    written as "\";
//  - a Windows drive path ("C:\...", "C:/...", "C:") stays unchanged: it names
//    a file of a Windows computer, which has nothing to expand here;
//  - anything else is made absolute against the current folder and cleaned
//    ("." and ".." resolved, doubled "/" removed; links are not followed),
//    and then, when it lies on a network mount of mountTable (the longest
//    mount point that is the path or one of its folders wins), turned into
//    the UNC name. An unreadable mount table counts as empty.
QString expandUncFileName(const QString& path, const QString& mountTable = DefaultMountTable);

}  // namespace sys
