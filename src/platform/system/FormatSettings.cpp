/*
 * Holds the one shared set of formats, created on first use; a scope object copies it and writes
 * the copy back, so nested scopes must end in reverse order.
 */
#include "platform/system/FormatSettings.h"

namespace sys {

FormatSettings FormatSettings::german() { return FormatSettings{}; }

FormatSettings& formatSettings()
{
    static FormatSettings settings = FormatSettings::german();
    return settings;
}

ScopedFormatSettings::ScopedFormatSettings() : m_saved(formatSettings()) {}

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& temporary) : m_saved(formatSettings())
{
    formatSettings() = temporary;
}

ScopedFormatSettings::~ScopedFormatSettings() { formatSettings() = m_saved; }

}  // namespace sys
