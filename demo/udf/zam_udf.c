/* zam_udf: the suite's server-side function module.
 *
 * One entry point, fn_Version, declared in a database under three names:
 *   DECLARE EXTERNAL FUNCTION Version cstring(255) RETURNS cstring(255) FREE_IT
 *     ENTRY_POINT 'fn_Version' MODULE_NAME 'zam_udf'
 * and the same for GetUNCPath and GetFilePath. The argument tells the
 * requests apart:
 *   "FileVersion"            the module's version text, e.g. "3.0.0.0";
 *   a UNC path (\\host\...)  "1" followed by the server-local path;
 *   any other path           "1" followed by the UNC path of a local path.
 * A path that cannot be translated (see zam_paths.h) gives the empty text
 * for a UNC path and the argument unchanged (without "1") for a local one,
 * so a caller stripping a leading "1" still gets a usable local path. The
 * result is at most 255 characters; a longer translation counts as none. */
#include "zam_paths.h"

#include <ib_util.h>
#include <string.h>
#include <strings.h>

#ifndef ZAM_UDF_VERSION
#define ZAM_UDF_VERSION "3.0.0.0"
#endif

enum { RESULT_MAX = 255 };

static char* result_of(const char* text)
{
    size_t n = strlen(text);
    char* result = (char*)ib_util_malloc(RESULT_MAX + 1);
    if (!result)
        return 0;
    if (n > RESULT_MAX)
        n = 0;
    memcpy(result, text, n);
    result[n] = '\0';
    return result;
}

__attribute__((visibility("default"))) char* fn_Version(char* argument)
{
    char translated[RESULT_MAX + 1];
    char answer[RESULT_MAX + 2];
    const char* arg = argument ? argument : "";
    const char* table = zam_mount_table();

    if (strcasecmp(arg, "FileVersion") == 0)
        return result_of(ZAM_UDF_VERSION);
    if ((arg[0] == '\\' && arg[1] == '\\') || (arg[0] == '/' && arg[1] == '/')) {
        if (!zam_unc_to_local(arg, table, translated, sizeof translated))
            return result_of("");
    } else if (!zam_local_to_unc(arg, table, translated, sizeof translated)) {
        return result_of(arg);
    }
    answer[0] = '1';
    strcpy(answer + 1, translated);
    return result_of(answer);
}
