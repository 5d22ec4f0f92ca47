#include "zam_paths.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

enum { FIELD_MAX = 1024 };

struct mount_entry {
    char source[FIELD_MAX]; /* //host/share[/folder], separators "/" */
    char target[FIELD_MAX]; /* local mount point */
};

const char* zam_mount_table(void)
{
    const char* configured = getenv("ZAM_UDF_MOUNTS");
    return configured && *configured ? configured : "/proc/self/mounts";
}

/* Copies one blank-separated field of a mount table line, decoding \ooo. */
static const char* read_field(const char* p, char* out, size_t size)
{
    size_t n = 0;
    while (*p == ' ' || *p == '\t')
        ++p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n') {
        char c = *p++;
        if (c == '\\' && p[0] >= '0' && p[0] <= '3' && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' && p[2] <= '7') {
            c = (char)(((p[0] - '0') << 6) | ((p[1] - '0') << 3) | (p[2] - '0'));
            p += 3;
        }
        if (n + 1 < size)
            out[n++] = c;
    }
    out[n] = '\0';
    return p;
}

static int is_smb_type(const char* type)
{
    return strcmp(type, "cifs") == 0 || strcmp(type, "smb3") == 0 || strcmp(type, "smbfs") == 0;
}

static void to_slashes(char* s)
{
    for (; *s; ++s)
        if (*s == '\\')
            *s = '/';
}

static void strip_trailing_slashes(char* s)
{
    size_t n = strlen(s);
    while (n > 1 && s[n - 1] == '/')
        s[--n] = '\0';
}

/* Reads the next SMB mount; 0 at the end of the table. */
static int next_mount(FILE* table, struct mount_entry* entry)
{
    char line[4 * FIELD_MAX];
    char type[64];
    while (fgets(line, sizeof line, table)) {
        const char* p = read_field(line, entry->source, sizeof entry->source);
        p = read_field(p, entry->target, sizeof entry->target);
        read_field(p, type, sizeof type);
        if (!is_smb_type(type))
            continue;
        to_slashes(entry->source);
        if (strncmp(entry->source, "//", 2) != 0)
            continue;
        strip_trailing_slashes(entry->source);
        strip_trailing_slashes(entry->target);
        return 1;
    }
    return 0;
}

/* Length of prefix when it starts text at a folder boundary, else 0. */
static size_t folder_prefix(const char* text, const char* prefix, int ignore_case)
{
    size_t n = strlen(prefix);
    int same = ignore_case ? strncasecmp(text, prefix, n) == 0 : strncmp(text, prefix, n) == 0;
    if (!same)
        return 0;
    if (text[n] != '\0' && text[n] != '/' && !(n > 0 && prefix[n - 1] == '/'))
        return 0;
    return n;
}

static int join(char* out, size_t size, const char* head, const char* tail)
{
    if (strlen(head) + strlen(tail) + 1 > size)
        return 0;
    strcpy(out, head);
    strcat(out, tail);
    return 1;
}

/* Finds the SMB mount whose source (by_source, host and share without
 * regard to case) or mount point is the longest folder prefix of path and
 * copies the mount's other side into other. Returns the prefix length, 0
 * when no mount covers the path or the table cannot be read. */
static size_t best_mount(const char* path, const char* mount_table, int by_source, char other[FIELD_MAX])
{
    size_t best_length = 0;
    struct mount_entry entry;
    FILE* table = fopen(mount_table, "r");
    other[0] = '\0';
    if (!table)
        return 0;
    while (next_mount(table, &entry)) {
        size_t length = folder_prefix(path, by_source ? entry.source : entry.target, by_source);
        if (length > best_length) {
            best_length = length;
            strcpy(other, by_source ? entry.target : entry.source);
        }
    }
    fclose(table);
    return best_length;
}

int zam_unc_to_local(const char* unc, const char* mount_table, char* out, size_t out_size)
{
    char wanted[FIELD_MAX];
    char target[FIELD_MAX];
    size_t length;
    if (out_size > 0)
        out[0] = '\0';
    if (!unc || strlen(unc) >= sizeof wanted)
        return 0;
    strcpy(wanted, unc);
    to_slashes(wanted);
    if (strncmp(wanted, "//", 2) != 0 || (length = best_mount(wanted, mount_table, 1, target)) == 0)
        return 0;
    if (strcmp(target, "/") == 0 && wanted[length] == '/')
        target[0] = '\0';
    return join(out, out_size, target, wanted + length);
}

int zam_local_to_unc(const char* local, const char* mount_table, char* out, size_t out_size)
{
    char source[FIELD_MAX];
    size_t length;
    char* p;
    if (out_size > 0)
        out[0] = '\0';
    if (!local || local[0] != '/' || (length = best_mount(local, mount_table, 0, source)) == 0)
        return 0;
    if (!join(out, out_size, source, local + length))
        return 0;
    for (p = out; *p; ++p)
        if (*p == '/')
            *p = '\\';
    return 1;
}
