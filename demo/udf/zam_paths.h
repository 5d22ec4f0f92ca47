/* Path translation of the server function module zam_udf.
 *
 * The mapping comes from the server's mount table: every CIFS/SMB mount
 * ("//fileserver/share[/folder]" mounted on a local folder) ties a UNC
 * prefix to a local prefix.
 *   - A UNC path (\\host\share\rest, "/" accepted as well) becomes the local
 *     path below the mount point of the longest matching source; host and
 *     share compare without regard to case.
 *   - A local path becomes the UNC path of the mount whose mount point is
 *     the longest prefix of it (at a folder boundary), with "\" separators.
 * A path no mount covers is not translated. Escapes of the mount table
 * (\040 for a blank and the like) are decoded.
 *
 * The mount table is read from the file named by the environment variable
 * ZAM_UDF_MOUNTS of the server process when set, else /proc/self/mounts. */
#ifndef ZAM_PATHS_H
#define ZAM_PATHS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The mount table file in effect. */
const char* zam_mount_table(void);

/* Both return 1 and write a NUL-terminated result into out when translated;
 * 0 (out empty) when no mount covers the path or the result does not fit. */
int zam_unc_to_local(const char* unc, const char* mount_table, char* out, size_t out_size);
int zam_local_to_unc(const char* local, const char* mount_table, char* out, size_t out_size);

#ifdef __cplusplus
}
#endif

#endif
